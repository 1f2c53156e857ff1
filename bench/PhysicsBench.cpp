// One physics step of 30 dynamic boxes among 2,000 static ones, as a town block with traffic would have, and the four
// wheel rays a car casts in a step. The goal is about 0.2 ms a step.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <random>

#include "platform/core/Clock.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PrimitiveColliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Scene.h"

namespace bly {
namespace {

constexpr int StaticBoxes = 2000;
constexpr int DynamicBoxes = 30;

/// A runtime with a ground, a grid of static boxes and dynamic boxes falling and sliding among them.
class Town {
public:
    Town() : _folder(std::filesystem::temp_directory_path() / ("bly-physics-bench-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(_folder / "assets");
        _runtime = std::make_unique<Runtime>(
            RuntimeOptions{_folder / "assets", _folder / "data", std::make_unique<VirtualClock>(), 1});
        SceneObject& ground = CreateObject("Ground");
        ground.SetPosition({0, -.5f, 0});
        ground.Add<BoxCollider>().SetSize({500, 1, 500});
        std::mt19937 random(7);
        std::uniform_real_distribution<float> spread(-200, 200);
        for (int i = 0; i < StaticBoxes; ++i) {
            SceneObject& box = CreateObject("Static");
            box.SetPosition({spread(random), 1, spread(random)});
            box.Add<BoxCollider>().SetSize({2, 2, 2});
        }
        for (int i = 0; i < DynamicBoxes; ++i) {
            SceneObject& car = CreateObject("Car");
            car.SetPosition({static_cast<float>(i % 6) * 8 - 20, 1.5f, static_cast<float>(i / 6) * 8 - 20});
            car.Add<BoxCollider>().SetSize({1.8f, 1.4f, 4.2f});
            Rigidbody& body = car.Add<Rigidbody>();
            body.SetMass(1200);
            _cars.push_back(&body);
        }
        _physics = &Shared<Physics>();
    }
    ~Town() {
        _runtime.reset();
        std::filesystem::remove_all(_folder);
    }

    /// Keeps the cars awake and moving, as driven cars are.
    void Drive() {
        for (Rigidbody* car : _cars) car->AddForce({0, 0, 3000});
    }
    void Step() { _physics->OnSimulate(); }
    int WheelRays() {
        int hits = 0;
        const Vec3 at = _cars.front()->Position();
        for (const Vec3& corner :
             {Vec3{-.8f, 0, 1.5f}, Vec3{.8f, 0, 1.5f}, Vec3{-.8f, 0, -1.5f}, Vec3{.8f, 0, -1.5f}}) {
            RaycastHit hit;
            hits += _physics->Raycast({at + corner, -Axis::Up}, hit, 1.5f, AllLayers, TriggerQuery::Ignore);
        }
        return hits;
    }

private:
    std::filesystem::path _folder;
    std::unique_ptr<Runtime> _runtime;
    std::vector<Rigidbody*> _cars;
    Physics* _physics = nullptr;
};

void StepAmongStaticBoxes(benchmark::State& state) {
    Town town;
    for (int i = 0; i < 100; ++i) town.Step();  // Settle on the ground.
    for (auto _ : state) {
        town.Drive();
        town.Step();
    }
}
BENCHMARK(StepAmongStaticBoxes)->Unit(benchmark::kMicrosecond);

void FourWheelRays(benchmark::State& state) {
    Town town;
    town.Step();
    int hits = 0;
    for (auto _ : state) benchmark::DoNotOptimize(hits += town.WheelRays());
}
BENCHMARK(FourWheelRays)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bly
