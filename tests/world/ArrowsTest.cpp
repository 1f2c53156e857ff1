/*
 * Checks which direction arrow a road cell shows for a way in and a way out, and how it is turned.
 * Cells come from the test town or are spawned from small JSON texts whose fields name their arrow
 * children. A test asks a cell to show a movement, then reads back the active arrow's name and
 * yaw. The cell remembers its arrow between calls, so many checks depend on the call before them.
 * The entry is the side the vehicle comes in by, not its heading.
 */
#include "platform/scene/Scene.h"
#include "world/WorldTest.h"
#include "world/ZoFacilityCells.h"
#include "world/ZoIntersection.h"
#include "world/ZoJunctions.h"
#include "world/ZoPlayer.h"

namespace bly {
namespace {

using D = ZoDirection;

// A cell can still hold an arrow that has been hidden, so the name counts only while the object is
// active.
std::string Shown(const ZoCell& cell) {
    const SceneObject* arrow = cell.ActiveDirectionArrow();
    return arrow && arrow->IsActive() ? arrow->Name : "none";
}

/// A cell of `kind` open on `sides`, with a child for each named arrow, each field naming its own child.
std::string KindJson(const std::string& kind, const std::string& sides, const std::vector<std::string>& arrows) {
    // For the arrow N2S this adds the field "N2S": "N2S" to the component and an inactive child of
    // that name, so an arrow seen active later was switched on by the cell.
    std::string fields, children;
    for (const std::string& a : arrows) {
        fields += ", \"" + a + "\": \"" + a + "\"";
        children += std::string(children.empty() ? "" : ", ") + R"({"name": ")" + a + R"(", "active": false})";
    }
    // The sides go in as raw JSON, so the caller passes a complete array with its brackets.
    return R"({"name": "Kind", "components": [{"type": ")" + kind + R"(", "PrefabId": 900, "Exits": )" + sides +
           fields + R"(}], "children": [)" + children + "]}";
}

TEST_F(WorldTest, PlainCellsShowTurnArrowsOnlyAtJunctions) {
    MakeTown();
    // With two open sides there is nothing to choose, so no arrow appears.
    ZoCell& straight = *Spawn(KindJson("ZoCell", R"(["ZoNorth", "ZoSouth"])", {})).Get<ZoCell>();
    straight.ShowDirectionArrow(D::ZoSouth, D::ZoNorth);
    EXPECT_EQ(Shown(straight), "none");

    ZoCell& tee = Cell(1, 0);  // open north, west, east
    struct Case {
        D entry, exit;
        const char* arrow;
        float yaw;
    };
    // The yaw follows the entry alone: 180 from the west, 0 from the east, 270 from the north. The
    // name follows the turn: coming in from the west the van heads east, so north is on its left.
    const Case cases[] = {
        {D::ZoWest, D::ZoEast, "arrow_straight", 180}, {D::ZoWest, D::ZoNorth, "arrow_left", 180},
        {D::ZoEast, D::ZoNorth, "arrow_right", 0},     {D::ZoNorth, D::ZoEast, "arrow_left", 270},
        {D::ZoNorth, D::ZoWest, "arrow_right", 270},
    };
    for (const Case& c : cases) {
        tee.ShowDirectionArrow(c.entry, c.exit);
        EXPECT_EQ(Shown(tee), c.arrow);
        EXPECT_NEAR(tee.ActiveDirectionArrow()->LocalEulerAngles().y, c.yaw, 1e-3);
    }
    // This is the right arrow of the last case, north to west. The pointer is kept to show that
    // the same object comes back after another movement was shown.
    SceneObject* first = tee.ActiveDirectionArrow();
    tee.ShowDirectionArrow(D::ZoWest, D::ZoEast);
    tee.ShowDirectionArrow(D::ZoNorth, D::ZoWest);
    EXPECT_EQ(tee.ActiveDirectionArrow(), first) << "the same movement reuses its arrow";
    tee.ShowDirectionArrow(D::ZoEast, D::ZoWest);
    EXPECT_FALSE(first->IsActive()) << "showing another movement hides the first";
    // The straight arrow still standing is the one from east to west just above.
    tee.ShowDirectionArrow(D::ZoWest, D::ZoWest);
    EXPECT_EQ(Shown(tee), "arrow_straight") << "a U-turn shows nothing and changes nothing";
    tee.HideDirectionArrow();
    EXPECT_EQ(Shown(tee), "none");
}

TEST_F(WorldTest, JunctionKindsChooseTheirArrowsByTheOpenSides) {
    const std::string all = R"(["ZoNorth", "ZoSouth", "ZoWest", "ZoEast"])";
    // The fields name entry and exit, so north to west picks N2W; the U-turn after it leaves that
    // arrow up.
    auto& intersection = *Spawn(KindJson("ZoIntersection", all, {"N2S", "N2W", "E2S"})).Get<ZoCell>();
    intersection.ShowDirectionArrow(D::ZoNorth, D::ZoWest);
    EXPECT_EQ(Shown(intersection), "N2W");
    intersection.ShowDirectionArrow(D::ZoNorth, D::ZoNorth);
    EXPECT_EQ(Shown(intersection), "N2W");

    // North to west is a right turn, since a van coming in from the north heads south.
    auto& fourLane = *Spawn(KindJson("Zo4LineRTIntersection", all, {"RightOn", "RightOff", "StraightL"})).Get<ZoCell>();
    fourLane.ShowDirectionArrow(D::ZoNorth, D::ZoWest);
    EXPECT_EQ(Shown(fourLane), "RightOn");
    auto& overpass = *Spawn(KindJson("ZoOverpassIntersection", all, {"ArrowRightOff", "ArrowRightOn"})).Get<ZoCell>();
    overpass.ShowDirectionArrow(D::ZoNorth, D::ZoWest);
    EXPECT_EQ(Shown(overpass), "ArrowRightOff");
    // With nothing ahead and the left open, the overpass turns to its other right arrow.
    auto& overpassTee = *Spawn(KindJson("ZoOverpassIntersection", R"(["ZoNorth", "ZoWest", "ZoEast"])",
                                        {"ArrowRightOff", "ArrowRightOn"}))
                             .Get<ZoCell>();
    // Coming in from the north, ahead is the south, which this cell lacks, and left is the east,
    // which it has. The same movement on the four-sided cell above gave the other arrow.
    overpassTee.ShowDirectionArrow(D::ZoNorth, D::ZoWest);
    EXPECT_EQ(Shown(overpassTee), "ArrowRightOn");

    auto& roundabout = *Spawn(R"({"name": "Ring", "components": [{"type": "ZoRoundabout", "PrefabId": 901,
        "Exits": ["ZoNorth", "ZoSouth"], "Arrows": ["R", "S", "L", "U"]}],
        "children": [{"name": "R"}, {"name": "S"}, {"name": "L"}, {"name": "U"}]})")
                            .Get<ZoCell>();
    // The arrows are listed as right, straight, left and U-turn. West is not among this cell's
    // exits, yet its movements get an arrow, and unlike on a plain cell a U-turn has one of its
    // own.
    roundabout.ShowDirectionArrow(D::ZoWest, D::ZoWest);
    EXPECT_EQ(Shown(roundabout), "U");
    // The ring's arrows are turned a quarter less than a plain cell's: 90 from the west where
    // those have 180, and 180 from the north where those have 270.
    EXPECT_NEAR(roundabout.ActiveDirectionArrow()->LocalEulerAngles().y, 90, 1e-3);
    roundabout.ShowDirectionArrow(D::ZoNorth, D::ZoWest);
    EXPECT_EQ(Shown(roundabout), "R");
    EXPECT_NEAR(roundabout.ActiveDirectionArrow()->LocalEulerAngles().y, 180, 1e-3);
}

TEST_F(WorldTest, FacilityArrowsAndTheHospitalChevrons) {
    // The In arrow has two chevrons facing opposite ways, so the player's heading can choose
    // between them.
    auto& hospital = *Spawn(R"({"name": "Hospital", "components": [{"type": "ZoHospitalCell", "PrefabId": 902,
        "Exits": ["ZoNorth", "ZoSouth", "ZoWest"], "EnterFromEast": "In", "EnterFromNorth": "North"}],
        "children": [{"name": "In", "children": [{"name": "Ahead"}, {"name": "Back", "rotation": [0, 180, 0]}]},
                     {"name": "North"}]})")
                          .Get<ZoHospitalCell>();
    EXPECT_FALSE(hospital.EnterFromEast->IsActiveSelf()) << "enabling resets the facility arrows";
    // The two sides combined equal neither north, south nor west alone, so the choice falls
    // through to east.
    hospital.ShowDepotEntryDirection(D::ZoEast | D::ZoNorth);
    EXPECT_TRUE(hospital.EnterFromEast->IsActiveSelf()) << "anything but north, south or west is east";
    SceneObject& player = MakePlayer(Vec3(0));
    // The chevrons are chosen as frames run, so each change of heading needs a frame before the
    // check.
    RunFrames(1);
    EXPECT_TRUE(hospital.Object().Find("In/Ahead")->IsActiveSelf());
    EXPECT_FALSE(hospital.Object().Find("In/Back")->IsActiveSelf());
    player.SetEulerAngles(Vec3(0, 180, 0));
    RunFrames(1);
    EXPECT_FALSE(hospital.Object().Find("In/Ahead")->IsActiveSelf());
    EXPECT_TRUE(hospital.Object().Find("In/Back")->IsActiveSelf());
    hospital.HideDirectionArrow();
    EXPECT_FALSE(hospital.EnterFromEast->IsActiveSelf());

    auto& fuel = *Spawn(KindJson("ZoFuelStationCell", R"(["ZoNorth", "ZoSouth"])",
                                 {"EnterRightArrow", "EnterLeftArrow", "ExitRightArrow", "ExitLeftArrow"}))
                      .Get<ZoFuelStationCell>();
    // Entry and exit mirror each other: on the side where the way in turns right, the way out
    // turns left.
    fuel.RightTurnEntry = D::ZoSouth;
    fuel.ShowFuelEntryDirection(D::ZoSouth);
    fuel.ShowFuelExitDirection(D::ZoSouth);
    EXPECT_TRUE(fuel.EnterRightArrow->IsActiveSelf());
    EXPECT_TRUE(fuel.ExitLeftArrow->IsActiveSelf());
    EXPECT_FALSE(fuel.ExitRightArrow->IsActiveSelf());
    fuel.HideDirectionArrow();
    EXPECT_FALSE(fuel.EnterRightArrow->IsActiveSelf());

    auto& depot = *Spawn(KindJson("ZoDepotCell", R"(["ZoNorth", "ZoSouth"])", {"EnterTurnRight", "EnterTurnLeft"}))
                       .Get<ZoDepotCell>();
    // Right is for the north, so coming in from the south takes the left arrow.
    depot.TurnRightEntry = D::ZoNorth;
    depot.ShowDepotEntryDirection(D::ZoSouth);
    EXPECT_TRUE(depot.EnterTurnLeft->IsActiveSelf());
    // Unlike the hospital and the fuel station, which take their own arrows down in this call.
    depot.HideDirectionArrow();
    EXPECT_TRUE(depot.EnterTurnLeft->IsActiveSelf()) << "the depot's route-arrow hiding leaves its own alone";
}

}  // namespace
}  // namespace bly
