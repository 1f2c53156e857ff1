#pragma once

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "platform/scene/Component.h"
#include "traffic/StreetPedestrians.h"
#include "world/ZoTypes.h"

namespace bly {

class TrafficWaypoint;
class ZoAsset;
class ZoDestination;
struct ZoCellData;
class FieldReader;

/// A side of a cell and one of its lane nodes there, as the lane listings give them.
struct ZoRoadData {
    ZoDirection direction = ZoDirection::None;
    TrafficWaypoint* waypoint = nullptr;
};

/// A road cell: a square of road 108 m on a side, made from a cell template and streamed by the world manager. It
/// knows its open sides, the lane nodes by which traffic enters and leaves it on each side, its four neighbours and
/// the objects placed in it. Loaded cells stream the world themselves: one near the player spawns its nearest
/// missing neighbour (one every 0.5 s), one far from it gives itself back to the pool.
///
/// A template is read without being instantiated (route search walks its lanes), so nothing here may depend on the
/// creation hook having run unless the cell is loaded.
class ZoCell : public Component {
public:
    static constexpr int LaneSlots = 4;
    using Lanes = std::vector<Ref<TrafficWaypoint>>;  ///< Lane i in slot i; up to `LaneSlots`.

    int PrefabId = 0;
    /// The template's destination markers; their `Asset` is set while the cell is loaded.
    std::vector<Ref<ZoDestination>> Destinations;

    static void Describe(Schema& s);
    void CheckLanes(const FieldReader& in);

    ZoDirection Exits() const { return _exits; }
    void SetExits(ZoDirection sides) { _exits = sides; }
    bool IsExit(ZoDirection side) const { return Shares(side, _exits); }
    /// Lane nodes by which traffic enters (leaves) the cell on one side; empty for anything but one side.
    const Lanes& TrafficEntries(ZoDirection side) const;
    const Lanes& TrafficExits(ZoDirection side) const;
    /// The number of leading filled slots.
    static int LaneCount(const Lanes& lanes);
    static TrafficWaypoint* Slot(const Lanes& lanes, int i);
    bool IsEntry(ZoDirection side, const TrafficWaypoint* w) const;
    bool IsExitLane(ZoDirection side, const TrafficWaypoint* w) const;
    /// (side, node) of every open side, north, south, west, east, each in lane order. `res` is refilled.
    void GetAllTrafficEntries(std::vector<ZoRoadData>& res) const;
    void GetAllTrafficExits(std::vector<ZoRoadData>& res) const;

    ZoCell* Neighbour(ZoDirection side) const;
    /// Stores the neighbour and wires the lanes: each filled exit slot i of `side` leads to the neighbour's entry
    /// slot i of the facing side, or to nothing when `neighbour` is null.
    void SetNeighbour(ZoDirection side, ZoCell* neighbour);
    ZoCell* North() const { return Neighbour(ZoDirection::ZoNorth); }
    ZoCell* South() const { return Neighbour(ZoDirection::ZoSouth); }
    ZoCell* West() const { return Neighbour(ZoDirection::ZoWest); }
    ZoCell* East() const { return Neighbour(ZoDirection::ZoEast); }
    /// Forgets `cell` in every neighbour slot; the lanes stay as they are.
    void Remove(const ZoCell* cell);
    /// A filled slot's one-element list gets a null element; any other list is dropped.
    static void ClearDestinations(const Lanes& exits);

    /// Called by the world manager as the cell leaves its pool.
    void Initialize(int x, int y, int ox, int oy, int altitude, uint32_t seed, std::shared_ptr<ZoCellData> record);
    void ResetOrigin(int ox, int oy);
    /// Called by the world manager as the cell goes back to its pool.
    void Reset();
    void AddAsset(ZoAsset& asset);
    ZoAsset* GetAsset(int idx) const;
    const std::vector<Ref<ZoAsset>>& Assets() const { return _assets; }

    /// Spawns the missing neighbour nearest to `player`; `IsLoading` says whether more are missing.
    void SpawnNeighbours(const Vec3& player);

    int X() const { return _x; }
    int Y() const { return _y; }
    Grid::Coord Coord() const { return {_x, _y}; }
    std::string GetKey() const { return Grid::Key(_x, _y); }
    int Altitude() const { return _altitude; }
    uint32_t RandomSeed() const { return _randomseed; }
    ZoCellData* Record() const { return _record.get(); }
    bool IsLoading() const { return _isLoading; }
    bool EnableDestinations() const { return _enableDestinations; }
    void SetEnableDestinations(bool enable) { _enableDestinations = enable; }

    /// The object the streaming distances are measured from.
    virtual const SceneObject& Origin() const { return Object(); }
    virtual void HideDirectionArrow();
    /// Shows the arrow of the movement from side `cellentry` to side `cellexit`, if this kind has one.
    virtual void ShowDirectionArrow(ZoDirection cellentry, ZoDirection cellexit);
    SceneObject* ActiveDirectionArrow() const { return _activeDirectionArrow.Get(); }

    static int SpawnId(int x, int y);

    /// The cell's pedestrian waypoints and remembered pedestrians; the world manager fills and empties them.
    CellPedestrians& StreetPedestrians() { return _npcs; }
    const CellPedestrians& StreetPedestrians() const { return _npcs; }
    void SuspendNPCs();
    void ResumeNPCs();

protected:
    void OnUpdate() override;
    /// Hides the arrow shown now and shows `arrow` in its place; null changes nothing.
    void ShowArrow(SceneObject* arrow);
    enum class Movement { None, Straight, Right, Left, UTurn };
    /// A movement that enters by `entry` and leaves by `exit`.
    static Movement MovementOf(ZoDirection entry, ZoDirection exit);
    /// The open sides on the left of, on the right of and ahead of a movement entering by `entry`.
    bool LeftOpen(ZoDirection entry) const;
    bool RightOpen(ZoDirection entry) const;
    bool AheadOpen(ZoDirection entry) const;

private:
    Lanes& EntriesOf(ZoDirection side);
    void ListLanes(std::vector<ZoRoadData>& res, bool entries) const;
    void CheckAssetVisibility(const Vec3& player);

    ZoDirection _exits = ZoDirection::None;
    Lanes _trafficNorthExits, _trafficSouthExits, _trafficWestExits, _trafficEastExits;
    Lanes _trafficNorthEntries, _trafficSouthEntries, _trafficWestEntries, _trafficEastEntries;

    std::array<Ref<ZoCell>, 4> _neighbors;
    std::vector<Ref<ZoAsset>> _assets;
    Ref<SceneObject> _activeDirectionArrow;
    std::map<int, Ref<SceneObject>> _directionArrows;  ///< Plain-cell arrows by entry * 10 + exit, kept for reuse.
    std::shared_ptr<ZoCellData> _record;
    int _x = 0, _y = 0, _altitude = 0;
    uint32_t _randomseed = 0;
    double _spwnassetTime = 0;
    double _nextCellSpawn = 0;
    ZoDirection _unbuildable = ZoDirection::None;  ///< Sides whose neighbour could not be made this time.
    bool _enableDestinations = false;
    bool _isLoading = true;
    CellPedestrians _npcs;
};

/// A cell that measures its streaming distances from an authored point instead of its own origin.
class ZoCustomOriginCell : public ZoCell {
public:
    Ref<SceneObject> CellOrigin;

    static void Describe(Schema& s);
    const SceneObject& Origin() const override { return CellOrigin ? *CellOrigin : Object(); }
};

}  // namespace bly
