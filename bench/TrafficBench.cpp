// What the traffic and the street pedestrians add to a frame's simulation (no drawing): the drive's pool of traffic
// (ten cars running, three of them on the vehicle physics) spawned by the spawner on a ring road of two lanes, and
// the town's twelve street figures all walking the pavements in sight, each animated, moved by its walk on its
// capsule and checked for being held up.
// The four variants are the ring with neither, with the cars, with the people and with both; the goal is that both
// together add under 0.4 ms to the bare frame. On the shared build machine the medians of three runs were (µs a
// frame): bare 3.5, cars 196, walkers 159, both 381. Most of the cars' time is ray casts (the simple cars' ground snap,
// the physics cars' wheels, at two sub-steps a step), most of the walkers' their capsules' sweeps; a living figure's
// ragdoll bodies are out of the physics, or they alone would cost a millisecond.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <malloc.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <random>

#include "app/Game.h"
#include "platform/core/Clock.h"
#include "platform/core/Json.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Template.h"
#include "traffic/NPCMovement.h"
#include "traffic/NPCMovementTarget.h"
#include "traffic/PlayerVehicleLink.h"
#include "traffic/TrafficSystem.h"
#include "traffic/TrafficWaypoint.h"

namespace bly {
namespace {

constexpr float RingRadius = 70;  ///< m, to the road's centre line
constexpr int Nodes = 56;         ///< a lane
constexpr int Walkers = 12;

std::filesystem::path AssetsDir() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "assets";
}

/// The player's vehicle, standing by the road, as the traffic sees it.
class BenchPlayer : public Component, public PlayerVehicleLink {
public:
    Ref<TrafficWaypoint> At;
    SceneObject* PlayerVehicle() const override { return &Object(); }
    TrafficWaypoint* PlayerWaypoint() const override { return At.Get(); }
    bool NeedFreeRoad() const override { return false; }

protected:
    void OnCreate() override { Current<PlayerVehicleLink>() = Ref<PlayerVehicleLink>(this, Life()); }
};

SceneObject& Spawn(const std::string& json) {
    const std::shared_ptr<Template> original = Template::FromJson(*ParseJson(json), "bench object");
    return Instantiate(original->Root());
}

Vec3 OnRing(float radius, float angle) {
    return {std::sin(angle) * radius, 0, std::cos(angle) * radius};
}

/// Two lanes round the ring, one each way, each node a trigger.
std::string RingJson() {
    std::string children = R"({"name": "Ground", "layer": 12, "position": [0, -0.5, 0],)"
                           R"( "components": [{"type": "BoxCollider", "Size": [400, 1, 400]}]})";
    for (int lane = 0; lane < 2; ++lane)
        for (int i = 0; i < Nodes; ++i) {
            const float step = 2 * Pi / Nodes;
            const float a = lane == 0 ? i * step : -i * step;
            const Vec3 at = OnRing(RingRadius + (lane == 0 ? 1.75f : -1.75f), a);
            const float yaw = (lane == 0 ? a + Pi / 2 : a - Pi / 2) * RadToDeg;
            children += fmt::format(
                R"(, {{"name": "L{}N{}", "position": [{:.3f}, 0, {:.3f}], "rotation": [0, {:.3f}, 0], "components": [)"
                R"({{"type": "BoxCollider", "IsTrigger": true, "Size": [3, 3, 1], "Center": [0, 1, 0]}}, )"
                R"({{"type": "TrafficWaypoint", "Destinations": ["../L{}N{}"], "Opposite": "../L{}N{}"}}]}})",
                lane, i, at.x, at.z, yaw, lane, (i + 1) % Nodes, 1 - lane, (Nodes - i) % Nodes);
        }
    return R"({"name": "Ring", "children": [)" + children + "]}";
}

class TrafficFixture {
public:
    TrafficFixture(bool cars, bool people) {
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        std::random_device random;
        _data = std::filesystem::temp_directory_path() / ("bly-bench-" + std::to_string(random()));
        GameOptions options;
        options.Mode = DisplayMode::OnDemand;
        options.Runtime.AssetsDir = AssetsDir();
        options.Runtime.DataDir = _data;
        options.Runtime.TimeSource = std::make_unique<VirtualClock>();
        _game = std::make_unique<Game>(std::move(options));

        SceneObject& ring = Spawn(RingJson());
        SceneObject& player = CreateObject("Player");
        player.SetPosition(OnRing(RingRadius + 8, 0));
        player.Add<BenchPlayer>().At = ring.Find("L0N0")->Get<TrafficWaypoint>();
        if (cars) {
            const char* shapes[] = {"sedan", "hatch", "estate", "suv", "pickup", "minivan", "taxi"};
            std::string pool;
            for (int i = 0; i < 10; ++i)
                pool += fmt::format(R"({}{{"include": "traffic/car_{}{}", "name": "Car{}"}})", i ? ", " : "",
                                    shapes[i % 7], i % 3 == 1 ? "_physics" : "", i);
            std::string refs;
            for (int i = 0; i < 10; ++i) refs += fmt::format(R"({}"Car{}")", i ? ", " : "", i);
            Spawn(
                fmt::format(R"({{"name": "Traffic", "components": [{{"type": "TrafficSystem", "AutoStart": true, )"
                            R"("VehicleLimit": 10, "TickInterval": 1, "SpawnDistance": 30, "RemoveDistance": 400, )"
                            R"("RemoveOtherDirection": -1000, "Ground": 4096, "Vehicles": [{}]}}], "children": [{}]}})",
                            refs, pool));
        }
        if (people)
            for (int i = 0; i < Walkers; ++i) {
                // A loop of waypoints round the ring's outer pavement, each figure at its own place on it.
                std::vector<NPCMovementTarget*> loop;
                const float offset = 2 * Pi * i / Walkers;
                for (int k = 0; k < 12; ++k) {
                    const Vec3 at = OnRing(RingRadius + 6 + (i % 2), offset + k * .06f);
                    loop.push_back(Spawn(fmt::format(R"({{"name": "W{}_{}", "position": [{:.3f}, 0, {:.3f}], )"
                                                     R"("components": [{{"type": "ZoNPCTarget"}}]}})",
                                                     i, k, at.x, at.z))
                                       .Get<NPCMovementTarget>());
                }
                for (int k = 0; k < 12; ++k) loop[k]->NextTargets = {loop[(k + 1) % 12]};
                SceneObject& figure =
                    Spawn(fmt::format(R"({{"include": "traffic/pedestrian_{}", "name": "P{}"}})", i % 5, i));
                figure.SetPosition(loop[0]->Object().Position() + Vec3{0, .1f, 0});
                figure.SetActive(true);
                figure.Get<ZoNPCMovement>()->SetTarget(loop[1]);
            }
        // Past the spawner's first ticks: the pool is out on the road and the figures walk.
        for (int i = 0; i < 30 * 15; ++i) _game->Frame();
    }
    ~TrafficFixture() {
        _game.reset();
        std::error_code ignored;
        std::filesystem::remove_all(_data, ignored);
    }
    void Frame() { _game->Frame(); }
    int Running() const {
        const TrafficSystem* system = TrafficSystem::Instance();
        return system ? system->RunningCount() : 0;
    }

private:
    std::filesystem::path _data;
    std::unique_ptr<Game> _game;
};

void SimulationFrame(benchmark::State& state) {
    const bool cars = state.range(0) & 1, people = state.range(0) & 2;
    TrafficFixture world(cars, people);
    for (auto _ : state) world.Frame();
    state.SetLabel(fmt::format("{} cars running, {} walkers; one 1/30 s frame", world.Running(), people ? Walkers : 0));
}
BENCHMARK(SimulationFrame)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond)->MinTime(3);

}  // namespace
}  // namespace bly
