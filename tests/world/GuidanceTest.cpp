/*
 * Drives the route guidance of the world manager by hand and checks what it reports. A test builds
 * the town, asks for a route, then moves the player from cell to cell with the lane node it came
 * in by. EventLog turns the manager's signals into lines of text, so both the events and their
 * order can be compared. Loading a cell can itself raise an event or show an arrow, so the moment
 * a test first asks for a cell matters.
 */
#include "world/WorldTest.h"
#include "world/ZoDestination.h"

namespace bly {
namespace {

using D = ZoDirection;
using T = ZoDestinationType;

/// Writes down the world events in the order they come.
struct EventLog {
    // Filled by the handlers in the order they run, and emptied by Take.
    std::vector<std::string> Lines;

    // The handlers keep a pointer to this log, so it must stay where it is while the manager
    // raises events. Without the target handler, the manager has nobody to tell of an arrival.
    explicit EventLog(ZoManager& manager, bool withTargetReached = true) {
        manager.OnCellChanged().Connect(manager,
                                        [this](const CellChange& c) { Lines.push_back("cell " + c.Cell->GetKey()); });
        manager.OnPathUpdated().Connect(manager, [this](const RouteStep& step) {
            Lines.push_back("path " + std::to_string(step->pathidx) + "/" + std::to_string(step->path.size()));
        });
        if (withTargetReached)
            manager.OnTargetReached().Connect(manager, [this, &manager](const TargetEvent& e) {
                Lines.push_back("reached " + e.Destination->Object().Name + " " + std::to_string(e.RouteIndex) + "/" +
                                std::to_string(e.RouteLength));
                // Clears the route from inside the event, as a finished route would be; the line
                // is written first, while the event's figures are at hand.
                manager.ClearRoute();
            });
        manager.OnNextTarget().Connect(
            manager, [this](const TargetEvent& e) { Lines.push_back("next " + e.Destination->Object().Name); });
    }
    // Empties the log, so the next check sees just the events since this one.
    std::vector<std::string> Take() { return std::exchange(Lines, {}); }
};

std::string ArrowOf(const ZoCell& cell) {
    const SceneObject* arrow = cell.ActiveDirectionArrow();
    return arrow && arrow->IsActive() ? arrow->Name : "none";
}

TEST_F(WorldTest, GuidanceFollowsThePlayerAlongThePath) {
    ZoManager& manager = MakeTown();
    EventLog events(manager);
    manager.UpdatePlayerCell(&Cell(1, 0), &Node(1, 0, "WIn"));
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"cell 1_0"})) << "no route: only the cell change";
    // A null cell is ignored: not even a cell change is reported.
    manager.UpdatePlayerCell(nullptr, &Node(1, 0, "WIn"));
    EXPECT_TRUE(events.Take().empty());

    // The final true makes the found route the current one, with its target set, so guidance
    // starts at the next update.
    ASSERT_TRUE(manager.FindRouteToCell(1, 2, D::All, Node(1, 0, "WIn"), T::ZoDestination1, true));
    // Entering the same cell again still reports it, and now the path too: index 0 of the three
    // cells 1_0, 1_1 and 1_2.
    manager.UpdatePlayerCell(&Cell(1, 0), &Node(1, 0, "WIn"));
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"cell 1_0", "path 0/3"}));
    EXPECT_EQ(ArrowOf(Cell(1, 0)), "arrow_left") << "in from the west, out to the north";
    // Has to come before the first use of Cell(1, 1), which loads that cell.
    EXPECT_FALSE(manager.IsCellVisible("1_1"));

    // The next cell shows its arrow as soon as it has loaded; the current one keeps its own.
    EXPECT_EQ(ArrowOf(Cell(1, 1)), "arrow_straight");
    // Coming in from the south turns the arrow to 90.
    EXPECT_NEAR(Cell(1, 1).ActiveDirectionArrow()->LocalEulerAngles().y, 90, 1e-3);
    EXPECT_NEAR(Cell(1, 1).ActiveDirectionArrow()->LocalPosition().y, 2.9f, 1e-6);
    EXPECT_EQ(ArrowOf(Cell(1, 0)), "arrow_left");

    manager.UpdatePlayerCell(&Cell(1, 1), &Node(1, 1, "SIn"));
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"cell 1_1", "path 1/3"}));
    EXPECT_EQ(ArrowOf(Cell(1, 0)), "none");
    EXPECT_EQ(ArrowOf(Cell(1, 1)), "arrow_straight");

    // Arriving where no marker matches raises no target event, and keeps the target.
    manager.UpdatePlayerCell(&Cell(1, 2), &Node(1, 2, "SIn"));
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"cell 1_2", "path 2/3"}));
    EXPECT_TRUE(manager.RouteTarget());
}

TEST_F(WorldTest, LeavingThePathFindsANewOneFromHere) {
    ZoManager& manager = MakeTown();
    EventLog events(manager);
    const RouteStep step = manager.FindRouteToCell(1, 2, D::All, Node(1, 0, "WIn"), T::ZoDestination1, true);
    // Cell 0_0 is not on the path from 1_0, so the manager searches again from here to the same
    // target.
    manager.UpdatePlayerCell(&Cell(0, 0), &Node(0, 0, "WIn"));
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"cell 0_0", "path 0/4"}));
    // The step handed out earlier now holds the new path, so whoever keeps it sees the change.
    ASSERT_EQ(step->path.size(), 4u);
    EXPECT_EQ(step->path[0]->key, "0_0");
    EXPECT_EQ(step->path[1]->key, "0_1");
    EXPECT_EQ(step->path[2]->key, "1_1");
    // Column numbers grow to the west, so 0_1 lies east of 1_1 and the path comes in by the east
    // side.
    EXPECT_EQ(step->path[2]->entry, D::ZoEast);
    EXPECT_EQ(step->path[3]->key, "1_2");
    EXPECT_EQ(ArrowOf(Cell(0, 0)), "none") << "a corner shows no arrow";
}

TEST_F(WorldTest, ArrivalCountsOnlyThroughAnAcceptedLaneEntry) {
    ZoManager& manager = MakeTown();
    EventLog events(manager);
    // Only the north entry is accepted, and the path is two cells long, 2_2 and 2_1.
    ASSERT_TRUE(manager.FindRouteToCell(2, 1, D::ZoNorth, Node(2, 2, "EIn"), T::ZoDestination3, true));
    EXPECT_TRUE(events.Take().empty());
    Cell(2, 1);
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"next Hospital"}))
        << "the target cell announces itself as it loads";

    // The player is in the target cell but in the wrong lane, so there is neither a path nor a
    // target event, and the target stays for the proper arrival below.
    manager.UpdatePlayerCell(&Cell(2, 1), &Node(2, 1, "SIn"));
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"cell 2_1"})) << "not from the south";

    manager.UpdatePlayerCell(&Cell(2, 1), &Node(2, 1, "NIn"));
    // The path is reported before the arrival. Its 1/2 counts cells on the path, while 0/1 counts
    // steps of the route.
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"cell 2_1", "path 1/2", "reached Hospital 0/1"}));
    EXPECT_FALSE(manager.RouteTarget()) << "the handler cleared the one-step route";
}

TEST_F(WorldTest, WithNobodyListeningArrivalDropsTheTarget) {
    ZoManager& manager = MakeTown();
    EventLog events(manager, false);
    // Loaded before there is a route, so the cell has no target to announce and no "next" line
    // appears.
    Cell(2, 1);
    ASSERT_TRUE(manager.FindRouteToCell(2, 1, D::ZoNorth, Node(2, 2, "EIn"), T::ZoDestination3, true));
    manager.UpdatePlayerCell(&Cell(2, 1), &Node(2, 1, "NIn"));
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"cell 2_1", "path 1/2"}));
    // No handler cleared the route here; the manager let go of the target itself.
    EXPECT_FALSE(manager.RouteTarget());
}

TEST_F(WorldTest, RouteTargetsMoveAlongAListOfSteps) {
    ZoManager& manager = MakeTown();
    // The final false only finds the path and leaves the manager's route alone, so two steps can
    // be collected first.
    const RouteStep a = manager.FindRouteToCell(1, 2, D::All, Node(1, 0, "WIn"), T::ZoDestination1, false);
    const RouteStep b = manager.FindRouteToCell(2, 2, D::All, Node(1, 0, "WIn"), T::ZoDestination1, false);
    manager.SetRoute(std::vector<RouteStep>{a, b});
    // A new list has no target until one is chosen by index.
    EXPECT_FALSE(manager.RouteTarget());
    EXPECT_TRUE(manager.SetRouteTarget(1));
    EXPECT_EQ(manager.RouteTarget(), b);
    // Index 2 is past the end of two steps; the call fails and the earlier target stays.
    EXPECT_FALSE(manager.SetRouteTarget(2));
    EXPECT_EQ(manager.RouteTarget(), b);
    manager.ClearRoute();
    EXPECT_FALSE(manager.RouteTarget());
    // After clearing, even index 0 is out of range.
    EXPECT_FALSE(manager.SetRouteTarget(0));
}

}  // namespace
}  // namespace bly
