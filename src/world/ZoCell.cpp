/*
 * Streams the road around the player cell by cell. Each loaded cell's update spawns a missing
 * neighbour while the player is near, gives the cell back to the manager once the player is far,
 * and otherwise refreshes asset visibility and pedestrians. Linking two cells takes a SetNeighbour
 * call on both, which joins exit lane i of one to entry lane i of the other. A cell goes through
 * Initialize, then updates, then Reset, which undoes the links before the object is used at
 * another place. Separate code picks and caches the arrows for turns at junctions.
 */
#include "world/ZoCell.h"

#include <cstdlib>

#include "platform/core/Clock.h"
#include "platform/scene/FieldReader.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Schema.h"
#include "traffic/TrafficWaypoint.h"
#include "world/ZoAsset.h"
#include "world/ZoCellData.h"
#include "world/ZoDestination.h"
#include "world/ZoManager.h"
#include "world/ZoPlayer.h"

namespace bly {

namespace {
constexpr double CheckInterval = 0.5;  ///< seconds between neighbour spawns, and between visibility checks
constexpr float ArrowHeight = 2.9f;    ///< metres above the cell origin

// Leaves out height, so altitude does not affect streaming. The result is squared and must be
// compared with squared limits.
float GroundDistanceSq(const Vec3& a, const Vec3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}
}  // namespace

void ZoCell::Describe(Schema& s) {
    s.Required("PrefabId", &ZoCell::PrefabId)
        .Field("Destinations", &ZoCell::Destinations)
        .Field("Exits", &ZoCell::_exits)
        .Field("TrafficNorthExits", &ZoCell::_trafficNorthExits)
        .Field("TrafficSouthExits", &ZoCell::_trafficSouthExits)
        .Field("TrafficWestExits", &ZoCell::_trafficWestExits)
        .Field("TrafficEastExits", &ZoCell::_trafficEastExits)
        .Field("TrafficNorthEntries", &ZoCell::_trafficNorthEntries)
        .Field("TrafficSouthEntries", &ZoCell::_trafficSouthEntries)
        .Field("TrafficWestEntries", &ZoCell::_trafficWestEntries)
        .Field("TrafficEastEntries", &ZoCell::_trafficEastEntries)
        .AfterRead(&ZoCell::CheckLanes);
}

// Runs after the fields are read and rejects a template with an oversized lane list; LaneCount
// stops at LaneSlots and would overlook the extra lanes.
void ZoCell::CheckLanes(const FieldReader& in) {
    for (const Lanes* lanes :
         {&_trafficNorthExits, &_trafficSouthExits, &_trafficWestExits, &_trafficEastExits, &_trafficNorthEntries,
          &_trafficSouthEntries, &_trafficWestEntries, &_trafficEastEntries})
        if (lanes->size() > LaneSlots) in.Fail("a side has at most 4 lanes each way");
}

void ZoCustomOriginCell::Describe(Schema& s) {
    ZoCell::Describe(s);
    s.Field("CellOrigin", &ZoCustomOriginCell::CellOrigin);
}

// The cast only lets the const getter share the switch in EntriesOf; nothing in the cell is
// written.
const ZoCell::Lanes& ZoCell::TrafficEntries(ZoDirection side) const {
    return const_cast<ZoCell*>(this)->EntriesOf(side);
}

ZoCell::Lanes& ZoCell::EntriesOf(ZoDirection side) {
    static Lanes none;
    switch (side) {
        case ZoDirection::ZoNorth:
            return _trafficNorthEntries;
        case ZoDirection::ZoSouth:
            return _trafficSouthEntries;
        case ZoDirection::ZoWest:
            return _trafficWestEntries;
        case ZoDirection::ZoEast:
            return _trafficEastEntries;
        default:
            // The fallback list is static and handed out as mutable, so it is emptied again before
            // each return.
            none.clear();
            return none;
    }
}

const ZoCell::Lanes& ZoCell::TrafficExits(ZoDirection side) const {
    static const Lanes none;
    switch (side) {
        case ZoDirection::ZoNorth:
            return _trafficNorthExits;
        case ZoDirection::ZoSouth:
            return _trafficSouthExits;
        case ZoDirection::ZoWest:
            return _trafficWestExits;
        case ZoDirection::ZoEast:
            return _trafficEastExits;
        default:
            return none;
    }
}

// Stops at the first empty slot: with slots 0, 1 and 3 filled the count is 2, not 3.
int ZoCell::LaneCount(const Lanes& lanes) {
    int count = 0;
    while (count < static_cast<int>(lanes.size()) && count < LaneSlots && lanes[count]) ++count;
    return count;
}

TrafficWaypoint* ZoCell::Slot(const Lanes& lanes, int i) {
    return i >= 0 && i < static_cast<int>(lanes.size()) ? lanes[i].Get() : nullptr;
}

bool ZoCell::IsEntry(ZoDirection side, const TrafficWaypoint* w) const {
    // Empty slots also yield null, so without this check a null node would match one of them.
    if (!w) return false;
    for (const auto& lane : TrafficEntries(side))
        if (lane.Get() == w) return true;
    return false;
}

bool ZoCell::IsExitLane(ZoDirection side, const TrafficWaypoint* w) const {
    if (!w) return false;
    for (const auto& lane : TrafficExits(side))
        if (lane.Get() == w) return true;
    return false;
}

// Closed sides are skipped for entries as well as exits, even if lanes are authored there. Empty
// slots are skipped too, so a position in the result is not a slot number.
void ZoCell::ListLanes(std::vector<ZoRoadData>& res, bool entries) const {
    res.clear();
    for (ZoDirection side : SideOrder) {
        if (!IsExit(side)) continue;
        for (const auto& lane : entries ? TrafficEntries(side) : TrafficExits(side))
            if (lane) res.push_back({side, lane.Get()});
    }
}

void ZoCell::GetAllTrafficEntries(std::vector<ZoRoadData>& res) const {
    ListLanes(res, true);
}

void ZoCell::GetAllTrafficExits(std::vector<ZoRoadData>& res) const {
    ListLanes(res, false);
}

ZoCell* ZoCell::Neighbour(ZoDirection side) const {
    const int i = SideIndex(side);
    return i < 0 ? nullptr : _neighbors[i].Get();
}

// Wires one direction only, from this cell's exits to the neighbour; the neighbour needs its own
// call for the way back. A value that is not a single side is ignored.
void ZoCell::SetNeighbour(ZoDirection side, ZoCell* neighbour) {
    const int index = SideIndex(side);
    if (index < 0) return;
    _neighbors[index] = neighbour;
    const Lanes& exits = TrafficExits(side);
    for (int i = 0; i < static_cast<int>(exits.size()); ++i) {
        TrafficWaypoint* exit = exits[i].Get();
        if (!exit) continue;
        exit->Destinations.clear();
        // Slot gives null where the neighbour has no such lane. With three exits here and two
        // entries there, exit 2 gets a list holding one null element, whereas without a neighbour
        // the list stays empty.
        if (neighbour) exit->Destinations.emplace_back(Slot(neighbour->TrafficEntries(Opposite(side)), i));
    }
}

void ZoCell::Remove(const ZoCell* cell) {
    for (Ref<ZoCell>& slot : _neighbors)
        if (slot.Get() == cell) slot = nullptr;
}

void ZoCell::ClearDestinations(const Lanes& exits) {
    for (const auto& lane : exits) {
        TrafficWaypoint* exit = lane.Get();
        if (!exit) continue;
        if (exit->Destinations.size() == 1)
            exit->Destinations[0] = nullptr;
        else
            exit->Destinations.clear();
    }
}

void ZoCell::Initialize(int x, int y, int ox, int oy, int altitude, uint32_t seed, std::shared_ptr<ZoCellData> record) {
    _record = std::move(record);
    _x = x;
    _y = y;
    _randomseed = seed;
    _altitude = altitude;
    // Needs the coordinates and altitude stored above, since the position is computed from them.
    ResetOrigin(ox, oy);
    // Puts the first visibility check half a second off; until then the assets hidden by AddAsset
    // stay hidden.
    _spwnassetTime = Time().Now + CheckInterval;
}

void ZoCell::ResetOrigin(int ox, int oy) {
    Object().SetLocalPosition(Grid::CellPosition({_x, _y}, {ox, oy}, _altitude));
}

void ZoCell::Reset() {
    // Must run before the neighbour slots are emptied, because they are the way to the cells whose
    // exits still lead into this one.
    for (ZoDirection side : SideOrder)
        if (ZoCell* neighbour = Neighbour(side)) neighbour->SetNeighbour(Opposite(side), nullptr);
    _neighbors = {};
    _x = _y = _altitude = 0;
    _assets.clear();
    for (ZoDirection side : {ZoDirection::ZoWest, ZoDirection::ZoEast, ZoDirection::ZoNorth, ZoDirection::ZoSouth})
        ClearDestinations(TrafficExits(side));
    for (const Ref<ZoDestination>& marker : Destinations)
        if (marker) marker->Asset = nullptr;
    HideDirectionArrow();
    _enableDestinations = false;
    // Counts as loading again until SpawnNeighbours finds at most one side missing.
    _isLoading = true;
    _unbuildable = ZoDirection::None;
    _record.reset();
}

void ZoCell::AddAsset(ZoAsset& asset) {
    _assets.emplace_back(&asset);
    // Hidden until a visibility check finds the player close enough; assets drawn at all distances
    // are left as they are.
    if (asset.DrawDistance != ZoDrawDistance::Always) asset.Object().SetActive(false);
}

ZoAsset* ZoCell::GetAsset(int idx) const {
    for (const Ref<ZoAsset>& asset : _assets)
        if (asset && asset->Idx() == idx) return asset.Get();
    return nullptr;
}

void ZoCell::OnUpdate() {
    const ZoPlayer* player = ZoPlayer::Instance();
    ZoManager* manager = ZoManager::Instance();
    if (!player || !manager) return;
    const Vec3 at = player->Object().Position();
    // Measured from Origin(), which a subclass may move away from the cell's own position.
    const float d2 = GroundDistanceSq(Origin().Position(), at);
    const double now = Time().Now;
    if (d2 < ZoManager::CellSpawnDistanceSq && _nextCellSpawn < now) {
        _nextCellSpawn = now + CheckInterval;
        SpawnNeighbours(at);
    }
    if (d2 > ZoManager::CellUnloadDistanceSq) {
        // The neighbours forget this cell, but its own slots stay filled so that Reset can still
        // reach them and cut their lanes.
        for (const Ref<ZoCell>& neighbour : _neighbors)
            if (neighbour) neighbour->Remove(this);
        manager->ReleaseCell(*this);
        // The cell has been handed back to the manager, so the asset and pedestrian steps below
        // must not run on it.
        return;
    }
    // Zero means no check is scheduled, as for a cell that has not been initialized.
    if (_spwnassetTime > 0 && _spwnassetTime < now) {
        _spwnassetTime = now + CheckInterval;
        CheckAssetVisibility(at);
    }
    if (!_npcs.NPCTPs.empty() && !_npcs.Suspended && _npcs.NextCheck < now) {
        _npcs.NextCheck = now + PedestrianPool::CheckInterval;
        manager->Pedestrians().Check(_npcs, Object(), at);
    }
}

void ZoCell::SuspendNPCs() {
    if (ZoManager* manager = ZoManager::Instance()) manager->Pedestrians().Suspend(_npcs);
}

void ZoCell::ResumeNPCs() {
    if (ZoManager* manager = ZoManager::Instance()) manager->Pedestrians().Resume(_npcs);
}

// Uses the full distance, height included, unlike the cell streaming. Show is called at each check
// even if nothing changed, so overrides must tolerate repeated calls.
void ZoCell::CheckAssetVisibility(const Vec3& player) {
    for (const Ref<ZoAsset>& ref : _assets) {
        ZoAsset* asset = ref.Get();
        if (!asset || asset->DrawDistance == ZoDrawDistance::Always) continue;
        const float d2 = LengthSq(asset->Object().Position() - player);
        const float limit = asset->DrawDistance == ZoDrawDistance::Near ? ZoManager::NearDrawDistanceSq
                                                                        : ZoManager::MediumDrawDistanceSq;
        asset->Show(d2 < limit);
    }
}

// Makes at most one cell per call, which spreads the cost of building over several updates. The
// remaining sides wait for later calls.
void ZoCell::SpawnNeighbours(const Vec3& player) {
    const Vec3 here = Object().Position();
    ZoDirection chosen = ZoDirection::None;
    float best = 0;
    int candidates = 0;
    for (ZoDirection side : SideOrder) {
        // Skips sides without road, sides already linked and sides where an attempt failed since
        // the last Reset.
        if (!IsExit(side) || Neighbour(side) || Shares(side, _unbuildable)) continue;
        // Becomes the position of the missing neighbour: north is +x and west is +z.
        Vec3 point = here;
        switch (side) {
            case ZoDirection::ZoNorth:
                point.x += Grid::CellSize;
                break;
            case ZoDirection::ZoSouth:
                point.x -= Grid::CellSize;
                break;
            case ZoDirection::ZoWest:
                point.z += Grid::CellSize;
                break;
            default:
                point.z -= Grid::CellSize;
                break;
        }
        // With 108 m cells, this cell at the origin and the player at x 40, z 10, north gives 68²
        // + 10² = 4724 and west 40² + 98² = 11204, so north is chosen. On a tie the earlier side
        // in SideOrder stays.
        const float d2 = GroundDistanceSq(player, point);
        ++candidates;
        if (chosen == ZoDirection::None || d2 < best) {
            chosen = side;
            best = d2;
        }
    }
    // One candidate is dealt with by this very call, so only a second one means more loading is to
    // come.
    _isLoading = candidates > 1;
    if (chosen == ZoDirection::None) return;
    ZoManager* manager = ZoManager::Instance();
    const Grid::Coord at = Grid::Neighbour(Coord(), chosen);
    // Passes on how many lanes leave through this side and which side of the new cell faces back
    // here.
    ZoCell* neighbour =
        manager ? manager->GetCell(at.X, at.Y, LaneCount(TrafficExits(chosen)), Opposite(chosen)) : nullptr;
    if (!neighbour) {
        // Logged where it failed; the side is not tried again while this cell stays loaded.
        _unbuildable = _unbuildable | chosen;
        return;
    }
    // Both calls are needed: the first leads this cell's traffic out, the second leads the
    // neighbour's traffic in.
    SetNeighbour(chosen, neighbour);
    neighbour->SetNeighbour(Opposite(chosen), this);
}

// Packs the coordinates into one number, with the signs in the two lowest bits: (-3, 5) gives 3072
// + 20 + 2 = 3094. Ids are distinct while |y| stays below 256.
int ZoCell::SpawnId(int x, int y) {
    return std::abs(x) * 1024 + std::abs(y) * 4 + (x < 0 ? 2 : 0) + (y < 0 ? 1 : 0);
}

// Direction arrows

void ZoCell::ShowArrow(SceneObject* arrow) {
    if (!arrow) return;
    // The arrow already shown is not switched off when it is asked for again.
    if (SceneObject* shown = _activeDirectionArrow.Get(); shown && shown != arrow) shown->SetActive(false);
    arrow->SetActive(true);
    _activeDirectionArrow = arrow;
}

void ZoCell::HideDirectionArrow() {
    if (SceneObject* shown = _activeDirectionArrow.Get()) shown->SetActive(false);
    _activeDirectionArrow = nullptr;
}

// Left is seen by the driver: entering by the north side means heading south, which puts east on
// the left.
bool ZoCell::LeftOpen(ZoDirection entry) const {
    switch (entry) {
        case ZoDirection::ZoNorth:
            return IsExit(ZoDirection::ZoEast);
        case ZoDirection::ZoSouth:
            return IsExit(ZoDirection::ZoWest);
        case ZoDirection::ZoWest:
            return IsExit(ZoDirection::ZoNorth);
        case ZoDirection::ZoEast:
            return IsExit(ZoDirection::ZoSouth);
        default:
            return false;
    }
}

// Mirror of LeftOpen: a driver entering by the north side and heading south has west on the right.
bool ZoCell::RightOpen(ZoDirection entry) const {
    switch (entry) {
        case ZoDirection::ZoNorth:
            return IsExit(ZoDirection::ZoWest);
        case ZoDirection::ZoSouth:
            return IsExit(ZoDirection::ZoEast);
        case ZoDirection::ZoWest:
            return IsExit(ZoDirection::ZoSouth);
        case ZoDirection::ZoEast:
            return IsExit(ZoDirection::ZoNorth);
        default:
            return false;
    }
}

// Anything but a single side on either end gives None. Once the U-turn and straight cases are
// gone, the four listed pairs are right turns and the remaining four are left turns.
ZoCell::Movement ZoCell::MovementOf(ZoDirection entry, ZoDirection exit) {
    if (SideIndex(entry) < 0 || SideIndex(exit) < 0) return Movement::None;
    if (exit == entry) return Movement::UTurn;
    if (exit == Opposite(entry)) return Movement::Straight;
    const bool right = (entry == ZoDirection::ZoNorth && exit == ZoDirection::ZoWest) ||
                       (entry == ZoDirection::ZoSouth && exit == ZoDirection::ZoEast) ||
                       (entry == ZoDirection::ZoWest && exit == ZoDirection::ZoSouth) ||
                       (entry == ZoDirection::ZoEast && exit == ZoDirection::ZoNorth);
    return right ? Movement::Right : Movement::Left;
}

bool ZoCell::AheadOpen(ZoDirection entry) const {
    return entry != ZoDirection::None && IsExit(Opposite(entry));
}

// Each early return leaves an arrow that is already showing untouched; callers that want none call
// HideDirectionArrow.
void ZoCell::ShowDirectionArrow(ZoDirection cellentry, ZoDirection cellexit) {
    if (cellentry == ZoDirection::None || cellexit == ZoDirection::None) return;
    int open = 0;
    for (ZoDirection side : SideOrder) open += IsExit(side);
    // With fewer than three open sides there is no choice to point out.
    if (open < 3) return;
    // The arrow templates: 0 left turn, 1 right turn, 2 straight; by entry, the yaw and the template per exit.
    struct Row {
        float Yaw;
        int East, West, South, North;
    };
    // For example, entering by west and leaving by south picks template 1, a right turn, at yaw
    // 180. The -1 sits where exit equals entry, so a U-turn has no arrow.
    Row row;
    switch (cellentry) {
        case ZoDirection::ZoNorth:
            row = {270, 0, 1, 2, -1};
            break;
        case ZoDirection::ZoSouth:
            row = {90, 1, 0, -1, 2};
            break;
        case ZoDirection::ZoWest:
            row = {180, 2, -1, 1, 0};
            break;
        case ZoDirection::ZoEast:
            row = {0, -1, 2, 0, 1};
            break;
        default:
            return;
    }
    int kind = -1;
    switch (cellexit) {
        case ZoDirection::ZoEast:
            kind = row.East;
            break;
        case ZoDirection::ZoWest:
            kind = row.West;
            break;
        case ZoDirection::ZoSouth:
            kind = row.South;
            break;
        case ZoDirection::ZoNorth:
            kind = row.North;
            break;
        default:
            break;
    }
    if (kind < 0) return;
    const int key = static_cast<int>(cellentry) * 10 + static_cast<int>(cellexit);
    SceneObject* arrow = nullptr;
    // The stored reference may have gone null, in which case the arrow is made anew below and
    // replaces it.
    if (const auto found = _directionArrows.find(key); found != _directionArrows.end()) arrow = found->second.Get();
    if (!arrow) {
        ZoManager* manager = ZoManager::Instance();
        if (!manager || kind >= static_cast<int>(manager->DirectionPrefabs.size()) || !manager->DirectionPrefabs[kind])
            return;
        // Created inactive and posed first, then shown by ShowArrow. As a child of the cell it
        // moves along with it and can be reused after the cell is placed elsewhere.
        arrow = &InstantiateInactive(*manager->DirectionPrefabs[kind], &Object());
        arrow->SetLocalPose(Vec3(0, ArrowHeight, 0), FromEuler(Vec3(0, row.Yaw, 0)));
        _directionArrows[key] = arrow;
    }
    ShowArrow(arrow);
}

}  // namespace bly
