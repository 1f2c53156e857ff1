/*
 * Ties together the map, the streamed cells, the pedestrians, the route search and the guidance.
 * OnCreate registers templates and callbacks, and OnStart may load the map. InitializeSpawn then
 * picks the starting lane node, which both InitializePlayer and BuildRoute need and without which
 * they do nothing useful. Loaded and released cells report back through the callbacks set in
 * OnCreate. ResetMap drops the spawn and the cells but keeps the map, while ClearWorld empties the
 * map, pools and assets too.
 */
#include "world/ZoManager.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Schema.h"
#include "traffic/TrafficSystem.h"
#include "traffic/TrafficWaypoint.h"
#include "world/ZoAsset.h"
#include "world/ZoCell.h"
#include "world/ZoCellData.h"
#include "world/ZoClimate.h"
#include "world/ZoMinimap.h"
#include "world/ZoPlayer.h"

namespace bly {

ZoManager::ZoManager() = default;
ZoManager::~ZoManager() = default;

void ZoManager::Describe(Schema& s) {
    s.Field("RandomSeed", &ZoManager::RandomSeed)
        .Field("CellPrefabs", &ZoManager::CellPrefabs)
        .Field("Assets", &ZoManager::Assets)
        .Field("DirectionPrefabs", &ZoManager::DirectionPrefabs)
        .Field("SpawnCell", &ZoManager::SpawnCell)
        .Field("SavePath", &ZoManager::SavePath)
        .Field("LoadMap", &ZoManager::LoadMap)
        .Field("NPCWaypoint", &ZoManager::NPCWaypoint)
        .Field("NPCPrefabs", &ZoManager::NPCPrefabs)
        .Field("NPCCap", &ZoManager::NPCCap)
        .Field("LevelMaterials", &ZoManager::LevelMaterials)
        .Field("Quality", &ZoManager::Quality);
}

ZoManager* ZoManager::Instance() {
    return Current<ZoManager>().Get();
}

void ZoManager::OnCreate() {
    Current<ZoManager>() = this;
    // `MinimapReady` is set only if a minimap exists by now; LoadWorld takes an unset one as leave
    // to spawn at once. An emptied reference counts as ready, so a minimap that has gone does not
    // block the start.
    if (ZoMinimap* minimap = ZoMinimap::Instance())
        MinimapReady = [ready = Ref<ZoMinimap>(minimap)] { return !ready || ready->IsReady(); };
    _templates.Clear();
    _templates.Register(CellPrefabs);
    _assets.Register(Assets, Quality);
    // Must come before SetMapSeed below, which hands this value on to the cells.
    _random = static_cast<uint32_t>(RandomSeed);
    _cells.SetParent(&Object());
    _cells.SetMapSeed(_random);
    _pedestrians.WaypointTemplate = NPCWaypoint.Get();
    _pedestrians.FigureTemplates.clear();
    for (const Ref<SceneObject>& figure : NPCPrefabs)
        if (figure) _pedestrians.FigureTemplates.push_back(figure.Get());
    // Passed by address, so the pedestrians can see later changes to the field.
    _pedestrians.Cap = &NPCCap;
    _cells.OnCellLoaded = [this](ZoCell& cell) {
        // The new cell is offered as the step after the current target: with the target at path
        // index 4, guidance is asked about index 5.
        if (const RouteStep& target = _guidance.RouteTarget()) _guidance.UpdateNextPathCell(target->pathidx + 1, &cell);
        if (const ZoCellData* record = cell.Record(); record && _pedestrians.CanPlace()) SpawnCellNPCs(cell, *record);
    };
    // Pedestrians and traffic let go of the cell before the listeners of `CellReleased` hear of
    // it, all while the cell can still be passed by reference.
    _cells.OnCellReleased = [this](ZoCell& cell) {
        _pedestrians.ReleaseCell(cell.StreetPedestrians());
        // No traffic car may go on toward a cell that is gone.
        if (TrafficSystem* traffic = TrafficSystem::Instance()) traffic->ReleaseCell(cell.Object());
        CellReleased.Fire(cell);
    };
}

void ZoManager::OnStart() {
    if (LoadMap) LoadWorld(SavePath);
}

void ZoManager::OnDestroy() {
    if (Current<ZoManager>().Get() == this) Current<ZoManager>() = nullptr;
}

bool ZoManager::LoadWorld(const std::string& name) {
    // InitializeSpawn returns at once while a spawn point is set, so the references are emptied to
    // let the new map have its own.
    _spawnPoint = nullptr;
    _spawnWaypoint = nullptr;
    const bool loaded = _map.Load(name);
    SetLevelMaterials(_map.Name());
    // With a minimap the spawn is left to a later call of InitializeSpawn, once `MinimapReady`
    // says so.
    if (loaded && !MinimapReady && !SpawnCell.empty()) InitializeSpawn(SpawnCell, ZoDirection::None);
    return loaded;
}

void ZoManager::SpawnCellNPCs(ZoCell& cell, const ZoCellData& record) {
    std::vector<PedestrianWaypoint> waypoints;
    waypoints.reserve(record.npctargets.size());
    for (const ZoNPCData& t : record.npctargets)
        waypoints.push_back({t.id, static_cast<float>(t.posx), static_cast<float>(t.posz), t.targets});
    _pedestrians.PlaceCell(cell.StreetPedestrians(), cell.Object(), waypoints, record.minnpcs, record.maxnpcs);
}

ZoCell* ZoManager::GetCell(int x, int y, int lanes, ZoDirection entry) {
    return _cells.GetCell(x, y, lanes, entry);
}

void ZoManager::ReleaseCell(ZoCell& cell) {
    _cells.ReleaseCell(cell);
}

void ZoManager::SetLevelMaterials(const std::string& mapName) {
    // The level's name must contain the map's name, not the other way round: map "harbour" matches
    // level "harbour_night". The first match wins.
    const auto entry = std::find_if(LevelMaterials.begin(), LevelMaterials.end(), [&](const ZoLevelMaterial& level) {
        return level.LevelName.find(mapName) != std::string::npos;
    });
    // Without a matching level or a material editor nothing is swapped, and the climate is not
    // told either.
    if (entry == LevelMaterials.end()) return;
    MaterialEditor* editor = Current<MaterialEditor>().Get();
    if (!editor) return;
    for (const ZoMaterialSwap& swap : entry->Swap) editor->CopyMaterial(swap.Base, swap.Override);
    // The climate's night and snow pairs follow the swapped materials.
    if (ZoClimate* climate = ZoClimate::Instance()) climate->UpdateMaterials(entry->Swap);
}

// Searches from the spawn node, so InitializeSpawn must have succeeded. The old route is cleared
// first and stays cleared if there is no spawn; the new stops go both to the guidance and to the
// caller.
std::vector<RouteStep> ZoManager::BuildRoute(int destinationCount, ZoDestinationType type, int minDestDistance) {
    _guidance.ClearRoute();
    const ZoCell* cell = _spawnWaypoint ? _spawnWaypoint->Object().GetInParents<ZoCell>() : nullptr;
    if (!cell) {
        Log::Error("ZoManager: no tour without a spawn point in {}", SpawnCell);
        return {};
    }
    std::vector<RouteStep> stops =
        _search.BuildRoute(*cell, *_spawnWaypoint, destinationCount, type, minDestDistance, Random());
    _guidance.SetRoute(stops);
    return stops;
}

// With a side given, prefers its lane 0, then its first lane that exists, and only then falls back
// to a random entry of any side. `None` goes straight to the random choice. Null means that the
// cell has no entries.
TrafficWaypoint* ZoManager::PickSpawnWaypoint(const ZoCell& cell, ZoDirection entry) const {
    if (entry != ZoDirection::None) {
        if (TrafficWaypoint* first = ZoCell::Slot(cell.TrafficEntries(entry), 0)) return first;
        for (const auto& lane : cell.TrafficEntries(entry))
            if (lane) return lane.Get();
        Log::Error("ZoManager: spawn cell {} has no lane entry on {}; taking any", cell.GetKey(), SideName(entry));
    }
    std::vector<ZoRoadData> entries;
    cell.GetAllTrafficEntries(entries);
    if (entries.empty()) return nullptr;
    return entries[Random().Range(0, static_cast<int>(entries.size()))].waypoint;
}

// Returns the shift made by SetWorldOrigin, or zero if a spawn point already exists or the map has
// no cells.
Vec3 ZoManager::InitializeSpawn(const std::string& cellkey, ZoDirection entry) {
    if (_spawnPoint) return Vec3(0);
    std::optional<Grid::Coord> at = Grid::ParseKey(cellkey);
    if (!at || !_map.Find(cellkey)) {
        // Fall back on the first cell of the map in key order, so that the drive can still start.
        std::vector<std::string> keys;
        for (const auto& [key, record] : _map.Cells()) keys.push_back(key);
        if (keys.empty()) {
            Log::Error("ZoManager: spawn cell {} is not in the map, which has no cells", cellkey);
            return Vec3(0);
        }
        // Keys compare as text, where "10" sorts before "9". Taking the smallest makes the choice
        // independent of the order in which the map lists its cells.
        const std::string fallback = *std::min_element(keys.begin(), keys.end());
        Log::Error("ZoManager: spawn cell {} is not in the map; spawning in {}", cellkey, fallback);
        at = Grid::ParseKey(fallback);
    }
    SceneObject& point = CreateObject("zospawnpoint");
    // From here on further calls return zero, even if the cell or its lanes turn out to be
    // missing, until the spawn point is cleared again.
    _spawnPoint = &point;
    // Rewritten to the key really used, fallback included, because InitializePlayer finds the
    // record by it.
    SpawnCell = Grid::Key(*at);
    // The origin moves before the cell is fetched, so the poses copied to the spawn point below
    // already belong to the shifted world.
    const Vec3 shift = SetWorldOrigin(at->X, at->Y);
    ZoCell* cell = GetCell(at->X, at->Y, -1, ZoDirection::ZoEast);
    if (!cell) return shift;
    TrafficWaypoint* start = PickSpawnWaypoint(*cell, entry);
    if (!start) {
        Log::Error("ZoManager: spawn cell {} has no lane entry; spawning at its origin", SpawnCell);
        point.SetPose(cell->Object().Position(), cell->Object().Rotation());
        return shift;
    }
    // Start one node inside the cell, unless that node already leaves it.
    if (TrafficWaypoint* next = start->Destinations.empty() ? nullptr : start->Destinations.front().Get()) {
        bool isExit = false;
        // The node's side is not known, so all sides are tried. If the second node is an exit lane
        // of any of them, the entry node stays the start and the player does not begin at the way
        // out.
        for (ZoDirection side : SideOrder) isExit = isExit || (cell->IsExit(side) && cell->IsExitLane(side, next));
        if (!isExit) start = next;
    }
    point.SetPose(start->Object().Position(), start->Object().Rotation());
    // Set only on full success; the early returns above leave it null, which InitializePlayer and
    // BuildRoute test for.
    _spawnWaypoint = start;
    return shift;
}

// Does nothing until the spawn node is set and the spawn cell is loaded. The player is placed
// first, since the neighbours are then spawned around the player's position.
void ZoManager::InitializePlayer(ZoPlayer& player) {
    if (SpawnCell.empty() || !_spawnWaypoint) return;
    const ZoCellData* record = _map.Find(SpawnCell);
    ZoCell* cell = record ? record->cell.Get() : nullptr;
    if (!cell) return;
    player.Initialize(cell, _spawnWaypoint.Get());
    cell->SpawnNeighbours(player.Object().Position());
}

void ZoManager::ResetMap() {
    if (SceneObject* point = _spawnPoint.Get()) Destroy(point);
    _spawnPoint = nullptr;
    _spawnWaypoint = nullptr;
    _cells.ReleaseAll();
}

// Cells are released before their pools and the map go, because the release callback still works
// on live cells.
void ZoManager::ClearWorld() {
    _cells.ReleaseAll();
    _cells.DestroyPools();
    _assets.Clear();
    _map.Clear();
    if (SceneObject* point = _spawnPoint.Get()) Destroy(point);
    _spawnPoint = nullptr;
    _spawnWaypoint = nullptr;
}

RouteStep ZoManager::FindRouteToCell(int tx, int ty, ZoDirection targetentry, const TrafficWaypoint& source,
                                     ZoDestinationType desttype, bool activate) {
    RouteStep step = _search.FindRouteToCell(tx, ty, targetentry, source, desttype);
    // Without `activate` this is a mere query and the guidance stays untouched; with it, a failed
    // search clears the old target.
    if (!activate) return step;
    if (step)
        _guidance.SetRoute(step);
    else
        _guidance.ClearTarget();
    return step;
}

// Searches from a cell instead of a lane node and always updates the guidance, clearing its target
// when nothing is found.
RouteStep ZoManager::FindRouteToTarget(int tx, int ty, ZoDirection targetentry, ZoDestinationType desttype,
                                       const ZoCell& c) {
    RouteStep step = _search.FindRouteToTarget(tx, ty, targetentry, desttype, c);
    if (step)
        _guidance.SetRoute(step);
    else
        _guidance.ClearTarget();
    return step;
}

std::vector<RouteStep> ZoManager::FindDestinationRoute(const ZoCell& srccell, const TrafficWaypoint* wp,
                                                       ZoDestinationType desttype, int count,
                                                       const RouteSearch::AssetCheck& customCheck,
                                                       const RouteSearch::NodeCheck& advCheck) {
    std::vector<RouteStep> found = _search.FindDestinationRoute(srccell, wp, desttype, count, customCheck, advCheck);
    // The candidates are only returned. The old target is dropped whether or not any were found,
    // so the caller has to set a new route to get guidance again.
    _guidance.ClearTarget();
    return found;
}

}  // namespace bly
