/*
 * Runs a seeded town full of traffic frame by frame and judges it by the figures a TrafficWatch
 * gathers. Run builds the scene, then in each frame moves the player, advances the game and lets
 * the watch look, in that order, so the watch sees where everything ended up. The short test
 * demands no faults at all, while the long one repeats the run over several seeds and checks the
 * kinds of fault one by one.
 */
#include <fmt/format.h>

#include <algorithm>

#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"
#include "support/GameTest.h"
#include "traffic/SimpleTraffic.h"
#include "traffic/TestTown.h"
#include "traffic/TrafficLogic.h"
#include "traffic/TrafficSystem.h"
#include "traffic/TrafficWatch.h"
#include "traffic/TrafficWaypoint.h"

namespace bly {
namespace {

/// The whole traffic of the test town, simple and physics cars together, with the player driving round the ring.
/// It counts what a player must never see: a car off the road, over a red line, standing for a minute though
/// nothing of the player's holds it up, and a pooled car still registered on a node.
class TrafficRun : public GameTest {
protected:
    static constexpr int SimpleCars = 10, PhysicsCars = 4;
    static constexpr float PlayerSpeed = 9;  ///< m/s
    static constexpr float WarmUp = 20;      ///< s before the count of running cars is taken

    struct Figures : TrafficWatch::Figures {
        double MeanAfterWarmUp = 0;  ///< Cars running once the streets have filled.
    };

    Figures Run(uint64_t seed, float minutes) {
        Build(seed);
        // Thirty frames to the second: 3 minutes give 3 * 60 * 30 = 5400 frames. The time step
        // given to Look and the one in DrivePlayer use the same rate, so all three must change
        // together.
        const int frames = static_cast<int>(minutes * 60 * 30);
        TrafficWatch watch;
        TrafficWatch::Figures early;
        for (int frame = 0; frame < frames; ++frame) {
            DrivePlayer();
            RunFrames(1);
            watch.Look(*_system, _player, false, 1 / 30.f);
            // A copy of the running totals at frame 600, to be subtracted later so that the
            // filling of the streets does not lower the mean.
            if (frame == static_cast<int>(WarmUp * 30)) early = watch.Seen();
        }
        Figures f{watch.Seen()};
        // Car-seconds divided by seconds: 1280 car-seconds over 160 s would be a mean of 8. The
        // lower bound on the divisor avoids dividing by zero when no time was watched after the
        // snapshot.
        f.MeanAfterWarmUp =
            (f.RunningSeconds - early.RunningSeconds) / std::max(f.WatchedSeconds - early.WatchedSeconds, 1e-9);
        return f;
    }

    static std::string Join(const std::vector<std::string>& lines) {
        std::string all;
        for (const std::string& line : lines) all += line + "\n";
        return all;
    }

private:
    void Build(uint64_t seed) {
        // Seeded before anything is spawned, so that setting up the scene draws from the seeded
        // sequence too.
        Random() = RandomSource(seed);
        _road = &Spawn(_town.Json());
        std::string cars, names;
        // The pool holds 14 cars while VehicleLimit is 10, so some are always left waiting. The
        // names listed under "Vehicles" must match those of the children.
        for (int i = 0; i < SimpleCars + PhysicsCars; ++i) {
            const std::string name = fmt::format("Car{}", i);
            cars += (i ? ", " : "") + (i < SimpleCars ? SimpleCarJson(name) : PhysicsCarJson(name));
            names += fmt::format("{}\"{}\"", i ? ", " : "", name);
        }
        _player = &Spawn(R"({"name": "Player", "layer": 8, "components": [{"type": "Rigidbody", "IsKinematic": true},
                                 {"type": "BoxCollider", "Size": [2, 2, 5]}]})");
        _link = &_player->Add<FixturePlayer>();
        _at = _town.Clockwise[3];
        _player->SetPose(Node(_at).Object().Position() + Vec3{0, 1, 0}, Node(_at).Object().Rotation());
        // The player's node is set before the traffic system exists, because AutoStart lets it
        // begin without a further call.
        _link->At = &Node(_at);
        _system = Spawn(fmt::format(R"({{"name": "Traffic", "components": [{{"type": "TrafficSystem", "AutoStart": true,
                            "VehicleLimit": 10, "TickInterval": 1, "Ground": {}, "Vehicles": [)",
                                    1u << GroundLayer) +
                        names + "]}], \"children\": [" + cars + "]}")
                      .Get<TrafficSystem>();
    }
    TrafficWaypoint& Node(int id) const { return *_road->Find(_town.Road.Nodes[id].Name)->Get<TrafficWaypoint>(); }

    /// Follows the clockwise lane, stopping for red nodes and for anything close in front.
    void DrivePlayer() {
        const float dt = 1 / 30.f;
        TrafficWaypoint& next = *Node(_at).Destinations.front();
        const Vec3 target = next.Object().Position() + Vec3{0, 1, 0};
        const Vec3 from = _player->Position();
        const Vec3 ahead = Normalized(Flat(target - from));
        // A red node holds the player only within 5 m of it; farther off it keeps driving towards
        // the line.
        bool blocked = next.Stop() && Distance(from, target) < 5;
        for (const Ref<SceneObject>& car : _system->Running())
            if (car) {
                const Vec3 offset = Flat(car->Position() - from);
                // The offset is split into a part along the heading and a part across it. A car 6
                // m ahead and 2 m to the side blocks the player; one 3 m to the side, or behind,
                // does not.
                blocked |= Dot(offset, ahead) > 0 && Dot(offset, ahead) < 9 &&
                           Length(offset - ahead * Dot(offset, ahead)) < 2.5f;
            }
        if (blocked) return;
        const float step = PlayerSpeed * dt;
        // One step is 9 / 30 = .3 m. Within that distance the player is put exactly on the node,
        // so it cannot overshoot and turn back.
        if (Distance(from, target) <= step) {
            // Turns the node reached back into its index by name, which needs the names in the
            // road to be unique.
            _at = static_cast<int>(
                std::find_if(_town.Road.Nodes.begin(), _town.Road.Nodes.end(),
                             [&](const RoadFixture::Node& n) { return n.Name == next.Object().Name; }) -
                _town.Road.Nodes.begin());
            // Has to move along with _at, as this is the node the player link reports.
            _link->At = &next;
            _player->SetPose(target, next.Object().Rotation());
            return;
        }
        _player->SetPose(from + ahead * step, LookRotation(ahead));
    }

    TestTown _town;
    SceneObject* _road = nullptr;
    SceneObject* _player = nullptr;
    FixturePlayer* _link = nullptr;
    TrafficSystem* _system = nullptr;
    // Index in _town.Road.Nodes of the last node the player reached; it is driving towards that
    // node's first destination.
    int _at = 0;
};

TEST_F(TrafficRun, ThreeMinutesOfMixedTrafficKeepTheRules) {
    const Figures f = Run(7, 3);
    EXPECT_EQ(f.Faults(), 0) << Join(f.Log);
    EXPECT_LT(f.WorstOffset, TrafficWatch::OffRoad);
    EXPECT_GT(f.MeanAfterWarmUp, 6) << "the streets look alive";
}

/// The long run, for several seeds: about ten seconds each, so not in every build.
class LongTrafficRun : public TrafficRun, public testing::WithParamInterface<uint64_t> {};

// GoogleTest skips names starting with DISABLED_ unless told to run disabled tests as well. Each
// seed covers 20 * 60 * 30 = 36000 frames.
TEST_P(LongTrafficRun, DISABLED_TwentyMinutesOfMixedTrafficKeepTheRules) {
    const Figures f = Run(GetParam(), 20);
    EXPECT_EQ(f.OffRoad, 0) << Join(f.Log);
    EXPECT_EQ(f.RedRuns, 0) << Join(f.Log);
    EXPECT_EQ(f.LongStands, 0) << Join(f.Log);
    EXPECT_EQ(f.KeptInPool, 0) << Join(f.Log);
    EXPECT_GT(f.MeanAfterWarmUp, 6);
    // Printed for reading only: the offsets and late stops have no limit in this test. The cast
    // matches %llu, as uint64_t is a different type on some platforms.
    std::printf(
        "seed %llu: %.1f cars running on average, worst %.2f m off the lanes (simple %.2f, p95 %.2f; physics %.2f, "
        "p95 %.2f), %d went on as the light turned red\n",
        static_cast<unsigned long long>(GetParam()), f.MeanAfterWarmUp, f.WorstOffset, f.Simple.Worst,
        f.Simple.Within(.95f), f.Physical.Worst, f.Physical.Within(.95f), f.LateStops);
}

INSTANTIATE_TEST_SUITE_P(Seeds, LongTrafficRun, testing::Values(1, 2, 3, 4, 5));

}  // namespace
}  // namespace bly
