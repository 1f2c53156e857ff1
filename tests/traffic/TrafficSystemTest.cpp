#include <fmt/format.h>

#include <functional>

#include "data/LocalPlayer.h"
#include "platform/scene/Scene.h"
#include "support/GameTest.h"
#include "traffic/RoadFixture.h"
#include "traffic/SimpleTraffic.h"
#include "traffic/TrafficSystem.h"
#include "traffic/TrafficWaypoint.h"

namespace bly {
namespace {

class TrafficSystemTest : public GameTest {
protected:
    /// A two-way road 400 m north with nodes every 10 m, the player on its first northbound node.
    /// `shape` changes the road before it is built.
    void Build(int pool, const std::string& settings = "", const std::function<void()>& shape = {}) {
        _north = _road.Lane({{2, 0, 0}, {2, 0, 400}}, 10);
        _south = _road.Lane({{-2, 0, 400}, {-2, 0, 0}}, 10);
        for (size_t i = 0; i < _north.size(); ++i) {
            _road.Nodes[_north[i]].Opposite = _south[_south.size() - 1 - i];
            _road.Nodes[_south[_south.size() - 1 - i]].Opposite = _north[i];
        }
        if (shape) shape();
        std::string cars, names;
        for (int i = 0; i < pool; ++i) {
            cars += (i ? ", " : "") + SimpleCarJson(fmt::format("Car{}", i));
            names += fmt::format("{}\"Car{}\"", i ? ", " : "", i);
        }
        _roadObject = &Spawn(_road.Json());
        SceneObject& player = CreateObject("Player");
        _player = &player.Add<FixturePlayer>();
        _player->At = &Node(_north[0]);
        player.SetPosition(Node(_north[0]).Object().Position());
        _system = Spawn(R"({"name": "Traffic", "components": [{"type": "TrafficSystem", "Vehicles": [)" + names + "]" +
                        settings + R"(}], "children": [)" + cars + "]}")
                      .Get<TrafficSystem>();
    }
    TrafficWaypoint& Node(int id) const { return *_roadObject->Find(_road.Nodes[id].Name)->Get<TrafficWaypoint>(); }
    std::vector<std::string> CandidateNames() const {
        std::vector<std::string> names;
        for (const Ref<TrafficWaypoint>& c : _system->Candidates()) names.push_back(c->Object().Name);
        return names;
    }

    RoadFixture _road;
    std::vector<int> _north, _south;
    SceneObject* _roadObject = nullptr;
    FixturePlayer* _player = nullptr;
    TrafficSystem* _system = nullptr;
};

TEST_F(TrafficSystemTest, SpawnsOneCarATickPastTheSpawnDistanceOnBothSides) {
    Build(8, R"(, "VehicleLimit": 5, "RemoveDistance": 500, "RemoveOtherDirection": -500)");
    EXPECT_EQ(_system->AvailableCount(), 8);
    EXPECT_EQ(_system->RunningCount(), 0);
    EXPECT_FALSE(_system->IsTicking()) << "no AutoStart";
    _system->SpawnTick();
    EXPECT_EQ(_system->RunningCount(), 1);
    EXPECT_TRUE(_system->IsTicking());
    // The first node past 50 m of path, n6 at 60 m, and the node across the road; one of them was used.
    EXPECT_NEAR(_system->Running().front()->Position().z, 60, .1f);
    EXPECT_EQ(CandidateNames().size(), 1u) << "the other candidate is left";
    int most = 0;
    for (int tick = 0; tick < 12; ++tick) {
        _system->SpawnTick();
        most = std::max(most, _system->RunningCount());
        if (_system->RunningCount() == 5) {
            _system->SpawnTick();
            EXPECT_TRUE(_system->Candidates().empty()) << "no free slot, no search";
        }
        RunSeconds(2.5f);
    }
    EXPECT_EQ(most, 5) << "never above the limit";
}

TEST_F(TrafficSystemTest, ClosedOrTaggedPlayerNodesSpawnNothing) {
    _road.Lane({{10, 0, 0}, {10, 0, 5}}, 5);
    Build(4);
    for (const char* how : {"limit", "tag"}) {
        TrafficWaypoint& at = Node(_north[0]);
        if (std::string(how) == "limit")
            at.SpeedLimit = -1;
        else
            at.SpeedLimit = 50, at.Object().Tag = "NoTraffic";
        _system->SpawnTick();
        EXPECT_EQ(_system->RunningCount(), 0) << how;
        EXPECT_TRUE(_system->Candidates().empty()) << how;
    }
}

TEST_F(TrafficSystemTest, UnsafeCandidatesAreDroppedAndTheVetoIsAsked) {
    Build(4);
    int asked = 0;
    _system->SetCustomSafeCheck([&](const TrafficWaypoint&) { return ++asked, false; });
    _system->SpawnTick();
    EXPECT_GT(asked, 0);
    EXPECT_EQ(_system->RunningCount(), 0) << "every candidate refused";
    _system->SetCustomSafeCheck({});
    _system->SpawnTick();
    EXPECT_EQ(_system->RunningCount(), 1);
    // The new car stands on one candidate and 4 m from the other: nothing spawns until it has moved on.
    RunFrames(1);
    _system->SpawnTick();
    EXPECT_EQ(_system->RunningCount(), 1);
    RunSeconds(4);
    _system->SpawnTick();
    EXPECT_EQ(_system->RunningCount(), 2);
}

TEST_F(TrafficSystemTest, NoCarIsSetDownOnAGiveWayLine) {
    Build(4);
    // Both candidates, the first node past 50 m and the one across the road, give way to cars coming up to another.
    for (TrafficWaypoint* line : {&Node(_north[6]), &Node(_south[_south.size() - 7])})
        line->AdditionalPriorities.emplace_back(&Node(_north[20]));
    _system->SpawnTick();
    EXPECT_EQ(_system->RunningCount(), 0);
    Node(_north[6]).AdditionalPriorities.clear();
    _system->SpawnTick();
    ASSERT_EQ(_system->RunningCount(), 1);
    EXPECT_NEAR(_system->Running().front()->Position().z, 60, .1f) << "on the lane that does not give way";
    EXPECT_GT(_system->Running().front()->Position().x, 0);
}

TEST_F(TrafficSystemTest, ShortOfAJunctionWithNoSpawnPointsAheadCarsComeFromBehind) {
    // The player 100 m up the road, 20 m short of a fork.
    std::vector<int> turn;
    Build(4, "", [&] {
        turn = _road.Lane({{6, 0, 128}, {30, 0, 150}}, 10);
        _road.Link(_north[12], turn.front());
    });
    _player->At = &Node(_north[10]);
    _player->Object().SetPosition(Node(_north[10]).Object().Position());
    // Where the road ahead has spawn points, refused now, nothing is set down behind instead.
    _system->SetCustomSafeCheck([](const TrafficWaypoint& node) { return node.Object().Position().z < 100; });
    _system->SpawnTick();
    EXPECT_EQ(_system->RunningCount(), 0) << "with spawn points ahead";
    _system->SetCustomSafeCheck({});

    // The fork's lanes out are junction insides: the road ahead has no spawn point.
    for (int inside : {_north[13], turn.front()}) Node(inside).Object().Tag = "NoTruckSpawn";
    // Set down 60 m back, coming up behind the player in its lane or going away in the other, a tick apart.
    for (int count = 1; count <= 2; ++count) {
        _system->SpawnTick();
        ASSERT_EQ(_system->RunningCount(), count);
        const SceneObject& car = *_system->Running().back();
        EXPECT_NEAR(car.Position().z, 40, 1.5f);
        EXPECT_NEAR(car.Forward().z, car.Position().x > 0 ? 1 : -1, .01f) << "along its lane";
        RunSeconds(5);
    }
}

TEST_F(TrafficSystemTest, SuspendResumeClearAndReleasingACell) {
    Build(6, R"(, "VehicleLimit": 6, "TickInterval": 1)");
    _system->Resume();
    _system->Resume();
    RunSeconds(1.5f);
    EXPECT_EQ(_system->RunningCount(), 1) << "one pending tick";
    RunSeconds(8);
    ASSERT_GE(_system->RunningCount(), 2);
    const int running = _system->RunningCount();
    _system->Suspend();
    EXPECT_FALSE(_system->IsTicking());
    RunSeconds(3);
    EXPECT_EQ(_system->RunningCount(), running);
    for (const Ref<SceneObject>& car : _system->Running()) EXPECT_FALSE(car->Get<SimpleTraffic>()->IsEnabled());
    _system->Resume();
    RunSeconds(1.5f);
    for (const Ref<SceneObject>& car : _system->Running()) EXPECT_TRUE(car->Get<SimpleTraffic>()->IsEnabled());

    // Cars heading into the road's branch go; a car elsewhere would stay.
    _system->ReleaseCell(*_roadObject);
    EXPECT_EQ(_system->RunningCount(), 0);
    for (int id : _north) EXPECT_EQ(Node(id).GetSimpleVehicleCount(), 0);
    for (int id : _south) EXPECT_EQ(Node(id).GetSimpleVehicleCount(), 0);
    RunSeconds(3);
    ASSERT_GT(_system->RunningCount(), 0);
    _system->ReleaseCell(*_player->PlayerVehicle());
    EXPECT_GT(_system->RunningCount(), 0) << "nothing heads into the player";
    _system->Clear();
    EXPECT_EQ(_system->RunningCount(), 0);
    EXPECT_EQ(_system->AvailableCount(), 6);
}

TEST_F(TrafficSystemTest, FarAndDepartedCarsGoBackOneAtATime) {
    Build(4, R"(, "VehicleLimit": 4, "TickInterval": 100)");
    for (int i = 0; i < 3; ++i) _system->SpawnTick(), RunSeconds(3);
    ASSERT_GE(_system->RunningCount(), 2);
    const int running = _system->RunningCount();
    _player->Object().SetPosition({0, 0, -300});
    RunSeconds(.3f);
    EXPECT_EQ(_system->RunningCount(), running - 1) << "one a sweep";
    RunSeconds(1.1f);
    EXPECT_EQ(_system->RunningCount(), 0);
}

}  // namespace
}  // namespace bly

namespace bly {
namespace {

TEST_F(TrafficSystemTest, WithTheTrafficSwitchedOffThereIsNoSpawner) {
    LocalPlayer::Instance().Traffic = false;
    Build(2, R"(, "AutoStart": true)");
    const Ref<SceneObject> traffic(&_system->Object());
    RunFrames(2);
    EXPECT_EQ(TrafficSystem::Instance(), nullptr) << "callers find none";
    EXPECT_FALSE(traffic) << "the spawner and its cars are gone";
    LocalPlayer::Instance().Traffic = true;
}

}  // namespace
}  // namespace bly
