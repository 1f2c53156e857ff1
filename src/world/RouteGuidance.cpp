/*
 * Turns reports of the player's cell into events, arrows and, when needed, a new path.
 * `UpdatePlayerCell` tests for arrival, then looks the player up on the target's path, searches
 * again through `RouteSearch` if that fails, and leaves the following nodes to
 * `UpdateNextPathCell`. A target taken from the route list is the same shared step, so path
 * changes made here show in both.
 */
#include "world/RouteGuidance.h"

#include "platform/core/Log.h"
#include "world/CellStreamer.h"
#include "world/RouteSearch.h"
#include "world/ZoCell.h"
#include "world/ZoCellData.h"
#include "world/ZoDestination.h"

namespace bly {

void RouteGuidance::SetRoute(std::vector<RouteStep> route) {
    _route = std::move(route);
    _routeIdx = 0;
}

void RouteGuidance::SetRoute(RouteStep step) {
    // The copy comes before the move below, which leaves `step` empty; list and target then share
    // one step.
    _route = {step};
    _routeIdx = 0;
    _routeTarget = std::move(step);
}

bool RouteGuidance::SetRouteTarget(int idx) {
    if (idx < 0 || idx >= static_cast<int>(_route.size())) return false;
    _routeIdx = idx;
    _routeTarget = _route[idx];
    return true;
}

void RouteGuidance::ClearRoute() {
    _route.clear();
    _routeIdx = 0;
    _routeTarget = nullptr;
}

void RouteGuidance::HideDirectionArrows() {
    for (const Ref<ZoCell>& cell : _cells.LoadedCells())
        if (cell) cell->HideDirectionArrow();
}

ZoDestination* RouteGuidance::MatchingMarker(const ZoCell& cell, const ZoRouteData& target) {
    for (const Ref<ZoDestination>& marker : cell.Destinations)
        if (marker && marker->Matches(target.type, target.entry)) return marker.Get();
    return nullptr;
}

void RouteGuidance::UpdatePlayerCell(ZoCell* c, TrafficWaypoint* wp) {
    if (!c || !wp) return;
    OnCellChanged.Fire({c, wp});
    if (_route.empty() || !_routeTarget) return;
    // Handlers may clear or replace the target; this copy keeps the step alive while they run.
    RouteStep target = _routeTarget;
    ZoDirection side = ZoDirection::None;
    if (c->X() == target->x && c->Y() == target->y && LaneWalk::GetCellEntry(*c, wp, side) &&
        Shares(side, target->entry)) {
        target->pathidx = static_cast<int>(target->path.size()) - 1;
        OnPathUpdated.Fire(target);
        if (OnTargetReached.IsEmpty()) {
            _routeTarget = nullptr;
            return;
        }
        if (ZoDestination* marker = MatchingMarker(*c, *target))
            OnTargetReached.Fire({marker, target, _routeIdx, static_cast<int>(_route.size())});
    }
    // A handler may have moved the target on.
    target = _routeTarget;
    // In the target cell but not on an accepted side, the path is left alone.
    if (!target || c->GetKey() == target->key) return;

    Log::Debug("Path From: {}, To: {}", c->GetKey(), target->key);
    HideDirectionArrows();
    const ZoDirection entry = _search.Lanes().GetCellEntryFromWaypoint(wp, *c);
    int i = -1;
    // Cell and entry side must both match, because a path may cross one cell twice by different
    // sides.
    for (size_t k = 0; k < target->path.size(); ++k)
        if (target->path[k]->key == c->GetKey() && target->path[k]->entry == entry) {
            i = static_cast<int>(k);
            break;
        }
    if (i < 0) {
        // `BeginSearch` comes first, since seeding measures distances to the target it sets. If no
        // route is found the path stays empty and no arrow is shown.
        _search.BeginSearch(*target);
        _search.PreparePathPool(*wp, *c);
        target->pathidx = 0;
        target->path.clear();
        const Path found = _search.FindPathToTarget();
        if (!found.empty()) target->path = _search.StartAt(*c, entry, found);
        i = 0;
    }
    if (!target->path.empty()) {
        target->pathidx = i;
        c->ShowDirectionArrow(entry, target->path[i]->exit);
        UpdateNextPathCell(i + 1, nullptr);
    }
    OnPathUpdated.Fire(target);
}

void RouteGuidance::UpdateNextPathCell(int pathIdx, ZoCell* c) {
    const RouteStep target = _routeTarget;
    if (!target) return;
    for (int k = std::max(pathIdx, 0); k < static_cast<int>(target->path.size()); ++k) {
        const ZoPathData& node = *target->path[k];
        ZoCell* cell = c ? c : (node.cd ? node.cd->cell.Get() : nullptr);
        if (!cell || !node.cd || node.cd->cell.Get() != cell) continue;
        // Only the node at `pathIdx` gets an arrow; with the player at node 1 of 4, that is node
        // 2, while nodes 2 and 3 are both tested as the target cell.
        if (k == pathIdx && node.exit != ZoDirection::None) {
            cell->HideDirectionArrow();
            cell->ShowDirectionArrow(node.entry, node.exit);
        }
        if (!OnNextTarget.IsEmpty() && node.key == target->key && cell->GetKey() == node.key)
            if (ZoDestination* marker = MatchingMarker(*cell, *target))
                OnNextTarget.Fire({marker, target, _routeIdx, static_cast<int>(_route.size())});
    }
}

}  // namespace bly
