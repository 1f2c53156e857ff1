#pragma once

#include <unordered_set>
#include <vector>

#include "platform/scene/Ref.h"
#include "world/ZoTypes.h"

namespace bly {

class SceneObject;
class TrafficWaypoint;
class ZoCell;

/// Connectivity of the lanes inside one cell, loaded or a template: the lanes are chains of nodes linked by their
/// destinations. Every walk ends on a cycle, since a node is visited once per walk.
class LaneWalk {
public:
    using Lanes = std::vector<Ref<TrafficWaypoint>>;

    /// Whether some node of `from` leads to some node of `exits` inside `cell`.
    bool IsExitAvailable(const Lanes& from, const Lanes& exits, const SceneObject& cell);
    /// The side whose lane entries lead to `wp`; None when none does.
    ZoDirection GetCellEntryFromWaypoint(const TrafficWaypoint* wp, const ZoCell& c);
    /// Whether `wp` is itself a lane entry of an open side, tried north, south, east, west; the side goes to `side`.
    static bool GetCellEntry(const ZoCell& cell, const TrafficWaypoint* wp, ZoDirection& side);

private:
    bool ReachesExit(const TrafficWaypoint* w, const TrafficWaypoint* exit, const SceneObject& cell);
    bool Reaches(const TrafficWaypoint* w, const TrafficWaypoint* wp, const SceneObject& cell);

    std::unordered_set<const TrafficWaypoint*> _seen;
};

}  // namespace bly
