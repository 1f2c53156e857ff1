// The cost of the vehicle physics: one car's physics step, and ten cars', driving on flat ground.

#include <benchmark/benchmark.h>

#include "../tests/platform/car/CarRig.h"

namespace bly {
namespace {

void CarSteps(benchmark::State& state) {
    const int cars = static_cast<int>(state.range(0));
    carrig::World world;
    world.Ground();
    std::vector<HeldInputCar*> fleet;
    for (int i = 0; i < cars; ++i) {
        // Each on its own circle, so that none runs off the ground however long the measurement takes.
        HeldInputCar& car = world.Car({i * 36.f - 170, .3f, 100});
        car.Held.Throttle = .5f;
        car.Held.Steer = .5f + .1f * static_cast<float>(i % 3);
        fleet.push_back(&car);
    }
    world.Seconds(2);
    for (auto _ : state) world.Steps(1);
    state.SetLabel(fmt::format("{} car(s), one 0.02 s step with the physics world", cars));
}
BENCHMARK(CarSteps)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

/// The same world without the cars: what the rest of the step costs, to subtract.
void EmptySteps(benchmark::State& state) {
    carrig::World world;
    world.Ground();
    for (auto _ : state) world.Steps(1);
}
BENCHMARK(EmptySteps)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bly
