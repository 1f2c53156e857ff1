#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Signal.h"
#include "traffic/StreetPedestrians.h"
#include "world/AssetPool.h"
#include "world/CellStreamer.h"
#include "world/CellTemplates.h"
#include "world/MaterialEditor.h"
#include "world/RouteGuidance.h"
#include "world/RouteSearch.h"
#include "world/WorldMap.h"

namespace bly {

class TrafficWaypoint;
class ZoAsset;
class ZoCell;
struct ZoCellData;
class ZoPlayer;

/// The world manager of the driving scene: loads the map, streams road cells from pools around the player with a
/// floating origin, places the spawn point, and finds and follows routes. It is a front: each job is a member of
/// its own (the map, the cell templates, the cell streamer, the object pool, route search, route guidance).
class ZoManager : public Component {
public:
    // Squared distances in square metres.
    static constexpr float MediumDrawDistanceSq = 10000;  ///< 100 m: objects drawn at medium distance
    static constexpr float NearDrawDistanceSq = 4900;     ///< 70 m: objects drawn near only
    static constexpr float CellSpawnDistanceSq = 6400;    ///< 80 m: a cell spawns its missing neighbours
    static constexpr float CellUnloadDistanceSq = 35344;  ///< 188 m: a cell gives itself back

    // Authored.
    int RandomSeed = 0;  ///< mixed into every cell seed
    std::vector<Ref<ZoCell>> CellPrefabs;
    std::vector<Ref<ZoAsset>> Assets;
    /// The plain cell's arrows: 0 left turn, 1 right turn, 2 straight, each pointing along its forward axis.
    std::vector<Ref<SceneObject>> DirectionPrefabs;
    std::string SpawnCell;
    std::string SavePath = "Assets\\Zo\\Maps\\map.zo";
    bool LoadMap = false;
    Ref<SceneObject> NPCWaypoint;              ///< The pedestrian waypoint template.
    std::vector<Ref<SceneObject>> NPCPrefabs;  ///< The pedestrian figure templates.
    int NPCCap = 5;                            ///< Figures that may still be made.
    std::vector<ZoLevelMaterial> LevelMaterials;
    std::vector<ZoQualityData> Quality;

    /// Whether the minimap has prepared its tiles; unset while the scene has no minimap.
    std::function<bool()> MinimapReady;
    /// A cell is being given back; the traffic takes its cars off it.
    Signal<ZoCell&> CellReleased;

    ZoManager();
    ~ZoManager() override;
    static void Describe(Schema& s);
    static ZoManager* Instance();

    // Map and streaming.
    /// False when the map could not be read (logged).
    bool LoadWorld(const std::string& name);
    const WorldMap& Map() const { return _map; }
    const std::unordered_map<std::string, WorldMap::Record>& Cells() const { return _map.Cells(); }
    const std::string& MapName() const { return _map.Name(); }
    int LevelVersion() const { return _map.Version(); }
    const CellTemplates& Prefabs() const { return _templates; }
    ZoCell* GetCell(int x, int y, int lanes, ZoDirection entry);
    void ReleaseCell(ZoCell& cell);
    bool IsCellVisible(const std::string& key) const { return _cells.IsCellVisible(key); }
    const std::vector<Ref<ZoCell>>& LoadedCells() const { return _cells.LoadedCells(); }
    Grid::Coord WorldOrigin() const { return _cells.Origin(); }
    Vec3 SetWorldOrigin(int x, int y) { return _cells.SetWorldOrigin(x, y); }
    /// Places the spawn point once; `entry` None takes any lane entry. Returns the origin shift it caused.
    Vec3 InitializeSpawn(const std::string& cellkey, ZoDirection entry);
    SceneObject* SpawnPoint() const { return _spawnPoint.Get(); }
    TrafficWaypoint* SpawnWaypoint() const { return _spawnWaypoint.Get(); }
    void InitializePlayer(ZoPlayer& player);
    bool IsReady() const { return !MinimapReady || MinimapReady(); }
    void ResetMap();
    void ClearWorld();
    int CellInstanceCount() const { return _cells.InstanceCount(); }

    // Placed objects.
    int AssetQuality() const { return _assets.Quality(); }
    void SetAssetQuality(int q) { _assets.SetQuality(q); }
    ZoAsset* GetCellAsset(int id) { return _assets.GetCellAsset(id); }
    AssetPool& ObjectPool() { return _assets; }
    uint32_t CalcRandomSeed(int x, int y) const { return CellTemplates::CalcRandomSeed(x, y, _random); }
    int GetEntryCell(int lanes, ZoDirection entry, uint32_t seed) const {
        return _templates.GetEntryCell(lanes, entry, seed);
    }
    void SetLevelMaterials(const std::string& mapName);

    // Street pedestrians.
    /// Places a loaded cell's pedestrian waypoints and remembered pedestrians.
    void SpawnCellNPCs(ZoCell& cell, const ZoCellData& record);
    ZoNPCMovement* GetNPC() { return _pedestrians.GetNPC(); }
    void ReleaseNPC(ZoNPCMovement& npc) { _pedestrians.ReleaseNPC(npc); }
    ZoNPCTarget* GetNPCTarget() { return _pedestrians.GetNPCTarget(); }
    void ReleaseNPCTarget(ZoNPCTarget& target) { _pedestrians.ReleaseNPCTarget(target); }
    PedestrianPool& Pedestrians() { return _pedestrians; }

    // Routes.
    RouteStep FindRouteToCell(int tx, int ty, ZoDirection targetentry, const TrafficWaypoint& source,
                              ZoDestinationType desttype, bool activate);
    RouteStep FindRouteToTarget(int tx, int ty, ZoDirection targetentry, ZoDestinationType desttype, const ZoCell& c);
    std::vector<RouteStep> FindDestinationRoute(const ZoCell& srccell, const TrafficWaypoint* wp,
                                                ZoDestinationType desttype, int count,
                                                const RouteSearch::AssetCheck& customCheck = {},
                                                const RouteSearch::NodeCheck& advCheck = {});
    Path GetAdjacentCells(const ZoCell& c, const TrafficWaypoint& w) { return _search.GetAdjacentCells(c, w); }
    /// A random tour of `destinationCount` stops from the spawn point, which becomes the active route (no target
    /// yet); see `RouteSearch::BuildRoute`.
    std::vector<RouteStep> BuildRoute(int destinationCount, ZoDestinationType type, int minDestDistance);
    RouteSearch& Search() { return _search; }

    // Guidance.
    RouteGuidance& Guidance() { return _guidance; }
    void SetRoute(std::vector<RouteStep> route) { _guidance.SetRoute(std::move(route)); }
    void SetRoute(RouteStep step) { _guidance.SetRoute(std::move(step)); }
    bool SetRouteTarget(int idx) { return _guidance.SetRouteTarget(idx); }
    const RouteStep& RouteTarget() const { return _guidance.RouteTarget(); }
    void ClearRoute() { _guidance.ClearRoute(); }
    void HideDirectionArrows() { _guidance.HideDirectionArrows(); }
    void UpdatePlayerCell(ZoCell* c, TrafficWaypoint* wp) { _guidance.UpdatePlayerCell(c, wp); }
    void UpdateNextPathCell(int pathIdx, ZoCell* c) { _guidance.UpdateNextPathCell(pathIdx, c); }
    Signal<const CellChange&>& OnCellChanged() { return _guidance.OnCellChanged; }
    Signal<const RouteStep&>& OnPathUpdated() { return _guidance.OnPathUpdated; }
    Signal<const TargetEvent&>& OnTargetReached() { return _guidance.OnTargetReached; }
    Signal<const TargetEvent&>& OnNextTarget() { return _guidance.OnNextTarget; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    TrafficWaypoint* PickSpawnWaypoint(const ZoCell& cell, ZoDirection entry) const;

    CellTemplates _templates;
    WorldMap _map;
    AssetPool _assets;
    CellStreamer _cells{_templates, _map, _assets};
    RouteSearch _search{_map, _templates};
    RouteGuidance _guidance{_search, _cells};
    uint32_t _random = 0;
    Ref<SceneObject> _spawnPoint;
    Ref<TrafficWaypoint> _spawnWaypoint;
    PedestrianPool _pedestrians;
};

}  // namespace bly
