#include <fmt/format.h>

#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "support/GameTest.h"
#include "traffic/TrafficManager.h"
#include "traffic/TrafficWaypoint.h"

namespace bly {
namespace {

/// The town's signalled junctions as the generator writes them: heads that can change colour, and a controller
/// that stops the approaches in turn.
class TownSignalTest : public GameTest {};

TEST_F(TownSignalTest, AJunctionsHeadsShowWhatItsStopLinesDo) {
    SceneObject& cell = Spawn(R"({"include": "town/cells/signals_N1S1W1E1_centre", "name": "Cell"})");
    RunFrames(2);
    TrafficManager* manager = cell.Find("Signals")->Get<TrafficManager>();
    ASSERT_TRUE(manager);
    ASSERT_EQ(manager->Sets.size(), 2u) << "north-south and west-east";
    const auto check = [&](const char* when) {
        for (size_t i = 0; i < manager->Sets.size(); ++i) {
            const bool green = static_cast<int>(i) == manager->ActiveIndex();
            for (const Ref<TrafficWaypoint>& node : manager->Sets[i].Waypoints) {
                ASSERT_TRUE(node);
                EXPECT_EQ(node->Stop(), !green) << when << ": " << node->Object().Name;
                EXPECT_EQ(node->Object().Tag, "NoTruckSpawn") << "no car is set down on a stop line";
            }
            for (const Ref<TrafficLight>& head : manager->Sets[i].Lights) {
                ASSERT_TRUE(head && head->RedLight && head->GreenLight);
                EXPECT_EQ(head->GreenLight->IsActiveSelf(), green) << when << ": " << head->Object().Name;
                EXPECT_EQ(head->RedLight->IsActiveSelf(), !green) << when << ": " << head->Object().Name;
            }
        }
    };
    check("at the start");
    const int first = manager->ActiveIndex();
    RunSeconds(manager->CycleTime + 3.5f);
    EXPECT_NE(manager->ActiveIndex(), first);
    check("after one phase");
    // The road's own model carries no lamps that could never change.
    for (MeshRenderer* renderer : cell.GetAllInChildren<MeshRenderer>(true)) {
        if (renderer->Object().IsWithin(cell.Find("SignalN")) || renderer->Object().IsWithin(cell.Find("SignalS")) ||
            renderer->Object().IsWithin(cell.Find("SignalW")) || renderer->Object().IsWithin(cell.Find("SignalE")))
            continue;
        for (const auto& material : renderer->Materials)
            EXPECT_FALSE(material && material->Name.starts_with("Signal")) << renderer->Object().Path();
    }
}

}  // namespace
}  // namespace bly

namespace bly {
namespace {

TEST_F(TownSignalTest, EveryStraightLaneNodeKnowsTheOneAcrossTheRoad) {
    // The spawner sets oncoming cars down on a node's opposite, so each node along a road and a junction's arms
    // needs one.
    for (const char* name :
         {"town/cells/road_N1S1_suburbs", "town/cells/road_W2E2_centre", "town/cells/signals_N1S1W1E1_centre"}) {
        SceneObject& cell = Spawn(fmt::format(R"({{"include": "{}", "name": "Cell"}})", name));
        int straight = 0;
        for (TrafficWaypoint* node : cell.GetAllInChildren<TrafficWaypoint>(true)) {
            if (node->Turn != TurnDirection::None) continue;
            ++straight;
            const TrafficWaypoint* across = node->Opposite.Get();
            ASSERT_TRUE(across) << name << ": " << node->Object().Name;
            // A left turn's stop line beside the mouth of its lane shares the mouth's opposite.
            ASSERT_TRUE(across->Opposite) << name << ": " << node->Object().Name;
            EXPECT_LT(Distance(across->Opposite->Object().Position(), node->Object().Position()), .01f)
                << name << ": " << node->Object().Name;
            EXPECT_LT(Dot(node->Object().Forward(), across->Object().Forward()), -.95f) << "the other way";
            EXPECT_LT(Distance(node->Object().Position(), across->Object().Position()), 12) << "beside it";
        }
        EXPECT_GT(straight, 8) << name;
        Destroy(&cell);
    }
}

}  // namespace
}  // namespace bly

namespace bly {
namespace {

TEST_F(TownSignalTest, NoCarIsSetDownInsideAJunctionsBox) {
    // A car set down past the stop lines gave way to nobody: it would stand in the way of one already crossing.
    for (const char* name : {"town/cells/signals_N1S1W1E1_centre", "town/cells/priority_N1S1W1E1_suburbs"}) {
        SceneObject& cell = Spawn(fmt::format(R"({{"include": "{}", "name": "Cell"}})", name));
        int inside = 0;
        for (const TrafficWaypoint* mouth : cell.GetAllInChildren<TrafficWaypoint>(true)) {
            const std::string& at = mouth->Object().Name;
            if (!at.starts_with("M_") && !at.starts_with("K_")) continue;
            std::vector<const TrafficWaypoint*> ahead{mouth};
            while (!ahead.empty()) {
                const TrafficWaypoint* node = ahead.back();
                ahead.pop_back();
                for (const TrafficWaypoint::Link& link : node->Destinations) {
                    const TrafficWaypoint* next = link.Get();
                    ASSERT_TRUE(next) << name << ": " << node->Object().Name;
                    if (next->Object().Name.starts_with("L_")) continue;  // out of the box
                    ++inside;
                    EXPECT_EQ(next->Object().Tag, "NoTruckSpawn") << name << ": " << next->Object().Name;
                    ahead.push_back(next);
                }
            }
        }
        EXPECT_GT(inside, 20) << name;
        Destroy(&cell);
    }
}

}  // namespace
}  // namespace bly
