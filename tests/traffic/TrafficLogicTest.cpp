#include <fmt/format.h>

#include "platform/car/CarInput.h"
#include "platform/car/Drivetrain.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"
#include "support/GameTest.h"
#include "traffic/RoadFixture.h"
#include "traffic/SimpleTraffic.h"
#include "traffic/TrafficLogic.h"
#include "traffic/TrafficWaypoint.h"

namespace bly {
namespace {

/// The physics traffic car on fixture roads: the same road rules as the simple car, through pedals and steering.
class TrafficLogicTest : public GameTest {
protected:
    void Build() { _roadObject = &Spawn(_road.Json()); }
    TrafficWaypoint& Node(int id) const { return *_roadObject->Find(_road.Nodes[id].Name)->Get<TrafficWaypoint>(); }
    /// A car set down on node `id` as the spawner does it: on the ground, with the node as its first.
    TrafficLogic& Car(int id, const std::string& name = "Car") {
        SceneObject& car = Spawn(PhysicsCarJson(name));
        car.SetActive(false);
        const SceneObject& node = Node(id).Object();
        car.SetPose(node.Position() + Vec3{0, .3f, 0}, node.Rotation());
        TrafficLogic& logic = *car.Get<TrafficLogic>();
        logic.PrepareSpawn();
        logic.SetNext(&Node(id));
        car.SetActive(true);
        return logic;
    }
    SimpleTraffic& Simple(int id, const std::string& name) {
        SceneObject& car = Spawn(SimpleCarJson(name));
        car.SetActive(false);
        const SceneObject& node = Node(id).Object();
        car.SetPose(node.Position() + Vec3{0, .7f, 0}, node.Rotation());
        car.SetActive(true);
        return *car.Get<SimpleTraffic>();
    }
    /// Two-lane roads side by side, `apart` m from each other, with lanes 3.5 m wide: the lane north at x = 1.75 from
    /// the road's middle, the other south at -1.75, so the road's edges lie at ±3.5. Returns the lanes north.
    std::vector<std::vector<int>> TwoLaneRoads(size_t count, float apart) {
        std::vector<std::vector<int>> lanes;
        for (size_t k = 0; k < count; ++k) {
            const float x = apart * k;
            lanes.push_back(_road.Lane({{x + 1.75f, 0, 0}, {x + 1.75f, 0, 300}}, 10));
            const std::vector<int> other = _road.Lane({{x - 1.75f, 0, 300}, {x - 1.75f, 0, 0}}, 10);
            for (size_t i = 0; i < lanes.back().size(); ++i) {
                _road.Nodes[lanes.back()[i]].Opposite = other[other.size() - 1 - i];
                _road.Nodes[other[other.size() - 1 - i]].Opposite = lanes.back()[i];
            }
        }
        Build();
        return lanes;
    }
    /// A car on the third node of `lane`, turned `yaw` degrees from its way on where the player's vehicle shoved it.
    TrafficLogic& Shoved(const std::vector<int>& lane, float yaw, const std::string& name) {
        TrafficLogic& car = Car(lane[2], name);
        car.SetNext(&Node(lane[3]));
        car.Object().SetRotation(FromEuler({0, yaw, 0}));
        return car;
    }
    /// How far across the road the corners of `car`'s body reach from the road's middle at `middle`.
    static float Reach(const TrafficCar& car, float middle) {
        float widest = 0;
        for (const float x : {-.9f, .9f})
            for (const float z : {-2.2f, 2.2f})
                widest = std::max(widest, std::abs(car.Object().TransformPoint({x, 0, z}).x - middle));
        return widest;
    }
    static float ForwardSpeed(const TrafficCar& car) {
        return Dot(car.Get<Rigidbody>()->Velocity(), car.Object().Forward());
    }

    RoadFixture _road;
    std::vector<int> _lane;
    SceneObject* _roadObject = nullptr;
};

TEST_F(TrafficLogicTest, DrivesABendOnItsWheelsWithinTheLaneAndLeavesNoNodeHoldingIt) {
    std::vector<Vec3> points{{0, 0, 0}, {0, 0, 120}};
    for (const Vec3& p : Arc({25, 0, 120}, 25, -90, 0, 10)) points.push_back(p);
    points.push_back({140, 0, 145});
    _lane = _road.Lane(points, 8);
    for (int id : _lane)
        if (_road.Nodes[id].At.z > 118 && _road.Nodes[id].At.x < 24) _road.Nodes[id].Limit = 30;
    Build();
    TrafficLogic& car = Car(_lane[0]);
    float worst = 0, fastest = 0;
    for (int frame = 0; frame < 30 * 60 && car.Next(); ++frame) {
        RunFrames(1);
        worst = std::max(worst, _road.DistanceToRoad(car.Object().Position()));
        fastest = std::max(fastest, car.DrivetrainSpeed());
    }
    EXPECT_LT(worst, 1.2f) << "within its lane";
    EXPECT_GT(fastest, 45 / 3.6f) << "up to the lane's limit";
    EXPECT_LT(fastest, 53 / 3.6f);
    EXPECT_EQ(car.Next(), nullptr) << "the loaded road ended";
    for (int id : _lane) EXPECT_EQ(Node(id).GetPriorityVehicleCount(), 0) << "no node keeps the car";
    EXPECT_GT(car.Object().Position().x, 90);
}

TEST_F(TrafficLogicTest, StandsOnTheBrakeAtALineAndTheFirstPedalFromRestIsHeldBack) {
    _lane = _road.Lane({{0, 0, 0}, {0, 0, 200}}, 10);
    Build();
    TrafficWaypoint& red = Node(_lane[1]);
    red.SetStop(true);
    TrafficLogic& car = Car(_lane[0]);
    RunSeconds(20);
    EXPECT_EQ(car.Control().brakeInput, 1) << "no speed wanted: full brake";
    EXPECT_LT(car.DrivetrainSpeed(), .05f);

    // At rest, the frame's pull of a new pedal delivers nothing; the next pull delivers it.
    red.SetStop(false);
    RunFrames(1);
    ASSERT_GT(car.Control().motorInput, 0);
    const CarController& controller = *car.Get<TrafficLogicController>();
    EXPECT_EQ(controller.Input().Throttle, 0);
    EXPECT_EQ(controller.Input().Brake, 0);
    CarInput input;
    car.GetInput(input);
    EXPECT_EQ(input.Throttle, car.Control().motorInput);
    RunSeconds(5);
    EXPECT_GT(car.DrivetrainSpeed(), 5);
}

TEST_F(TrafficLogicTest, SlowsForARedNodeStopsAtItAndGoesOnGreen) {
    _lane = _road.Lane({{0, 0, 0}, {0, 0, 300}}, 10);
    Build();
    TrafficWaypoint& red = Node(_lane[12]);
    red.SetStop(true);
    TrafficLogic& car = Car(_lane[0]);
    RunSeconds(40);
    EXPECT_EQ(car.Next(), &red);
    EXPECT_LT(car.DrivetrainSpeed(), .1f);
    const float nose = car.Object().Find("Nose")->Position().z;
    EXPECT_LT(red.Object().Position().z - nose, 1.2f) << "up at its line";
    EXPECT_GT(red.Object().Position().z - nose, 0);
    red.SetStop(false);
    RunSeconds(8);
    EXPECT_NE(car.Next(), &red);
    EXPECT_GT(car.DrivetrainSpeed(), 5);
}

TEST_F(TrafficLogicTest, PullsOverForTheBeaconsAndSignalsRight) {
    _lane = _road.Lane({{0, 0, 0}, {0, 0, 400}}, 10);
    Build();
    SceneObject& player = CreateObject("Player");
    FixturePlayer& link = player.Add<FixturePlayer>();
    player.SetPosition({0, 0, -100});
    TrafficLogic& car = Car(_lane[0]);
    RunSeconds(6);
    EXPECT_NEAR(car.Object().Position().x, 0, .3f);
    link.Beacons = true;
    for (int frame = 0; frame < 150; ++frame) {
        player.SetPosition(car.Object().Position() - Vec3{0, 0, 20});
        RunFrames(1);
    }
    EXPECT_EQ(car.TurnSignal(), TurnDirection::Right);
    EXPECT_GT(car.Object().Position().x, .6f) << "to the right of its lane";
    EXPECT_LT(car.Object().Position().x, 1.6f);
}

TEST_F(TrafficLogicTest, QueuesBehindASimpleCarAndBothKindsSuspend) {
    _lane = _road.Lane({{0, 0, 0}, {0, 0, 300}}, 10);
    Build();
    TrafficWaypoint& red = Node(_lane[10]);
    red.SetStop(true);
    SimpleTraffic& front = Simple(_lane[6], "Front");
    TrafficLogic& car = Car(_lane[0]);
    RunSeconds(30);
    const float gap = (front.Object().Position().z - 2.1f) - (car.Object().Position().z + 2.2f);
    EXPECT_GT(gap, .3f) << "no contact";
    EXPECT_LT(gap, 8);
    EXPECT_LT(car.DrivetrainSpeed(), .2f);

    car.Suspend();
    EXPECT_TRUE(car.Get<Rigidbody>()->IsKinematic());
    EXPECT_FALSE(car.IsEnabled());
    car.Resume();
    EXPECT_FALSE(car.Get<Rigidbody>()->IsKinematic());
    red.SetStop(false);
    RunSeconds(15);
    EXPECT_GT(car.Object().Position().z, 110) << "both drove on";
    car.Reset();
    EXPECT_EQ(car.Next(), nullptr);
    for (int id : _lane) EXPECT_EQ(Node(id).GetPriorityVehicleCount(), 0);
}

TEST_F(TrafficLogicTest, SeesACarStandingCloseInFrontWhereItsLookAheadSphereStarts) {
    _lane = _road.Lane({{0, 0, 0}, {0, 0, 200}}, 10);
    Build();
    // A metre clear of its bumper: the sphere starts inside it.
    Spawn(fmt::format(R"({{"name": "Standing", "layer": {}, "position": [0, 0.9, 5.3],
                           "components": [{{"type": "Rigidbody", "IsKinematic": true}},
                                          {{"type": "BoxCollider", "Size": [1.8, 1.2, 4.2]}}]}})",
                      CarLayer));
    TrafficLogic& car = Car(_lane[0]);
    RunSeconds(5);
    EXPECT_TRUE(car.SeesObstacle());
    EXPECT_LT(car.LastHit().Distance, .5f);
    EXPECT_LT(car.Object().Position().z, .5f) << "it stayed behind it";
}

TEST_F(TrafficLogicTest, TurningOutBesideACarWaitingTheOtherWayItDrivesOnButStopsForOneInItsLane) {
    // As out of a roundabout: a right turn from heading north-west onto a road north, whose other lane has a car
    // standing at its line just past the turn, in the look-ahead's sweep as the car turns. Each case on its own
    // road, 100 m apart.
    struct Case {
        float waitingX;  ///< The waiting car's lane from the road's middle, m: the other way's, or the car's own.
        bool goesOn;
    };
    const std::vector<Case> cases{{-3.5f, true}, {0, false}};
    std::vector<std::vector<int>> lanes, others;
    for (size_t k = 0; k < cases.size(); ++k) {
        const Vec3 o{100.f * k, 0, 0};
        std::vector<Vec3> points{o + Vec3{-12, 0, -12}};
        for (const Vec3& p : Arc(o + Vec3{10, 0, 10}, 10, -135, -90, 5)) points.push_back(p);
        points.push_back(o + Vec3{0, 0, 200});
        lanes.push_back(_road.Lane(points, 6, 30));
        const float x = o.x + cases[k].waitingX;
        others.push_back(_road.Lane({{x, 0, 30}, {x, 0, 18}, {x, 0, -100}}, 6));
    }
    Build();
    std::vector<SimpleTraffic*> waiting;
    std::vector<TrafficLogic*> cars;
    for (size_t k = 0; k < cases.size(); ++k) {
        Node(others[k][2]).SetStop(true);
        waiting.push_back(&Simple(others[k][0], fmt::format("Waiting{}", k)));
        cars.push_back(&Car(lanes[k][0], fmt::format("Car{}", k)));
    }
    // The slowest each car went from its turn on until level with the waiting car.
    std::vector<float> slowest(cases.size(), 100);
    for (int frame = 0; frame < 30 * 12; ++frame) {
        RunFrames(1);
        for (size_t k = 0; k < cases.size(); ++k)
            if (const float z = cars[k]->Object().Position().z; z > 0 && z < 18)
                slowest[k] = std::min(slowest[k], cars[k]->DrivetrainSpeed());
    }
    for (size_t k = 0; k < cases.size(); ++k) {
        const float carZ = cars[k]->Object().Position().z, waitingZ = waiting[k]->Object().Position().z;
        if (cases[k].goesOn) {
            EXPECT_LT(waitingZ, 22) << "the other car waits at its line";
            EXPECT_GT(slowest[k], 5) << "and the car drove on past it without slowing down";
        } else {
            EXPECT_LT(carZ, waitingZ - 4.3f) << "it stopped before the car standing in its lane";
        }
    }
}

TEST_F(TrafficLogicTest, KnockedAskewAgainstAWallItBacksOffAndFindsItsLane) {
    _lane = _road.Lane({{0, 0, 0}, {0, 0, 300}}, 10);
    // A wall across its nose, which the player's vehicle left turned most of the way to the right.
    Build();
    Spawn(fmt::format(R"({{"name": "Wall", "layer": {}, "position": [7.5, 1, 20],
                           "components": [{{"type": "BoxCollider", "Size": [2, 2, 12]}}]}})",
                      CarLayer));
    TrafficLogic& car = Car(_lane[2]);
    car.Object().SetRotation(FromEuler({0, 80, 0}));
    bool backedOff = false;
    float worst = 0;
    for (int frame = 0; frame < 30 * 25; ++frame) {
        RunFrames(1);
        backedOff |= car.IsBackingOff();
        if (car.Object().Position().z > 40) worst = std::max(worst, _road.DistanceToRoad(car.Object().Position()));
    }
    EXPECT_TRUE(backedOff);
    EXPECT_GT(car.Object().Position().z, 60) << "on its way along the lane";
    EXPECT_LT(worst, 1) << "back in its lane";
    EXPECT_LT(Angle(car.Object().Forward(), Axis::Forward), 10);
}

TEST_F(TrafficLogicTest, ShovedRoundToFaceAwayFromItsWayOnItTurnsRoundWithinTheRoadAndDrivesOnInItsLane) {
    const std::vector<float> yaws{180, 150, -150, 120, -120, 95};
    const std::vector<std::vector<int>> lanes = TwoLaneRoads(yaws.size(), 40);
    std::vector<TrafficLogic*> cars;
    for (size_t k = 0; k < yaws.size(); ++k) cars.push_back(&Shoved(lanes[k], yaws[k], fmt::format("Car{}", k)));
    // How far across the road the body's corners reach: at the start, where the shove left them, and at most
    // afterwards.
    const auto reach = [&](size_t k) { return Reach(*cars[k], 40.f * k); };
    std::vector<float> start, widest, turned(yaws.size(), -1);
    for (size_t k = 0; k < yaws.size(); ++k) start.push_back(reach(k));
    widest = start;
    for (int frame = 0; frame < 30 * 25; ++frame) {
        RunFrames(1);
        for (size_t k = 0; k < yaws.size(); ++k) {
            widest[k] = std::max(widest[k], reach(k));
            if (turned[k] < 0 && frame > 0 && !cars[k]->IsTurningRound()) turned[k] = frame / 30.f;
        }
    }
    for (size_t k = 0; k < yaws.size(); ++k) {
        SCOPED_TRACE(fmt::format("shoved round {} degrees", yaws[k]));
        const SceneObject& car = cars[k]->Object();
        EXPECT_GT(turned[k], 0) << "turned round in legs";
        EXPECT_LT(turned[k], 12);
        EXPECT_LT(widest[k], std::max(3.5f, start[k]) + .1f) << "within the road";
        EXPECT_NEAR(car.Position().x - 40.f * k, 1.75f, .3f) << "back in its lane";
        EXPECT_LT(Angle(car.Forward(), Axis::Forward), 5);
        EXPECT_GT(car.Position().z, 100) << "and on its way";
    }
}

TEST_F(TrafficLogicTest, KnockedPartWayRoundItGetsBackIntoItsLaneWithinTheRoad) {
    // Left standing where the player's vehicle knocked it, its nose toward either edge of the road: toward the near
    // one, steering straight back at full lock would take its nose farther over.
    const std::vector<float> yaws{40, -40, 60, -60, 85, -85};
    const std::vector<std::vector<int>> lanes = TwoLaneRoads(yaws.size(), 40);
    std::vector<TrafficLogic*> cars;
    for (size_t k = 0; k < yaws.size(); ++k) cars.push_back(&Shoved(lanes[k], yaws[k], fmt::format("Car{}", k)));
    const auto reach = [&](size_t k) { return Reach(*cars[k], 40.f * k); };
    std::vector<float> start, widest;
    for (size_t k = 0; k < yaws.size(); ++k) start.push_back(reach(k));
    widest = start;
    for (int frame = 0; frame < 30 * 20; ++frame) {
        RunFrames(1);
        for (size_t k = 0; k < yaws.size(); ++k) widest[k] = std::max(widest[k], reach(k));
    }
    for (size_t k = 0; k < yaws.size(); ++k) {
        SCOPED_TRACE(fmt::format("knocked {} degrees round", yaws[k]));
        const SceneObject& car = cars[k]->Object();
        EXPECT_LT(widest[k], std::max(3.5f, start[k]) + .1f) << "no farther over the road's edge";
        EXPECT_NEAR(car.Position().x - 40.f * k, 1.75f, .3f) << "back in its lane";
        EXPECT_LT(Angle(car.Forward(), Axis::Forward), 5);
        EXPECT_GT(car.Position().z, 100) << "and on its way";
    }
}

TEST_F(TrafficLogicTest, BoxedInItStandsOnTheBrakeUntilThereIsRoomAndThenMakesItsMove) {
    // Something close at both ends: a car each way of one shoved round to face across the road, which wants to turn
    // round in legs, and a wall ahead of one knocked askew with a car behind, which wants to back off.
    struct Case {
        float yaw;
        bool carAhead;  ///< A car in front; else a wall
    };
    const std::vector<Case> cases{{120, true}, {-120, true}, {60, false}, {-60, false}};
    const std::vector<std::vector<int>> lanes = TwoLaneRoads(cases.size(), 25);
    std::vector<TrafficLogic*> cars;
    std::vector<SceneObject*> others;
    for (size_t k = 0; k < cases.size(); ++k) {
        TrafficLogic& car = Shoved(lanes[k], cases[k].yaw, fmt::format("Car{}", k));
        cars.push_back(&car);
        const auto block = [&](float z, bool body) -> SceneObject& {
            const Vec3 p = Flat(car.Object().TransformPoint({0, 0, z})) + Vec3{0, .75f, 0};
            return Spawn(fmt::format(R"({{"name": "Block{}{}", "layer": {}, "position": [{}, {}, {}],
                                         "rotation": [0, {}, 0], "components": [{}
                                         {{"type": "BoxCollider", "Size": [1.8, 1.2, 4.2]}}]}})",
                                     k, z > 0 ? "Ahead" : "Behind", CarLayer, p.x, p.y, p.z, cases[k].yaw,
                                     body ? R"({"type": "Rigidbody", "IsKinematic": true},)" : ""));
        };
        SceneObject& ahead = block(2.2f + .6f + 2.1f, cases[k].carAhead);
        if (cases[k].carAhead) others.push_back(&ahead);
        others.push_back(&block(-2.2f - .4f - 2.1f, true));
    }
    RunSeconds(1);  // settling on its wheels
    std::vector<Vec3> at;
    for (const TrafficLogic* car : cars) at.push_back(car->Object().Position());
    std::vector<int> turns(cases.size(), 0), lastWay(cases.size(), 0);
    std::vector<float> braking(cases.size(), 0);
    for (int frame = 0; frame < 30 * 20; ++frame) {
        RunFrames(1);
        for (size_t k = 0; k < cases.size(); ++k) {
            const Drivetrain& drive = *cars[k]->Get<Drivetrain>();
            const int way = drive.Gear() > drive.Neutral() ? 1 : drive.Gear() < drive.Neutral() ? -1 : 0;
            if (way != 0 && lastWay[k] != 0 && way != lastWay[k]) ++turns[k];
            if (way != 0) lastWay[k] = way;
            if (cars[k]->Control().brakeInput == 1) braking[k] += 1 / 30.f;
        }
    }
    for (size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(fmt::format("knocked {} degrees round, boxed in", cases[k].yaw));
        EXPECT_EQ(turns[k], 0) << "times it changed between ahead and reverse";
        EXPECT_LT(Distance(cars[k]->Object().Position(), at[k]), .2f) << "it stood";
        EXPECT_GT(braking[k], 15) << "s of 20 on the brake";
    }

    // The other cars drive off: now there is room, and each car finds its lane.
    for (SceneObject* other : others) other->SetActive(false);
    RunSeconds(25);
    for (size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(fmt::format("knocked {} degrees round, with room", cases[k].yaw));
        const SceneObject& car = cars[k]->Object();
        EXPECT_NEAR(car.Position().x - 25.f * k, 1.75f, .3f) << "back in its lane";
        EXPECT_LT(Angle(car.Forward(), Axis::Forward), 10);
    }
}

TEST(TrafficLogicAngles, SidedAngleIsPositiveToTheRightAndIgnoresHeight) {
    EXPECT_NEAR(TrafficLogic::SidedAngle(Axis::Forward, {1, 0, 1}), 45, 1e-3f);
    EXPECT_NEAR(TrafficLogic::SidedAngle(Axis::Forward, {-1, 5, 1}), -45, 1e-3f);
    EXPECT_NEAR(TrafficLogic::SidedAngle(Axis::Forward, {0, 0, -1}), -180, 1e-3f);
}

}  // namespace
}  // namespace bly
