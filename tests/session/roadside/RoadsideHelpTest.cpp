/*
 * Checks the help a stranded driver can call for: finding a road node, setting the vehicle back on
 * the road, and adding fuel through the dialog or a video. The node walk is tested as a plain
 * function on small chains of waypoints. The other tests put the fixture's van into trouble by
 * hand, with an empty tank, upside down or in the air, ask the session for help and read the van,
 * the stored state and the balances after the answers have settled.
 */
#include <nlohmann/json.hpp>

#include "RoadsideFixture.h"
#include "data/APIManager.h"
#include "data/LocalPlayer.h"
#include "data/VehicleProperties.h"
#include "platform/core/Shared.h"
#include "platform/host/HostActivity.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"
#include "session/RoadsideHelp.h"
#include "session/ui/GameMenuHelper.h"
#include "session/ui/PayUI.h"
#include "traffic/TrafficWaypoint.h"

namespace bly {
namespace {

class RoadsideHelpTest : public RoadsideTest {
protected:
    RoadsideHelp& Help() { return Session().RoadHelp(); }
    // The box is 1 high and centred at -0.5, so the road surface lies at y = 0 and reaches 20
    // units each way. Tests that need a vehicle off the ground simply don't call this, or call it
    // late.
    SceneObject& Ground() {
        return Spawn(R"({"name": "Road", "layer": 12, "components": [
            {"type": "BoxCollider", "Size": [40, 1, 40], "Center": [0, -0.5, 0]}]})");
    }
    /// Nodes A > B > C; the tagged ones are named.
    TrafficWaypoint& Chain(const char* json) { return *Spawn(json).Find("A")->Get<TrafficWaypoint>(); }
};

TEST_F(RoadsideHelpTest, TheWalkPastNoTruckSpawnNodesEndsAtAFreeNodeAMissingLinkOrACycle) {
    struct Case {
        const char* json;
        const char* stops;
    };
    // "Free" passes two tagged nodes and stops at C. "Broken" stops at B, whose only link is null,
    // so the last node reached is returned even though it is tagged. "Round" stops at B because
    // its link leads back to A, where a walk without a check would never end. "Untagged" stays at
    // its start.
    const Case cases[] = {
        {R"({"name": "Free", "children": [
            {"name": "A", "tag": "NoTruckSpawn", "components": [{"type": "TrafficWaypoint", "Destinations": ["../B"]}]},
            {"name": "B", "tag": "NoTruckSpawn", "components": [{"type": "TrafficWaypoint", "Destinations": ["../C"]}]},
            {"name": "C", "components": [{"type": "TrafficWaypoint"}]}]})",
         "C"},
        {R"({"name": "Broken", "children": [
            {"name": "A", "tag": "NoTruckSpawn", "components": [{"type": "TrafficWaypoint", "Destinations": ["../B"]}]},
            {"name": "B", "tag": "NoTruckSpawn", "components": [{"type": "TrafficWaypoint", "Destinations": [null]}]}]})",
         "B"},
        {R"({"name": "Round", "children": [
            {"name": "A", "tag": "NoTruckSpawn", "components": [{"type": "TrafficWaypoint", "Destinations": ["../B"]}]},
            {"name": "B", "tag": "NoTruckSpawn", "components": [{"type": "TrafficWaypoint", "Destinations": ["../A"]}]}]})",
         "B"},
        {R"({"name": "Untagged", "children": [
            {"name": "A", "components": [{"type": "TrafficWaypoint", "Destinations": ["../B"]}]},
            {"name": "B", "components": [{"type": "TrafficWaypoint"}]}]})",
         "A"},
    };
    for (const Case& c : cases) {
        TrafficWaypoint* end = RoadsideHelp::SkipNoTruckSpawn(&Chain(c.json));
        // Asserted first, because the name is read through the pointer on the next line.
        ASSERT_NE(end, nullptr) << c.json;
        EXPECT_EQ(end->Object().Name, c.stops) << c.json;
    }
    EXPECT_EQ(RoadsideHelp::SkipNoTruckSpawn(nullptr), nullptr);
}

TEST_F(RoadsideHelpTest, TheResetPutsTheVehicleOnTheRoadUprightAndAtRestWithoutCountingTheJump) {
    Ground();
    SceneObject& node = Spawn(R"({"name": "Node", "position": [5, 3, 8], "rotation": [0, 90, 0]})");
    SceneObject& van = Vehicle().Object();
    van.SetPosition({30, -50, 30});
    van.SetRotation(FromEuler({180, 0, 0}));  // on its roof
    Rigidbody& body = *van.Get<Rigidbody>();
    // Made dynamic so that it can carry the velocities below. Gravity is off, so any speed left
    // after the reset can't be blamed on falling.
    body.SetKinematic(false);
    body.UseGravity = false;
    body.SetVelocity({20, 0, 0});
    body.SetAngularVelocity({0, 0, 3});
    // Counted from here, since the fixture's frames may already have caused resets.
    const int resets = Vehicle().DistanceResets;
    Help().ResetVehiclePosition(node);
    EXPECT_NEAR(van.Position().x, 5, 1e-3);
    // The node hangs at y = 3 and the road's top is at 0, so the height is the lift alone and not
    // 3 plus the lift.
    EXPECT_NEAR(van.Position().y, RoadsideHelp::ResetLift, 1e-3) << "on the road below the node";
    EXPECT_NEAR(van.Position().z, 8, 1e-3);
    EXPECT_GT(Dot(van.Up(), Axis::Up), .999f);
    // The node is turned 90 degrees about the vertical, so the van must face along the x axis as
    // the node does.
    EXPECT_NEAR(Dot(van.Forward(), Axis::Right), 1, 1e-3);
    EXPECT_LT(glm::length(body.Velocity()), 1e-3f);
    EXPECT_LT(glm::length(body.AngularVelocity()), 1e-3f);
    EXPECT_EQ(Vehicle().DistanceResets, resets + 1);

    // 30 above the road, too far for the search downwards, so the node's own height is used with
    // no lift added.
    SceneObject& high = Spawn(R"({"name": "High", "position": [0, 30, 0]})");
    Help().ResetVehiclePosition(high);
    EXPECT_NEAR(van.Position().y, 30, 1e-3) << "no road within reach: at the node itself";
}

TEST_F(RoadsideHelpTest, HelpAfterTheTankRanDryAddsFuelWhereTheVehicleStandsAndArmsTheWatchAgain) {
    Ground();
    Vehicle().Fuel = 0;
    Vehicle().Object().SetPosition({3, 0.5f, 4});
    // The fuel watch is switched off by hand, as it would be once an empty tank has been noticed.
    Session().SetCheckFuel(false);
    // Any value other than the restored one would do; it makes the change visible.
    LocalPlayer::Instance().AdValue = 37;
    Session().OnHelp();
    HelpUI& dialog = *Hud().Help->Get<HelpUI>();
    ASSERT_TRUE(dialog.IsShowing());
    EXPECT_FALSE(Session().ActiveVehicle()->State().empty()) << "grounded: the state is kept";
    dialog.OnBuyMoney();
    // Restored at the press itself, before Settle, whereas the fuel is checked only after it.
    EXPECT_EQ(LocalPlayer::Instance().AdValue, RoadsideHelp::RestoredAdValue);
    Settle();
    EXPECT_FLOAT_EQ(Vehicle().Fuel, RoadsideHelp::HelpFuel);
    // Help with an empty tank must not move the van to a road node.
    EXPECT_NEAR(Vehicle().Object().Position().x, 3, 1e-3);
    EXPECT_TRUE(Session().CheckFuel());
    EXPECT_EQ(LedgerFunds(), StartFunds) << "help is free";
    EXPECT_EQ(ClientFunds(), LedgerFunds());
}

TEST_F(RoadsideHelpTest, HelpInTheAirStoresNoStateAndBothVideosRewardThroughTheHost) {
    std::vector<std::string> calls;
    // The call is recorded before the throw, so a failed "ShowAD" is listed too, and both video
    // requests must still get through after it. The handler refers to the local list.
    Shared<HostActivity>().SetHandler([&](const std::string& method, const std::vector<std::string>&) {
        calls.push_back(method);
        if (method == "ShowAD") throw std::runtime_error("no adverts here");
    });
    // No road has been spawned yet, so nothing lies beneath the van and its state must not be
    // stored.
    Vehicle().Object().SetPosition({0, 100, 0});
    Session().OnHelp();
    EXPECT_TRUE(Session().ActiveVehicle()->State().empty());
    Hud().Help->Get<HelpUI>()->OnBuyCancel();

    Vehicle().Fuel = 5;
    Session().OnBtnVideoFuelClick();
    Session().OnBtnHelpClick();
    EXPECT_EQ(calls, (std::vector<std::string>{"ShowAD", "FuelVideo", "HelpVideo"}));
    Session().SetCheckFuel(false);
    Session().FuelVideo_CallBack();
    Settle();
    // The fuel video fills the tank, from 5 to the capacity of 60, while the help video below
    // gives only the help amount.
    EXPECT_FLOAT_EQ(Vehicle().Fuel, Vehicle().Capacity);
    EXPECT_TRUE(Session().CheckFuel());

    Vehicle().Fuel = 0;
    // Added only now, because the first half of the test needs the van to have no ground under it.
    Ground();
    Vehicle().Object().SetPosition({0, 0.5f, 0});
    Session().SetCheckFuel(false);
    Session().HelpVideo_CallBack();
    Settle();
    EXPECT_FLOAT_EQ(Vehicle().Fuel, RoadsideHelp::HelpFuel);
    EXPECT_EQ(ClientFunds(), LedgerFunds());
    // The shared host outlives this test, and its handler would otherwise keep a reference to a
    // list that is gone.
    Shared<HostActivity>().ClearHandler();
}

}  // namespace
}  // namespace bly
