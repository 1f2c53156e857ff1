/*
 * Puts the traffic car templates on roads built in code, lets them drive themselves and checks
 * what they did. A RoadFixture lays out the lane, its JSON is spawned as waypoint objects, and a
 * car is posed on one node, prepared, given its next node, activated and resumed, in that order.
 * The driving tests then step frame by frame, keeping the worst lane offset and other extremes as
 * they go, and judge these after the loop. The signal head template is checked by switching its
 * lamps, with no road at all.
 */
#include <fmt/format.h>

#include <cmath>
#include <string>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "support/GameTest.h"
#include "traffic/RoadFixture.h"
#include "traffic/SimpleTraffic.h"
#include "traffic/TrafficLogic.h"
#include "traffic/TrafficManager.h"
#include "traffic/TrafficWaypoint.h"

namespace bly {
namespace {

struct CarCase {
    const char* Shape;
    bool Physics;
};

// gtest wants a unique name for each case, and every shape occurs twice, so the kind is part of
// it: {"sedan", true} becomes sedan_physics.
std::string PrintCase(const testing::TestParamInfo<CarCase>& info) {
    return std::string(info.param.Shape) + (info.param.Physics ? "_physics" : "_simple");
}

/// The game's traffic car templates, each body shape in both kinds, put to work on a fixture road.
class TrafficTemplateTest : public GameTest, public testing::WithParamInterface<CarCase> {
protected:
    TrafficWaypoint& Node(int id) const { return *_roadObject->Find(_road.Nodes[id].Name)->Get<TrafficWaypoint>(); }

    /// The car from its template, set down on node `id` as the spawner does it.
    TrafficCar& Car(const std::string& templateName, int id) {
        SceneObject& car = Spawn(R"({"include": ")" + templateName + R"(", "name": "Car"})");
        const SceneObject& node = Node(id).Object();
        TrafficCar& driver = *car.Get<TrafficCar>();
        // The node lies on the road surface, so the car is raised by its GroundOffset. Pose and
        // next node are set before SetActive and Resume, so the drive begins at the node and not
        // where Spawn put the car.
        car.SetPose(node.Position() + Vec3{0, driver.GroundOffset, 0}, node.Rotation());
        driver.PrepareSpawn();
        driver.SetNext(&Node(id));
        car.SetActive(true);
        driver.Resume();
        return driver;
    }

    RoadFixture _road;
    std::vector<int> _lane;
    SceneObject* _roadObject = nullptr;
};

TEST_P(TrafficTemplateTest, FindsItsPartsDrivesABendAndLightsItsBrakeLampsOnlyWhileBraking) {
    const CarCase c = GetParam();
    // A lane north, a right-hand bend, and a red node at the end of the straight after it.
    std::vector<Vec3> points{{0, 0, 0}, {0, 0, 70}};
    // The arc has its centre at (25, 70) and a radius of 25, so it takes over at (0, 70) and hands
    // on at (25, 95), where the straight to x 150 begins.
    for (const Vec3& p : Arc({25, 0, 70}, 25, -90, 0, 10)) points.push_back(p);
    points.push_back({150, 0, 95});
    _lane = _road.Lane(points, 8, 40);
    // The slower limit covers the bend from z 68, 2 m before it begins, to x 24, 1 m before its
    // exit. It has to be set before Json() turns the nodes into scene objects.
    for (int id : _lane)
        if (_road.Nodes[id].At.z > 68 && _road.Nodes[id].At.x < 24) _road.Nodes[id].Limit = 30;
    _roadObject = &Spawn(_road.Json());
    int red = _lane.back();
    for (int id : _lane)
        if (_road.Nodes[id].At.x > 110) {
            red = id;
            break;
        }
    Node(red).SetStop(true);

    TrafficCar& car = Car(std::string("traffic/car_") + c.Shape + (c.Physics ? "_physics" : ""), _lane[0]);
    EXPECT_EQ(car.IsPhysical(), c.Physics);
    RunFrames(2);

    ASSERT_TRUE(car.Body) << "the body renderer";
    ASSERT_FALSE(car.Body->Materials.empty());
    // A negative slot means there is nothing to repaint, so it must not be used as an index into
    // Materials.
    if (std::string(c.Shape) == "taxi") {
        EXPECT_LT(car.BodyColorSlot, 0) << "a taxi keeps its livery";
    } else {
        EXPECT_TRUE(car.Body->Materials[car.BodyColorSlot]->Name.ends_with("Paint")) << "the slot the spawner repaints";
    }
    ASSERT_TRUE(car.BrakeLight && car.TurnLeftLight && car.TurnRightLight) << "the lamps";
    int wheels = 0;
    for (MeshRenderer* renderer : car.Object().GetAllInChildren<MeshRenderer>(true))
        if (renderer->Object().Name == "Wheel" && renderer->Geometry) ++wheels;
    EXPECT_EQ(wheels, 4);
    if (!c.Physics) {
        EXPECT_EQ(car.Get<SimpleTraffic>()->Wheels.size(), 4u) << "the hubs turn";
    }

    const auto glow = [&] { return car.BrakeLight->Materials[0]->GetColor("_EmissionColor").R; };
    float worst = 0, brightest = 0;
    bool darkCruising = false;
    // 1200 frames are 40 seconds at 30 frames a second. The way to the red node is about 70 + 39 +
    // 85 = 194 m, so an average of 5 m/s is enough.
    for (int frame = 0; frame < 30 * 40; ++frame) {
        RunFrames(1);
        worst = std::max(worst, _road.DistanceToRoad(car.Object().Position()));
        if (car.BrakeLightOn()) brightest = std::max(brightest, glow());
        // z 20 to 60 lies on the first straight, clear of the start and of the bend at 70. One
        // frame with dark lamps satisfies the check.
        if (!car.BrakeLightOn() && car.Object().Position().z > 20 && car.Object().Position().z < 60)
            darkCruising |= glow() == 0;
    }
    EXPECT_LT(worst, c.Physics ? 1.2f : .8f) << "within the lane";
    EXPECT_GT(brightest, .5f) << "the brake lamps glow braking for the red node";
    EXPECT_TRUE(darkCruising);
    const float left = Distance(car.Object().Position(), Node(red).Object().Position());
    EXPECT_LT(left, 12) << "stands at the red node";
    EXPECT_GT(car.Object().Position().x, 60) << "came round the bend";
}

INSTANTIATE_TEST_SUITE_P(BodyShapes, TrafficTemplateTest,
                         testing::Values(CarCase{"sedan", false}, CarCase{"hatch", false}, CarCase{"estate", false},
                                         CarCase{"suv", false}, CarCase{"pickup", false}, CarCase{"minivan", false},
                                         CarCase{"taxi", false}, CarCase{"sedan", true}, CarCase{"hatch", true},
                                         CarCase{"estate", true}, CarCase{"suv", true}, CarCase{"pickup", true},
                                         CarCase{"minivan", true}, CarCase{"taxi", true}),
                         PrintCase);

class SignalHeadTest : public GameTest {};

TEST_F(SignalHeadTest, ShowsOneLitLampOverDarkLenses) {
    SceneObject& head = Spawn(R"({"include": "traffic/signal_head_arm", "name": "Head"})");
    TrafficLight& light = *head.Get<TrafficLight>();
    ASSERT_TRUE(light.RedLight && light.YellowLight && light.GreenLight);
    for (const char* lens : {"RedLens", "AmberLens", "GreenLens"}) {
        const SceneObject* found = head.FindDeep(lens);
        ASSERT_TRUE(found) << lens;
        // The lenses have materials of their own, apart from the lamp objects that are switched;
        // an emissive lens would look lit whatever the signal shows.
        const Material& dark = *found->Get<MeshRenderer>()->Materials[0];
        EXPECT_EQ(dark.GetColor("_EmissionColor"), Color::Black) << lens << " does not glow";
    }
    EXPECT_FALSE(light.RedLight->IsActiveSelf() || light.YellowLight->IsActiveSelf() ||
                 light.GreenLight->IsActiveSelf())
        << "all off until a manager switches them";
    light.SetRed();
    EXPECT_TRUE(light.RedLight->IsActiveSelf());
    EXPECT_FALSE(light.GreenLight->IsActiveSelf());
    // Red is still lit here, so this also shows that SetGreen puts out the lamp before it.
    light.SetGreen();
    EXPECT_TRUE(light.GreenLight->IsActiveSelf());
    EXPECT_FALSE(light.RedLight->IsActiveSelf());
}

/// The steepest climb of the town's lanes: the overpass's slip roads, about 17 in 100 at their middle.
constexpr float SteepestGrade = .17f;

class HillStartTest : public GameTest {};

TEST_F(HillStartTest, EveryPhysicsCarSetDownOnTheSteepestGradePullsAwayUphillWithoutRollingBack) {
    const float pitch = std::atan(SteepestGrade) * RadToDeg;
    RoadFixture road;
    road.GroundSize = {20, 1, 20};
    const std::vector<int> lane = road.Lane({{0, SteepestGrade * 10, 10}, {0, SteepestGrade * 190, 190}}, 10, 50);
    // Half of the slab's thickness of 1, measured straight down rather than square to the slope:
    // .5 / cos(9.65 degrees) is about .507. Lowering the centre by this puts the top face on the
    // lane, at y 17 for z 100.
    const float thickness = .5f / std::cos(pitch * DegToRad);
    SceneObject& roadObject = Spawn(road.Json(fmt::format(
        R"({{"name": "Slope", "layer": {}, "position": [0, {}, 100], "rotation": [{}, 0, 0],
             "components": [{{"type": "BoxCollider", "Size": [30, 1, 204]}}]}})",
        GroundLayer, SteepestGrade * 100 - thickness, -pitch)));
    const auto node = [&](int id) { return roadObject.Find(road.Nodes[id].Name)->Get<TrafficWaypoint>(); };
    for (const char* shape : {"sedan", "hatch", "estate", "suv", "pickup", "minivan", "taxi"}) {
        SCOPED_TRACE(shape);
        SceneObject& car = Spawn(std::string(R"({"include": "traffic/car_)") + shape + R"(_physics", "name": "Car"})");
        TrafficLogic& driver = *car.Get<TrafficLogic>();
        car.SetPose(node(lane[2])->Object().Position() + Vec3{0, driver.GroundOffset, 0},
                    node(lane[2])->Object().Rotation());
        driver.PrepareSpawn();
        driver.SetNext(node(lane[3]));
        car.SetActive(true);
        driver.Resume();
        const float start = car.Position().z;
        // z grows uphill, so the smallest z shows how far the car slid back.
        float lowest = start, worst = 0;
        bool held = false, backedOff = false;
        for (int frame = 0; frame < 30 * 10; ++frame) {
            RunFrames(1);
            lowest = std::min(lowest, car.Position().z);
            worst = std::max(worst, road.DistanceToRoad(car.Position()));
            // Both states may come and go between the start and the end, so they are caught frame
            // by frame.
            held |= driver.IsHillHolding();
            backedOff |= driver.IsBackingOff();
        }
        EXPECT_TRUE(held) << "pulled away on the brake";
        EXPECT_GT(lowest, start - .3f) << "rolled back down the hill";
        EXPECT_FALSE(backedOff);
        EXPECT_GT(car.Position().z, start + 15) << "on its way up";
        EXPECT_LT(worst, .5f) << "within its lane";
        // Cleared away because the next car is set down on the same node.
        car.SetActive(false);
    }
}

}  // namespace
}  // namespace bly
