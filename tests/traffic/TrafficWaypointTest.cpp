/*
 * Checks the waypoint graph on its own, without cars: drawing a next node and finding a path. The
 * constructor spawns one small road whose JSON links the nodes by relative path, and the tests
 * look them up by name and compare addresses or the path's names run together.
 */
#include "platform/scene/Scene.h"
#include "support/GameTest.h"
#include "traffic/TrafficWaypoint.h"

namespace bly {
namespace {

class TrafficWaypointTest : public GameTest {
protected:
    /// a -> b -> c, b -> d -> b (a loop), e alone.
    TrafficWaypointTest()
        : _road(Spawn(R"({"name": "Road", "children": [
            {"name": "a", "components": [{"type": "TrafficWaypoint", "Destinations": ["../b"]}]},
            {"name": "b", "components": [{"type": "TrafficWaypoint", "Destinations": ["../d", "../c"]}]},
            {"name": "c", "components": [{"type": "TrafficWaypoint"}]},
            {"name": "d", "components": [{"type": "TrafficWaypoint", "Destinations": ["../b"], "SpeedLimit": -1}]},
            {"name": "e", "components": [{"type": "TrafficWaypoint", "Destinations": [null]}]}]})")) {}

    TrafficWaypoint& W(const char* name) { return *_road.Find(name)->Get<TrafficWaypoint>(); }

    SceneObject& _road;
};

std::string Names(const std::vector<TrafficWaypoint*>& path) {
    std::string text;
    for (const TrafficWaypoint* w : path) text += w->Object().Name;
    return text;
}

TEST_F(TrafficWaypointTest, NextWaypointsAreDrawnFromTheDestinations) {
    EXPECT_EQ(W("c").GetNextWaypoint(), nullptr) << "no list";
    EXPECT_EQ(W("e").GetNextWaypoint(), nullptr) << "an unlinked cell exit";
    EXPECT_EQ(W("a").GetNextWaypoint(), &W("b"));
    bool sawC = false, sawD = false;
    // With two destinations at even odds, 64 draws miss one of them with a chance of 2 in 2^64.
    for (int i = 0; i < 64; ++i) {
        const TrafficWaypoint* next = W("b").GetNextWaypoint();
        sawC |= next == &W("c");
        sawD |= next == &W("d");
    }
    EXPECT_TRUE(sawC && sawD);
    // d is spawned with a SpeedLimit of -1, which closes it; a sets none and shows the default of
    // 50 below.
    EXPECT_TRUE(W("d").IsClosed());
    EXPECT_FALSE(W("a").IsClosed());
    EXPECT_EQ(W("a").SpeedLimit, 50);
    EXPECT_EQ(W("a").GetPriorityVehicleCount(), 0);
    EXPECT_EQ(W("a").GetSimpleVehicleCount(), 0);
    EXPECT_FALSE(W("a").Connect());
}

TEST_F(TrafficWaypointTest, PathsAreFoundBreadthFirst) {
    EXPECT_TRUE(TrafficWaypoint::FindPath(W("a"), W("a")).empty());
    EXPECT_EQ(Names(TrafficWaypoint::FindPath(W("a"), W("b"))), "ab");
    EXPECT_EQ(Names(TrafficWaypoint::FindPath(W("a"), W("c"))), "abc");
    // d and b point at each other, so the search must not visit a node twice.
    EXPECT_EQ(Names(TrafficWaypoint::FindPath(W("d"), W("c"))), "dbc") << "the loop back to b ends";
    EXPECT_TRUE(TrafficWaypoint::FindPath(W("a"), W("e")).empty());
    // The only entry in e's list is null, so the search has to pass over it and come back with an
    // empty path.
    EXPECT_TRUE(TrafficWaypoint::FindPath(W("e"), W("a")).empty());
}

}  // namespace
}  // namespace bly
