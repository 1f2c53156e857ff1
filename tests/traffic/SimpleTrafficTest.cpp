#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"
#include "support/GameTest.h"
#include "traffic/RoadFixture.h"
#include "traffic/SimpleTraffic.h"
#include "traffic/TrafficWaypoint.h"

namespace bly {
namespace {

class SimpleTrafficTest : public GameTest {
protected:
    /// A lane 120 m north, a right-hand bend of radius 20 m, then 80 m east.
    void BuildBend(float limit = 50) {
        std::vector<Vec3> points{{0, 0, 0}, {0, 0, 120}};
        for (const Vec3& p : Arc({20, 0, 120}, 20, -90, 0, 10)) points.push_back(p);
        points.push_back({120, 0, 140});
        _lane = _road.Lane(points, 8, limit);
    }
    void Build() { _roadObject = &Spawn(_road.Json()); }
    TrafficWaypoint& Node(int id) const { return *_roadObject->Find(_road.Nodes[id].Name)->Get<TrafficWaypoint>(); }
    /// A car set down on node `id`, as the spawner does.
    SimpleTraffic& Car(int id, const std::string& name = "Car") {
        SceneObject& car = Spawn(SimpleCarJson(name));
        car.SetActive(false);
        const SceneObject& node = Node(id).Object();
        car.SetPose(node.Position() + Vec3{0, .7f, 0}, node.Rotation());
        car.SetActive(true);
        return *car.Get<SimpleTraffic>();
    }
    /// A lane that bends right 4 m past its node 3, then runs east, and a lane beside it whose node 0 is a car's
    /// place a little in the way of a car on node 3, with a give-way line at node 1 just before that car's nose.
    std::vector<int> BuildBendBesideAGiveWayLine() {
        std::vector<Vec3> points{{0, 0, 0}, {0, 0, 12}};
        for (const Vec3& p : Arc({12, 0, 16}, 12, -90, 0, 10)) points.push_back(p);
        points.push_back({200, 0, 28});
        _lane = _road.Lane(points, 4);
        return _road.Lane({{-1.65f, 0, 18.2f}, {-1.65f, 0, 80}}, 3);
    }
    float ForwardSpeed(const SimpleTraffic& car) const {
        return Dot(car.Get<Rigidbody>()->Velocity(), car.Object().Forward());
    }

    RoadFixture _road;
    std::vector<int> _lane;
    SceneObject* _roadObject = nullptr;
};

TEST_F(SimpleTrafficTest, KeepsItsLaneThroughABendAtTheLimit) {
    BuildBend();
    Build();
    SimpleTraffic& car = Car(_lane[0]);
    float worst = 0, fastest = 0;
    bool signalled = false;
    RunFrames(1);
    for (int frame = 0; frame < 30 * 40 && car.Next(); ++frame) {
        RunFrames(1);
        worst = std::max(worst, _road.DistanceToRoad(car.Object().Position()));
        fastest = std::max(fastest, ForwardSpeed(car));
        signalled |= car.TurnSignal() != TurnDirection::None;
        EXPECT_NEAR(car.Object().Position().y, .7f, .1f) << "stands on the ground";
    }
    EXPECT_LT(worst, .8f) << "within the lane";
    EXPECT_NEAR(fastest, 50 / 3.6f, .3f) << "at the lane's limit";
    EXPECT_FALSE(signalled) << "the lane data names no turn";
    EXPECT_EQ(car.Next(), nullptr) << "the loaded road ended";
    for (int id : _lane) EXPECT_EQ(Node(id).GetSimpleVehicleCount(), 0) << "no node keeps the car";
    EXPECT_GT(car.Object().Position().x, 80);
}

TEST_F(SimpleTrafficTest, SpeedsUpAndSlowsDownTowardTheLimitAtItsRates) {
    _lane = _road.Lane({{0, 0, 0}, {0, 0, 400}}, 10);
    Build();
    SimpleTraffic& car = Car(_lane[0]);
    RunFrames(2);
    const float start = car.DesiredSpeed();
    RunSeconds(2);
    EXPECT_NEAR(car.DesiredSpeed() - start, 4, .2f) << "2 m/s² up";
    car.SetDesiredSpeed(20);
    RunSeconds(1);
    EXPECT_NEAR(car.DesiredSpeed(), 16, .2f) << "4 m/s² down";
    RunSeconds(3);
    EXPECT_NEAR(car.DesiredSpeed(), 50 / 3.6f, .01f);
}

TEST_F(SimpleTrafficTest, StopsBeforeARedNodeAndGoesOnGreen) {
    _lane = _road.Lane({{0, 0, 0}, {0, 0, 200}}, 10);
    Build();
    TrafficWaypoint& red = Node(_lane[8]);
    red.SetStop(true);
    SimpleTraffic& car = Car(_lane[0]);
    RunSeconds(30);
    EXPECT_EQ(car.Next(), &red);
    const float gap = red.Object().Position().z - car.Object().Position().z - 2.2f;
    EXPECT_GT(gap, .5f) << "short of the stop line";
    EXPECT_LT(gap, 1.05f);
    EXPECT_LT(car.Get<Rigidbody>()->Velocity().z, .01f);
    EXPECT_EQ(car.BrakeCause(), 1);
    RunSeconds(5);
    EXPECT_EQ(car.Next(), &red) << "still waiting";
    red.SetStop(false);
    RunSeconds(5);
    EXPECT_NE(car.Next(), &red);
    EXPECT_GT(ForwardSpeed(car), 5);
}

TEST_F(SimpleTrafficTest, GivesWayToACarComingUpToAnApproachButNotToOneStandingFarBack) {
    // Two roads 200 m apart. On each the other car stands on the lane across, heading for the approach 10 m left of
    // the car's lane: just before it, or 50 m back (queued, or just set down), where it leaves a gap to go in.
    _lane = _road.Lane({{0, 0, 0}, {0, 0, 200}}, 10);
    const std::vector<int> farLane = _road.Lane({{200, 0, 0}, {200, 0, 200}}, 10);
    const std::vector<int> cross = _road.Lane({{-60, 0, 100}, {-10, 0, 100}}, 10);
    const std::vector<int> farCross = _road.Lane({{140, 0, 100}, {190, 0, 100}}, 10);
    _road.Nodes[_lane[10]].Priorities.push_back(cross.back());
    _road.Nodes[farLane[10]].Priorities.push_back(farCross.back());
    Build();
    SimpleTraffic& near = Car(cross.back() - 1, "Near");
    near.Object().SetPosition({-15, near.Object().Position().y, 100});
    SimpleTraffic& back = Car(farCross[0], "Back");
    for (SimpleTraffic* other : {&near, &back}) other->Suspend();
    near.SetNext(&Node(cross.back()));
    back.SetNext(&Node(farCross.back()));
    SimpleTraffic& car = Car(_lane[0]);
    SimpleTraffic& farCar = Car(farLane[0], "FarCar");
    float slowest = 100;
    while (car.Next() != &Node(_lane[10]) || car.Object().Position().z < 95) {
        RunFrames(1);
        if (farCar.Object().Position().z > 60 && farCar.Object().Position().z < 110)
            slowest = std::min(slowest, ForwardSpeed(farCar));
        ASSERT_LT(Time().Now, 60);
    }
    EXPECT_GT(slowest, 12) << "no braking for the car standing far back";
    // The give-way rule brakes in proportion to the distance left, so the car rolls up to its line slowly rather
    // than standing; the look-ahead stops it once the other car is in front.
    EXPECT_LT(ForwardSpeed(car), 4) << "creeps up to the line";
    EXPECT_EQ(car.BrakeCause(), 2);
    near.SetNext(nullptr);
    RunSeconds(6);
    EXPECT_GT(ForwardSpeed(car), 8) << "goes once the way is clear";
}

TEST_F(SimpleTrafficTest, QueuesBehindWhatStandsInTheLane) {
    _lane = _road.Lane({{0, 0, 0}, {0, 0, 200}}, 10);
    Build();
    Spawn(
        R"({"name": "Van", "layer": 8, "position": [0, 1, 90], "components": [{"type": "BoxCollider", "Size": [2, 2, 5]}]})");
    SimpleTraffic& car = Car(_lane[0]);
    RunSeconds(25);
    const float gap = 87.5f - (car.Object().Position().z + 2.1f);
    EXPECT_GT(gap, .3f) << "no contact";
    EXPECT_LT(gap, 8);
    EXPECT_LT(ForwardSpeed(car), .05f);
}

TEST_F(SimpleTrafficTest, AStoppedQueueStaysPut) {
    _lane = _road.Lane({{0, 0, 0}, {0, 0, 200}}, 10);
    Build();
    Spawn(
        R"({"name": "Van", "layer": 8, "position": [0, 1, 90], "components": [{"type": "BoxCollider", "Size": [2, 2, 5]}]})");
    SimpleTraffic& front = Car(_lane[0], "Front");
    RunSeconds(4);
    SimpleTraffic& rear = Car(_lane[0], "Rear");
    // The rear car's number is the higher one: in a standoff it would be the one to crawl on.
    front.Priority = 1;
    rear.Priority = 1000;
    RunSeconds(30);
    const float frontAt = front.Object().Position().z, rearAt = rear.Object().Position().z;
    RunSeconds(60);
    EXPECT_NEAR(front.Object().Position().z, frontAt, .05f) << "the front car does not inch up to the van";
    EXPECT_NEAR(rear.Object().Position().z, rearAt, .05f) << "nor the rear car up to it";
    EXPECT_FALSE(rear.IsForcedDrive());
    EXPECT_GT(front.Object().Position().z - rear.Object().Position().z, 4.5f + .3f) << "no contact";
}

TEST_F(SimpleTrafficTest, ACarHeldUpByOneThatWaitsForItCrawlsPast) {
    // The waiting car gives way to every node of the lane the car it holds up is on.
    const std::vector<int> beside = BuildBendBesideAGiveWayLine();
    for (int id : _lane) _road.Nodes[beside[1]].Priorities.push_back(id);
    Build();
    SimpleTraffic& waiting = Car(beside[0], "Waiting");
    // Given its node, as the spawner does: the triggers of the bend it stands beside overlap it.
    waiting.SetNext(&Node(beside[1]));
    SimpleTraffic& car = Car(_lane[3]);
    const Vec3 start = car.Object().Position(), waitingAt = waiting.Object().Position();
    float fastestForced = 0, waitingSpeed = -1, shoved = -1;
    bool forced = false;
    for (int frame = 0; frame < 30 * 8; ++frame) {
        RunFrames(1);
        if (frame == 30) waitingSpeed = waiting.DesiredSpeed();
        if (car.IsForcedDrive()) fastestForced = std::max(fastestForced, ForwardSpeed(car));
        if (forced && !car.IsForcedDrive() && shoved < 0) shoved = Distance(waiting.Object().Position(), waitingAt);
        forced |= car.IsForcedDrive();
    }
    EXPECT_EQ(waitingSpeed, 0) << "the other car gives way";
    EXPECT_TRUE(forced) << "it sees the car that waits for it";
    EXPECT_LE(fastestForced, TrafficCar::CrawlSpeed + .01f) << "a crawl, not a ram";
    EXPECT_GE(shoved, 0) << "it got past";
    EXPECT_LT(shoved, .5f) << "the other car was nudged, not shoved aside";
    EXPECT_GT(Distance(car.Object().Position(), start), 30) << "and on its way";
}

TEST_F(SimpleTrafficTest, ACarHeldUpByOneThatWaitsForTheQueueBehindItCrawlsPast) {
    // The waiting car gives way only to the nodes behind the first car, where a second queues behind it: each of
    // the three waits for the next, and the first one must go.
    const std::vector<int> beside = BuildBendBesideAGiveWayLine();
    for (int k = 0; k < 3; ++k) _road.Nodes[beside[1]].Priorities.push_back(_lane[k]);
    Build();
    SimpleTraffic& waiting = Car(beside[0], "Waiting");
    waiting.SetNext(&Node(beside[1]));
    SimpleTraffic& car = Car(_lane[3]);
    SimpleTraffic& queued = Car(_lane[1], "Queued");
    const Vec3 start = car.Object().Position(), queuedAt = queued.Object().Position();
    RunSeconds(10);
    EXPECT_GT(Distance(car.Object().Position(), start), 30) << "the first car got past";
    EXPECT_GT(Distance(queued.Object().Position(), queuedAt), 30) << "and the one behind it after it";
}

TEST_F(SimpleTrafficTest, PushedPastANodeBesideItsTriggerDrivesOn) {
    _lane = _road.Lane({{0, 0, 0}, {0, 0, 200}}, 10);
    Build();
    SimpleTraffic& car = Car(_lane[0]);
    while (car.Next() != &Node(_lane[5])) {
        RunFrames(1);
        ASSERT_LT(Time().Now, 20);
    }
    // Shoved 4 m to the side and past the node it heads for.
    const Vec3 at = car.Object().Position();
    car.Object().SetPosition({4, at.y, Node(_lane[5]).Object().Position().z + 1});
    float straightest = 1;
    for (int frame = 0; frame < 90; ++frame) {
        RunFrames(1);
        straightest = std::min(straightest, Dot(car.Object().Forward(), Vec3{0, 0, 1}));
    }
    EXPECT_NE(car.Next(), &Node(_lane[5]));
    EXPECT_GT(straightest, .7f) << "it did not turn round to reach the node";
    EXPECT_GT(ForwardSpeed(car), 3);
}

TEST_F(SimpleTrafficTest, SpunRoundFacingACarItTurnsBackToItsWay) {
    _lane = _road.Lane({{0, 0, 0}, {0, 0, 200}}, 10);
    Build();
    SimpleTraffic& car = Car(_lane[3]);
    RunFrames(2);
    // Knocked round to face back down the lane, where a van stands close.
    car.Object().SetRotation(LookRotation(Vec3{0, 0, -1}));
    Spawn(
        R"({"name": "Van", "layer": 8, "position": [0, 1, 23], "components": [{"type": "BoxCollider", "Size": [2, 2, 5]}]})");
    RunSeconds(4);
    EXPECT_GT(Dot(car.Object().Forward(), Vec3{0, 0, 1}), .9f);
    EXPECT_GT(ForwardSpeed(car), 2) << "and drives on";
}

TEST_F(SimpleTrafficTest, PullsOverAndSignalsForTheBeacons) {
    _lane = _road.Lane({{0, 0, 0}, {0, 0, 300}}, 10);
    Build();
    SceneObject& player = CreateObject("Player");
    FixturePlayer& link = player.Add<FixturePlayer>();
    player.SetPosition({0, 0, -10});
    SimpleTraffic& car = Car(_lane[0]);
    RunSeconds(3);
    EXPECT_NEAR(car.Object().Position().x, 0, .05f);
    link.Beacons = true;
    for (int frame = 0; frame < 60; ++frame) {
        player.SetPosition(car.Object().Position() - Vec3{0, 0, 20});
        RunFrames(1);
    }
    EXPECT_EQ(car.TurnSignal(), TurnDirection::Right);
    EXPECT_GT(car.Object().Position().x, .8f) << "to the right of its lane";
    EXPECT_LT(car.Object().Position().x, 2.05f);
}

TEST_F(SimpleTrafficTest, IgnoresNodesAcrossItsWayAndSkipsClosedOnes) {
    _lane = _road.Lane({{0, 0, 0}, {0, 0, 40}, {0, 0, 120}}, 10);
    const std::vector<int> closed = _road.Lane({{0, 0, 50}, {30, 0, 80}}, 10);
    _road.Nodes[closed[0]].Limit = -1;
    _road.Link(_lane[4], closed[0]);
    // A node of a crossing lane right on the road.
    const std::vector<int> cross = _road.Lane({{-5, 0, 25}, {5, 0, 25.5f}}, 20);
    Build();
    SimpleTraffic& car = Car(_lane[0]);
    RunSeconds(8);
    EXPECT_LT(std::abs(car.Object().Position().x), .1f) << "never takes the closed branch";
    EXPECT_EQ(Node(cross[0]).GetSimpleVehicleCount() + Node(cross[1]).GetSimpleVehicleCount(), 0);
}

}  // namespace
}  // namespace bly
