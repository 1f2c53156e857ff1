#include <set>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "world/WorldTest.h"
#include "world/ZoCellData.h"

namespace bly {
namespace {

using D = ZoDirection;

/// "1_0 West>North, 1_1 South>" for a path.
std::string Describe(const Path& path) {
    std::string text;
    for (const PathNode& node : path) {
        const auto side = [](D d) { return d == D::None ? std::string() : std::string(SideName(d).substr(2)); };
        text += (text.empty() ? "" : ", ") + node->key + " " + side(node->entry) + ">" + side(node->exit);
    }
    return text;
}

TEST_F(WorldTest, RoutesTakeTheGreedyPathToAnAcceptedSide) {
    ZoManager& manager = MakeTown();
    const TrafficWaypoint& start = Node(1, 0, "WIn");
    struct Case {
        D accepted;
        const char* path;
    };
    const Case cases[] = {
        {D::All, "1_0 West>North, 1_1 South>North, 1_2 South>"},
        // The cross offers west then east at equal distance: east goes first, and reaches the east side.
        {D::ZoWest | D::ZoEast, "1_0 West>North, 1_1 South>East, 0_1 West>North, 0_2 South>West, 1_2 East>"},
        // From the west only: the east branch dead-ends, and the route goes round by the west.
        {D::ZoWest, "1_0 West>North, 1_1 South>West, 2_1 East>North, 2_2 South>East, 1_2 West>"},
    };
    for (const Case& c : cases) {
        const RouteStep step =
            manager.FindRouteToCell(1, 2, c.accepted, start, ZoDestinationType::ZoDestination1, false);
        ASSERT_TRUE(step);
        EXPECT_EQ(Describe(step->path), c.path);
        EXPECT_EQ(step->key, "1_2");
        EXPECT_EQ(step->celldata.get(), manager.Map().Find("1_2"));
        EXPECT_EQ(step->pathidx, 0);
    }
    EXPECT_FALSE(manager.RouteTarget()) << "searches without activation leave the route alone";
}

TEST_F(WorldTest, ActivatingARouteMakesItTheTarget) {
    ZoManager& manager = MakeTown();
    const RouteStep step =
        manager.FindRouteToCell(2, 2, D::All, Node(1, 0, "WIn"), ZoDestinationType::ZoDestination1, true);
    ASSERT_TRUE(step);
    EXPECT_EQ(manager.RouteTarget(), step);
    const RouteStep other =
        manager.FindRouteToCell(0, 2, D::All, Node(1, 0, "WIn"), ZoDestinationType::ZoDestination1, false);
    EXPECT_EQ(manager.RouteTarget(), step) << "the kept target comes back";
    EXPECT_FALSE(manager.FindRouteToCell(1, 0, D::All, Node(1, 0, "WIn"), ZoDestinationType::ZoDestination1, true));
    EXPECT_FALSE(manager.RouteTarget()) << "a route to the start cell drops the target";
    (void)other;
}

TEST_F(WorldTest, RoutesWithoutAStartNodeTryEverySide) {
    ZoManager& manager = MakeTown();
    const RouteStep step = manager.FindRouteToTarget(1, 2, D::All, ZoDestinationType::ZoDestination1, Cell(1, 0));
    ASSERT_TRUE(step);
    // Seeds east (0_0), north (1_1) and west (2_0); the north seed is nearest.
    EXPECT_EQ(Describe(step->path), "1_0 >North, 1_1 South>North, 1_2 South>");
    EXPECT_EQ(manager.RouteTarget(), step);
    EXPECT_FALSE(manager.FindRouteToTarget(9, 9, D::All, ZoDestinationType::ZoDestination1, Cell(1, 0)));
    EXPECT_FALSE(manager.RouteTarget());
}

TEST_F(WorldTest, LanesThatOnlyTurnBackGiveNoRoute) {
    WriteAsset("maps/turnback.json", R"({"Cells": {"0_0": {"id": 11}, "0_1": {"id": 50}, "0_2": {"id": 11}}})");
    ZoManager& manager = MakeManager();
    manager.LoadWorld("turnback");
    const RouteStep across =
        manager.FindRouteToCell(0, 2, D::All, Node(0, 0, "SIn"), ZoDestinationType::ZoDestination1, false);
    ASSERT_TRUE(across);
    EXPECT_TRUE(across->path.empty());
    const RouteStep fromInside =
        manager.FindRouteToCell(0, 2, D::All, Node(0, 1, "SIn"), ZoDestinationType::ZoDestination1, false);
    ASSERT_TRUE(fromInside);
    EXPECT_TRUE(fromInside->path.empty());
    // A neighbour without a record is skipped: the road south of 0_0 leads nowhere.
    const RouteStep off =
        manager.FindRouteToCell(0, 1, D::All, Node(0, 0, "NIn"), ZoDestinationType::ZoDestination1, false);
    ASSERT_TRUE(off);
    EXPECT_TRUE(off->path.empty());
}

TEST_F(WorldTest, NearestDestinationsAreCountedInHops) {
    ZoManager& manager = MakeTown();
    // The fuel station of 2_1 is reached from the east, one hop west of the centre.
    std::vector<RouteStep> fuel =
        manager.FindDestinationRoute(Cell(1, 1), &Node(1, 1, "NIn"), ZoDestinationType::ZoDestination4, 1);
    ASSERT_EQ(fuel.size(), 1u);
    EXPECT_EQ(Describe(fuel[0]->path), "1_1 North>West, 2_1 East>");
    EXPECT_EQ(fuel[0]->entry, D::All);
    EXPECT_EQ(fuel[0]->type, ZoDestinationType::ZoDestination4);

    // The hospital only from the north: six cells, found after the ties are worked through last-in first.
    std::vector<RouteStep> hospital =
        manager.FindDestinationRoute(Cell(1, 1), &Node(1, 1, "NIn"), ZoDestinationType::ZoDestination3, 3);
    ASSERT_EQ(hospital.size(), 1u);
    EXPECT_EQ(Describe(hospital[0]->path),
              "1_1 North>East, 0_1 West>North, 0_2 South>West, 1_2 East>West, "
              "2_2 East>South, 2_1 North>");
    EXPECT_FALSE(manager.RouteTarget());

    // In its own cell, entered by a side the marker accepts: a one-node path.
    std::vector<RouteStep> here =
        manager.FindDestinationRoute(Cell(2, 1), &Node(2, 1, "EIn"), ZoDestinationType::ZoDestination4, 1);
    ASSERT_EQ(here.size(), 1u);
    EXPECT_EQ(Describe(here[0]->path), "2_1 East>");

    // The filters see the object of the marker.
    int asked = 0;
    std::vector<RouteStep> refused = manager.FindDestinationRoute(
        Cell(2, 1), &Node(2, 1, "EIn"), ZoDestinationType::ZoDestination4, 1, [&](const ZoAssetData* asset) {
            ++asked;
            EXPECT_TRUE(asset && asset->idx == 8);
            return false;
        });
    EXPECT_TRUE(refused.empty());
    EXPECT_GE(asked, 1);
}

TEST_F(WorldTest, TwoMarkersOfOneCellAreTwoResultsWithOnePath) {
    WriteAsset("maps/sites.json", R"({"Cells": {"0_0": {"id": 11}, "0_1": {"id": 6, "dst": [1, 2],
        "assets": [[1, 102, 0, 0, 0], [2, 102, 5, 0, 0]]}}})");
    ZoManager& manager = MakeManager();
    manager.LoadWorld("sites");
    std::vector<RouteStep> sites =
        manager.FindDestinationRoute(Cell(0, 0), &Node(0, 0, "SIn"), ZoDestinationType::ZoDestination1, 3);
    ASSERT_EQ(sites.size(), 2u);
    EXPECT_EQ(Describe(sites[0]->path), "0_0 South>North, 0_1 South>");
    EXPECT_EQ(Describe(sites[1]->path), Describe(sites[0]->path));
    // Without a start node every side of the start cell is one hop away.
    EXPECT_EQ(manager.FindDestinationRoute(Cell(0, 0), nullptr, ZoDestinationType::ZoDestination1, 1).size(), 1u);
}

TEST_F(WorldTest, ToursDriveOnByLaneAndStopAtDestinationsSpacedOut) {
    ZoManager& manager = MakeTown();
    ZoCell& start = Cell(1, 0);
    const TrafficWaypoint& from = Node(1, 0, "WIn");
    std::set<std::string> tours;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        RandomSource random(seed);
        // The fuel station of 2_1 takes cars from the south and the east.
        const std::vector<RouteStep> stops =
            manager.Search().BuildRoute(start, from, 3, ZoDestinationType::ZoDestination4, 3, random);
        ASSERT_EQ(stops.size(), 3u) << "seed " << seed;
        std::string tour;
        for (size_t i = 0; i < stops.size(); ++i) {
            const ZoRouteData& stop = *stops[i];
            EXPECT_EQ(stop.key, "2_1");
            EXPECT_EQ(stop.type, ZoDestinationType::ZoDestination4);
            EXPECT_TRUE(stop.entry == D::ZoSouth || stop.entry == D::ZoEast) << SideName(stop.entry);
            const Path& path = stop.path;
            ASSERT_GE(path.size(), 4u) << "at least three cells after the last stop";
            EXPECT_EQ(path.front()->key, i == 0 ? "1_0" : "2_1");
            if (i == 0) {
                EXPECT_EQ(path.front()->entry, D::ZoWest);
            }
            EXPECT_EQ(path.back()->key, stop.key);
            EXPECT_EQ(path.back()->entry, stop.entry);
            // Each cell is left by the side that the next one is entered from, and its lanes lead there.
            for (size_t n = 0; n + 1 < path.size(); ++n) {
                const ZoPathData& a = *path[n];
                const ZoPathData& b = *path[n + 1];
                EXPECT_EQ(Grid::Neighbour({a.X, a.Y}, a.exit), (Grid::Coord{b.X, b.Y})) << Describe(path);
                EXPECT_EQ(b.entry, Opposite(a.exit));
                EXPECT_NE(a.exit, a.entry) << "no turning back";
            }
            tour += Describe(path) + "; ";
        }
        tours.insert(tour);
    }
    EXPECT_GT(tours.size(), 1u) << "ties are drawn at random";

    // None of that kind: the tour gives up rather than drive for ever. Through the manager, it is the active route.
    {
        Log::Capture capture;
        EXPECT_TRUE(
            manager.Search().BuildRoute(start, from, 1, ZoDestinationType::ZoDestination2, 0, Random()).empty());
        ASSERT_EQ(capture.Errors.size(), 1u);
        EXPECT_NE(capture.Errors[0].find("0 of 1 stops"), std::string::npos) << capture.Errors[0];
    }
    manager.InitializeSpawn("1_0", D::ZoWest);
    const std::vector<RouteStep> hospital = manager.BuildRoute(1, ZoDestinationType::ZoDestination3, 0);
    ASSERT_EQ(hospital.size(), 1u);
    EXPECT_EQ(hospital[0]->entry, D::ZoNorth);
    EXPECT_EQ(manager.Guidance().Route(), hospital);
    EXPECT_FALSE(manager.RouteTarget());
}

TEST_F(WorldTest, EntrySidesComeFromTheLanes) {
    MakeTown();
    ZoCell& cross = Cell(1, 1);
    LaneWalk& lanes = _manager->Search().Lanes();
    EXPECT_EQ(lanes.GetCellEntryFromWaypoint(&Node(1, 1, "Centre"), cross), D::ZoNorth) << "north is tried first";
    EXPECT_EQ(lanes.GetCellEntryFromWaypoint(&Node(1, 1, "SIn"), cross), D::ZoSouth);
    EXPECT_EQ(lanes.GetCellEntryFromWaypoint(&Node(0, 0, "NIn"), cross), D::None);
    D side = D::None;
    EXPECT_TRUE(LaneWalk::GetCellEntry(cross, &Node(1, 1, "EIn"), side));
    EXPECT_EQ(side, D::ZoEast);
    EXPECT_FALSE(LaneWalk::GetCellEntry(cross, &Node(1, 1, "Centre"), side));
    const Path around = _manager->GetAdjacentCells(Cell(1, 0), Node(1, 0, "WIn"));
    EXPECT_EQ(Describe(around), "1_1 South>, 0_0 West>");
}

}  // namespace
}  // namespace bly
