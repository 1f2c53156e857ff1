/*
 * Follows the links of the road graph in two ways, by one random step for a car that wanders and
 * by a search for a whole path.
 */
#include "traffic/TrafficWaypoint.h"

#include <deque>
#include <unordered_set>

#include "platform/core/Random.h"
#include "platform/scene/Schema.h"

namespace bly {

void TrafficWaypoint::Describe(Schema& s) {
    s.Field("Destinations", &TrafficWaypoint::Destinations)
        .Field("AdditionalPriorities", &TrafficWaypoint::AdditionalPriorities)
        .Field("Opposite", &TrafficWaypoint::Opposite)
        .Field("SpeedLimit", &TrafficWaypoint::SpeedLimit)
        .Field("Turn", &TrafficWaypoint::Turn);
}

TrafficWaypoint* TrafficWaypoint::GetNextWaypoint() const {
    if (Destinations.empty()) return nullptr;
    // The upper bound has to be exclusive, since an index equal to the size would read past the
    // end.
    return Destinations[Random().Range(0, static_cast<int>(Destinations.size()))].Get();
}

std::vector<TrafficWaypoint*> TrafficWaypoint::FindPath(TrafficWaypoint& start, TrafficWaypoint& end) {
    if (&start == &end) return {};
    struct Step {
        int Parent;  ///< Index in `queue`; -1 for the start.
        TrafficWaypoint* Node;
    };
    // The queue keeps every entry, so a found end can walk its parents back.
    std::vector<Step> queue{{-1, &start}};
    std::unordered_set<const TrafficWaypoint*> expanded;
    // Walks by index because `push_back` may move the entries. The first entry that reaches `end`
    // has the fewest links; among equals the link order decides. With start to A and B, and both
    // to the end, the path goes through A.
    for (size_t i = 0; i < queue.size(); ++i) {
        TrafficWaypoint* node = queue[i].Node;
        if (node == &end) {
            std::vector<TrafficWaypoint*> path;
            for (int at = static_cast<int>(i); at >= 0; at = queue[at].Parent) path.push_back(queue[at].Node);
            return {path.rbegin(), path.rend()};
        }
        expanded.insert(node);
        for (const Link& next : node->Destinations)
            if (TrafficWaypoint* n = next.Get(); n && !expanded.contains(n)) queue.push_back({static_cast<int>(i), n});
    }
    return {};
}

}  // namespace bly
