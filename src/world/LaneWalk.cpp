/*
 * Answers which lanes of a cell connect, by walking depth first along the waypoints' links. The
 * two public walks clear `_seen` and then recurse through a private helper that marks nodes in it,
 * so one instance can serve only one walk at a time. `GetCellEntry` needs no walk and compares
 * entries directly.
 */
#include "world/LaneWalk.h"

#include "platform/scene/SceneObject.h"
#include "traffic/TrafficWaypoint.h"
#include "world/ZoCell.h"

namespace bly {

namespace {
bool Inside(const TrafficWaypoint& w, const SceneObject& cell) {
    return w.Object().IsWithin(&cell);
}
}  // namespace

bool LaneWalk::IsExitAvailable(const Lanes& from, const Lanes& exits, const SceneObject& cell) {
    for (const auto& start : from) {
        if (!start) continue;
        for (const auto& exit : exits) {
            if (!exit) continue;
            // Cleared for each pair, since nodes that missed one exit may still lead to the next.
            _seen.clear();
            if (ReachesExit(start.Get(), exit.Get(), cell)) return true;
        }
    }
    return false;
}

bool LaneWalk::ReachesExit(const TrafficWaypoint* w, const TrafficWaypoint* exit, const SceneObject& cell) {
    if (w == exit) return true;
    // A node met again lies on a cycle or a merging lane already tried; without this test a ring
    // of lanes would recurse forever.
    if (!_seen.insert(w).second) return false;
    for (const auto& link : w->Destinations) {
        const TrafficWaypoint* n = link.Get();
        // Compared before the cell test below, so an exit node outside the cell still counts when
        // linked directly.
        if (n == exit) return true;
        // A lane that leaves the cell, or is not linked, ends the walk.
        if (!n || !Inside(*n, cell)) return false;
        if (ReachesExit(n, exit, cell)) return true;
    }
    return false;
}

ZoDirection LaneWalk::GetCellEntryFromWaypoint(const TrafficWaypoint* wp, const ZoCell& c) {
    if (!wp) return ZoDirection::None;
    // One clearing serves all sides: the target stays the same, so a node that failed from one
    // entry would fail from another. The first side in `SideOrder` that leads to `wp` wins.
    _seen.clear();
    for (ZoDirection side : SideOrder) {
        if (!c.IsExit(side)) continue;
        for (const auto& entry : c.TrafficEntries(side)) {
            if (!entry || !entry->HasDestinations()) continue;
            if (Reaches(entry.Get(), wp, c.Object())) return side;
        }
    }
    return ZoDirection::None;
}

bool LaneWalk::Reaches(const TrafficWaypoint* w, const TrafficWaypoint* wp, const SceneObject& cell) {
    if (!w) return false;
    // The target test comes first, so a node just past the cell's edge is still found.
    if (w == wp) return true;
    if (!_seen.insert(w).second) return false;
    // Entries and nodes outside the cell can match the target but are not followed further.
    if (!Inside(*w, cell) || !w->HasDestinations()) return false;
    for (const auto& link : w->Destinations)
        if (Reaches(link.Get(), wp, cell)) return true;
    return false;
}

// `side` is written in both outcomes, so a failed call overwrites the caller's value with None.
bool LaneWalk::GetCellEntry(const ZoCell& cell, const TrafficWaypoint* wp, ZoDirection& side) {
    for (ZoDirection s : {ZoDirection::ZoNorth, ZoDirection::ZoSouth, ZoDirection::ZoEast, ZoDirection::ZoWest})
        if (cell.IsExit(s) && cell.IsEntry(s, wp)) {
            side = s;
            return true;
        }
    side = ZoDirection::None;
    return false;
}

}  // namespace bly
