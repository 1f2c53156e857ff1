#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <set>

#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"
#include "support/GameTest.h"
#include "traffic/SimpleTraffic.h"
#include "traffic/TestTown.h"
#include "traffic/TrafficLogic.h"
#include "traffic/TrafficSystem.h"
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
    static constexpr float OffRoad = 1.5f;   ///< m from the nearest lane
    static constexpr float LongStand = 60;   ///< s
    static constexpr float WarmUp = 20;      ///< s before the count of running cars is taken
    static constexpr float HardBraking = 4;  ///< m/s² a car can be asked to stop with at a light

    struct Figures {
        int OffRoad = 0, RedRuns = 0, LongStands = 0, KeptInPool = 0;
        /// Cars that were too close to stop when their light turned red, and went on: no fault.
        int LateStops = 0;
        float WorstOffset = 0;
        double MeanRunning = 0;
        std::string Log;  ///< The first few faults, for the failure message.
    };

    Figures Run(uint64_t seed, float minutes) {
        Build(seed);
        const int frames = static_cast<int>(minutes * 60 * 30);
        std::map<const TrafficCar*, float> standing;
        std::map<const TrafficCar*, const TrafficWaypoint*> heading;
        std::vector<bool> redBefore(_town.SignalNodes.size());
        std::set<const TrafficCar*> committed;  ///< Too near the line when their light turned red.
        Figures f;
        const auto note = [&](int& count, const std::string& what) {
            if (count++ < 4) f.Log += what + "\n";
        };
        double runningSum = 0;
        for (int frame = 0; frame < frames; ++frame) {
            for (size_t i = 0; i < _town.SignalNodes.size(); ++i) redBefore[i] = Node(_town.SignalNodes[i]).Stop();
            DrivePlayer();
            RunFrames(1);
            const float now = static_cast<float>(frame) / 30;
            if (now >= WarmUp) runningSum += _system->RunningCount();
            for (const Ref<SceneObject>& car : _system->Vehicles)
                if (!car->IsActiveSelf()) {
                    heading.erase(car->Get<TrafficCar>());
                    standing.erase(car->Get<TrafficCar>());
                }
            for (const Ref<SceneObject>& ref : _system->Running()) {
                const TrafficCar& car = *ref->Get<TrafficCar>();
                const std::string& name = car.Object().Name;
                const bool held = IsHeldByPlayer(car, 0);
                const float offset = _town.Road.DistanceToRoad(car.Object().Position());
                f.WorstOffset = std::max(f.WorstOffset, held ? 0 : offset);
                if (offset > OffRoad && !held)
                    note(f.OffRoad, fmt::format("{} {:.1f} m off at {:.1f} s ({}), heading for {}, sees {}", name,
                                                offset, now, Describe(car.Object().Position()),
                                                car.Next() ? car.Next()->Object().Name : "-", Sight(car)));
                for (size_t i = 0; i < _town.SignalNodes.size(); ++i) {
                    const TrafficWaypoint& signal = Node(_town.SignalNodes[i]);
                    const float toLine = Distance(car.OriginPosition(), signal.Object().Position());
                    // The light turns red under a car that is nearer the line than it can stop in: it goes on.
                    if (car.Next() == &signal && !redBefore[i] && signal.Stop()) {
                        const float v = Length(Flat(car.Get<Rigidbody>()->Velocity()));
                        if (toLine < 1 + v * v / (2 * HardBraking)) committed.insert(&car);
                    }
                    if (heading[&car] == &signal && car.Next() != &signal && redBefore[i] && signal.Stop() &&
                        Distance(car.Object().Position(), signal.Object().Position()) < 8) {
                        if (committed.count(&car))
                            ++f.LateStops;
                        else
                            note(f.RedRuns,
                                 fmt::format("{} over the red {} at {:.1f} s", name, signal.Object().Name, now));
                    }
                }
                if (heading[&car] != car.Next()) committed.erase(&car);
                heading[&car] = car.Next();
                float& stood = standing[&car];
                // Across the ground: a simple car set on the road each step still falls for a step.
                stood = Length(Flat(car.Get<Rigidbody>()->Velocity())) < .1f && !held ? stood + 1 / 30.f : 0;
                if (stood > LongStand) {
                    note(f.LongStands, fmt::format("{} stood a minute at {:.1f} s by {} ({}), braking for {}, sees {}",
                                                   name, now, car.Next() ? car.Next()->Object().Name : "-",
                                                   Describe(car.Object().Position()), car.BrakeCause(), Sight(car)));
                    stood = 0;
                }
            }
            if (frame % 300 == 0)
                for (const Ref<SceneObject>& car : _system->Vehicles)
                    if (!car->IsActiveSelf())
                        for (size_t id = 0; id < _town.Road.Nodes.size(); ++id)
                            if (IsOn(*car, Node(static_cast<int>(id))))
                                note(f.KeptInPool,
                                     fmt::format("{} pooled but on {}", car->Name, _town.Road.Nodes[id].Name));
        }
        f.MeanRunning = runningSum / (frames - WarmUp * 30);
        return f;
    }

private:
    static std::string Describe(const Vec3& p) { return fmt::format("{:.1f}, {:.1f}", p.x, p.z); }
    static std::string Sight(const TrafficCar& car) {
        if (!car.SeesObstacle() || !car.LastHit().Collider) return "nothing";
        return fmt::format("{} at {:.1f} m", car.LastHit().Collider->Object().Name, car.LastHit().Distance);
    }

    void Build(uint64_t seed) {
        Random() = RandomSource(seed);
        _road = &Spawn(_town.Json());
        std::string cars, names;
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
        _link->At = &Node(_at);
        _system = Spawn(fmt::format(R"({{"name": "Traffic", "components": [{{"type": "TrafficSystem", "AutoStart": true,
                            "VehicleLimit": 10, "TickInterval": 1, "Ground": {}, "Vehicles": [)",
                                    1u << GroundLayer) +
                        names + "]}], \"children\": [" + cars + "]}")
                      .Get<TrafficSystem>();
    }
    TrafficWaypoint& Node(int id) const { return *_road->Find(_town.Road.Nodes[id].Name)->Get<TrafficWaypoint>(); }

    static bool IsOn(const SceneObject& car, const TrafficWaypoint& node) {
        for (const Ref<SimpleTraffic>& on : node.SimpleVehicles())
            if (on && &on->Object() == &car) return true;
        for (const Ref<TrafficLogic>& on : node.Vehicles())
            if (on && &on->Object() == &car) return true;
        return false;
    }

    /// Whether the player holds the car up: it queues behind the player, or behind a car that does, or gives way to
    /// one that does.
    bool IsHeldByPlayer(const TrafficCar& car, int depth) const {
        const Vec3 toPlayer = _player->Position() - car.Object().Position();
        if (Length(toPlayer) < 12 && Dot(toPlayer, car.Object().Forward()) > 0) return true;
        if (depth > 6) return false;
        const TrafficWaypoint* givesWayAt = car.BrakeCause() == 2   ? car.Next()
                                            : car.BrakeCause() == 3 ? car.Forward()
                                                                    : nullptr;
        if (givesWayAt)
            for (const TrafficWaypoint::Link& link : givesWayAt->AdditionalPriorities)
                if (const TrafficWaypoint* approach = link.Get()) {
                    for (const Ref<SimpleTraffic>& other : approach->SimpleVehicles())
                        if (other && other.Get() != &car && IsHeldByPlayer(*other, depth + 1)) return true;
                    for (const Ref<TrafficLogic>& other : approach->Vehicles())
                        if (other && other.Get() != &car && IsHeldByPlayer(*other, depth + 1)) return true;
                }
        if (!car.SeesObstacle() || !car.LastHit().Collider) return false;
        SceneObject* owner = TrafficCar::GetRigidbodyGameObject(car.LastHit().Collider->Object());
        if (owner == _player) return true;
        const TrafficCar* ahead = owner ? owner->Get<TrafficCar>() : nullptr;
        return ahead && ahead != &car && IsHeldByPlayer(*ahead, depth + 1);
    }

    /// Follows the clockwise lane, stopping for red nodes and for anything close in front.
    void DrivePlayer() {
        const float dt = 1 / 30.f;
        TrafficWaypoint& next = *Node(_at).Destinations.front();
        const Vec3 target = next.Object().Position() + Vec3{0, 1, 0};
        const Vec3 from = _player->Position();
        const Vec3 ahead = Normalized(Flat(target - from));
        bool blocked = next.Stop() && Distance(from, target) < 5;
        for (const Ref<SceneObject>& car : _system->Running())
            if (car) {
                const Vec3 offset = Flat(car->Position() - from);
                blocked |= Dot(offset, ahead) > 0 && Dot(offset, ahead) < 9 &&
                           Length(offset - ahead * Dot(offset, ahead)) < 2.5f;
            }
        if (blocked) return;
        const float step = PlayerSpeed * dt;
        if (Distance(from, target) <= step) {
            _at = static_cast<int>(
                std::find_if(_town.Road.Nodes.begin(), _town.Road.Nodes.end(),
                             [&](const RoadFixture::Node& n) { return n.Name == next.Object().Name; }) -
                _town.Road.Nodes.begin());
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
    int _at = 0;
};

TEST_F(TrafficRun, ThreeMinutesOfMixedTrafficKeepTheRules) {
    const Figures f = Run(7, 3);
    EXPECT_EQ(f.OffRoad + f.RedRuns + f.LongStands + f.KeptInPool, 0) << f.Log;
    EXPECT_LT(f.WorstOffset, OffRoad);
    EXPECT_GT(f.MeanRunning, 6) << "the streets look alive";
}

/// The long run, for several seeds: about ten seconds each, so not in every build.
class LongTrafficRun : public TrafficRun, public testing::WithParamInterface<uint64_t> {};

TEST_P(LongTrafficRun, DISABLED_TwentyMinutesOfMixedTrafficKeepTheRules) {
    const Figures f = Run(GetParam(), 20);
    EXPECT_EQ(f.OffRoad, 0) << f.Log;
    EXPECT_EQ(f.RedRuns, 0) << f.Log;
    EXPECT_EQ(f.LongStands, 0) << f.Log;
    EXPECT_EQ(f.KeptInPool, 0) << f.Log;
    EXPECT_GT(f.MeanRunning, 6);
    std::printf(
        "seed %llu: %.1f cars running on average, worst %.2f m off the lanes, %d went on as the light turned red\n",
        static_cast<unsigned long long>(GetParam()), f.MeanRunning, f.WorstOffset, f.LateStops);
}

INSTANTIATE_TEST_SUITE_P(Seeds, LongTrafficRun, testing::Values(1, 2, 3, 4, 5));

}  // namespace
}  // namespace bly
