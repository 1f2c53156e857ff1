#pragma once

#include <vector>

#include "platform/scene/Signal.h"
#include "world/RouteTypes.h"

namespace bly {

class CellStreamer;
class RouteSearch;
class TrafficWaypoint;
class ZoCell;
class ZoDestination;

/// The player is now in `Cell` on `Waypoint`.
struct CellChange {
    ZoCell* Cell = nullptr;
    TrafficWaypoint* Waypoint = nullptr;
};

/// The target cell was reached, or came into view: its first matching marker, the step, and where it is in the route.
struct TargetEvent {
    ZoDestination* Destination = nullptr;
    RouteStep Target;
    int RouteIndex = 0;
    int RouteLength = 0;
};

/// Keeps the player on the active route as the player-cell tracker reports each new cell: raises the world events,
/// tests for arrival from an accepted side, finds the player on the path (re-routing when the player left it), and
/// shows the turn arrows of the current and the next cell of the path.
class RouteGuidance {
public:
    RouteGuidance(RouteSearch& search, CellStreamer& cells) : _search(search), _cells(cells) {}

    /// Raised first on every report of the player's cell.
    Signal<const CellChange&> OnCellChanged;
    /// With the route target, on arrival and at the end of every report outside the target cell.
    Signal<const RouteStep&> OnPathUpdated;
    /// The player is on a lane entry of the target cell on an accepted side, and the cell has a matching marker.
    Signal<const TargetEvent&> OnTargetReached;
    /// The target cell is loaded on the rest of the path and has a matching marker.
    Signal<const TargetEvent&> OnNextTarget;

    /// The list becomes the route at index 0; the target does not change.
    void SetRoute(std::vector<RouteStep> route);
    /// A route of this one step, which becomes the target.
    void SetRoute(RouteStep step);
    bool SetRouteTarget(int idx);
    const RouteStep& RouteTarget() const { return _routeTarget; }
    int RouteIndex() const { return _routeIdx; }
    const std::vector<RouteStep>& Route() const { return _route; }
    /// Hides no arrow: callers do that with `HideDirectionArrows`.
    void ClearRoute();
    /// Drops the target only.
    void ClearTarget() { _routeTarget = nullptr; }
    void HideDirectionArrows();

    void UpdatePlayerCell(ZoCell* c, TrafficWaypoint* wp);
    /// Arrows and the next-target check for the path nodes from `pathIdx` on; `c` is a cell just loaded, or null.
    void UpdateNextPathCell(int pathIdx, ZoCell* c);

    /// The first marker of `cell` of the target's type open to one of its sides; null when none.
    static ZoDestination* MatchingMarker(const ZoCell& cell, const ZoRouteData& target);

private:
    RouteSearch& _search;
    CellStreamer& _cells;
    std::vector<RouteStep> _route;
    RouteStep _routeTarget;
    int _routeIdx = 0;
};

}  // namespace bly
