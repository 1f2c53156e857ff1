#include <fmt/format.h>

#include "platform/scene/Scene.h"
#include "support/GameTest.h"
#include "traffic/RoadFixture.h"
#include "traffic/SimpleTraffic.h"
#include "traffic/TrafficSystem.h"
#include "traffic/TrafficWatch.h"
#include "traffic/TrafficWaypoint.h"

namespace bly {
namespace {

/// One car set down by the spawner on a straight lane with a red light ahead, the player standing far behind.
class TrafficWatchTest : public GameTest {
protected:
    TrafficWatchTest() {
        _lane = _road.Lane({{0, 0, 0}, {0, 0, 300}}, 10);
        _roadObject = &Spawn(_road.Json());
        _player = &Spawn(R"({"name": "Player", "layer": 8, "components": [{"type": "Rigidbody", "IsKinematic": true},
                               {"type": "BoxCollider", "Size": [2, 2, 5]}]})");
        _player->Add<FixturePlayer>().At = &Node(0);
        _player->SetPosition(Node(0).Object().Position());
        _system = Spawn(fmt::format(R"({{"name": "Traffic", "components": [{{"type": "TrafficSystem", )"
                                    R"("VehicleLimit": 1, "Ground": {}, "Vehicles": ["Car"]}}], "children": [{}]}})",
                                    1u << GroundLayer, SimpleCarJson("Car")))
                      .Get<TrafficSystem>();
    }
    TrafficWaypoint& Node(int k) const {
        return *_roadObject->Find(_road.Nodes[_lane[k]].Name)->Get<TrafficWaypoint>();
    }
    void Watch(float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 30); ++frame) {
            RunFrames(1);
            _watch.Look(*_system, _player, false, 1 / 30.f);
        }
    }

    RoadFixture _road;
    std::vector<int> _lane;
    SceneObject* _roadObject = nullptr;
    SceneObject* _player = nullptr;
    TrafficSystem* _system = nullptr;
    TrafficWatch _watch;
};

TEST_F(TrafficWatchTest, SeesACarStandAMinuteAtALongRedAndRunTheRed) {
    TrafficWaypoint& red = Node(8);
    red.SetStop(true);
    _system->SpawnTick();
    ASSERT_EQ(_system->RunningCount(), 1);
    const SimpleTraffic& car = *_system->Running().front()->Get<SimpleTraffic>();
    Watch(30);
    EXPECT_EQ(car.Next(), &red) << "waiting at the red";
    EXPECT_EQ(_watch.Seen().Faults(), 0) << "half a minute at a red light is no fault";
    Watch(40);
    EXPECT_EQ(_watch.Seen().LongStands, 1);
    EXPECT_LT(_watch.Seen().WorstOffset, .3f) << "it kept its lane";

    // Put over the line while the light is red, it has run it.
    SceneObject& body = const_cast<SceneObject&>(car.Object());
    body.SetPosition(red.Object().Position() + Vec3{0, .7f, 1});
    Watch(1);
    EXPECT_NE(car.Next(), &red);
    EXPECT_EQ(_watch.Seen().RedRuns, 1);
    EXPECT_EQ(_watch.Seen().KeptInPool, 0);
    ASSERT_FALSE(_watch.Seen().Log.empty());
    EXPECT_NE(_watch.Seen().Log.back().find("over the red"), std::string::npos) << _watch.Seen().Log.back();
}

TEST_F(TrafficWatchTest, AQueueBehindThePlayerIsThePlayersDoing) {
    _system->SpawnTick();
    ASSERT_EQ(_system->RunningCount(), 1);
    const SimpleTraffic& car = *_system->Running().front()->Get<SimpleTraffic>();
    // The player stops across the lane ahead of the car.
    _player->SetPosition(Node(12).Object().Position() + Vec3{0, 1, 0});
    Watch(70);
    EXPECT_LT(Distance(car.Object().Position(), _player->Position()), TrafficWatch::QueueReach) << "it queues";
    EXPECT_TRUE(TrafficWatch::IsHeldBy(car, _player));
    EXPECT_EQ(_watch.Seen().Faults(), 0) << (_watch.Seen().Log.empty() ? "" : _watch.Seen().Log.front());
}

TEST_F(TrafficWatchTest, ACarThePlayerRanIntoIsThePlayersDoingForAWhile) {
    _system->SpawnTick();
    ASSERT_EQ(_system->RunningCount(), 1);
    const SimpleTraffic& car = *_system->Running().front()->Get<SimpleTraffic>();
    Watch(3);
    EXPECT_FALSE(TrafficWatch::IsHeldBy(car, _player));
    // The player comes in from the side, hits the car's flank and drives off the way it came.
    for (float x = -6; x < -1; x += .2f) {
        _player->SetPosition(car.Object().Position() + Vec3{x, 0, 0});
        RunFrames(1);
    }
    _player->SetPosition(car.Object().Position() + Vec3{-40, 0, -40});
    EXPECT_TRUE(TrafficWatch::IsHeldBy(car, _player)) << "just knocked";
    Watch(TrafficWatch::KnockTime + 1);
    EXPECT_FALSE(TrafficWatch::IsHeldBy(car, _player)) << "long enough ago";
}

TEST_F(TrafficWatchTest, AVanThatStaysAgainstTheCarItRanIntoKeepsItThePlayersDoing) {
    _system->SpawnTick();
    ASSERT_EQ(_system->RunningCount(), 1);
    const SimpleTraffic& car = *_system->Running().front()->Get<SimpleTraffic>();
    Watch(3);
    // The player comes head on into the car's nose and stays there longer than a knock lasts.
    const Vec3 ahead = car.Object().Forward();
    const Vec3 at = car.Object().Position();
    for (float d = 12; d > 3.2f; d -= .2f) {
        _player->SetPosition(at + ahead * d);
        RunFrames(1);
    }
    Watch(TrafficWatch::KnockTime + 5);
    ASSERT_LT(Distance(car.Object().Position(), at), 3.f) << "it stood against the van";
    // Then drives off to the side, where the car passing it is not pooled: the knock runs out from now, not from
    // the first touch.
    _player->SetPosition(at + car.Object().Right() * 40.f);
    Watch(4);
    EXPECT_TRUE(TrafficWatch::IsHeldBy(car, _player)) << "the van left a moment ago";
}

TEST(TrafficLaneKeeping, TheShareOfLooksIsReadToTheBinAndNeverPastTheWorst) {
    TrafficWatch::LaneKeeping keeping;
    EXPECT_EQ(keeping.Within(.95f), 0);
    for (int i = 0; i < 95; ++i) keeping.Add(.12f);
    for (int i = 0; i < 5; ++i) keeping.Add(2.3f);
    keeping.Add(7);  // past the last bin
    EXPECT_NEAR(keeping.Within(.9f), .15f, 1e-5f);
    EXPECT_NEAR(keeping.Within(.96f), 2.35f, 1e-5f);
    EXPECT_EQ(keeping.Within(1), 7);
    EXPECT_EQ(keeping.Worst, 7);
    EXPECT_EQ(keeping.Looks, 101);
}

}  // namespace
}  // namespace bly
