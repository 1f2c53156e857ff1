// The cost of the frame loop itself: a scene of 5,000 live objects of which 500 have a per-frame hook.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "platform/core/Clock.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Scene.h"

namespace bly {
namespace {

constexpr int ObjectCount = 5000;
constexpr int UpdatingCount = 500;
constexpr int ChildrenPerRoot = 4;  ///< A shallow hierarchy, as a town's props have.

/// Turns its object a little each frame, so that the hook does what a real one does.
class Spinner : public Component {
public:
    void OnUpdate() override { Object().Rotate({0, 90 * Time().Delta, 0}); }
};

/// A hook that does next to nothing, to show what the loop itself costs.
class Counter : public Component {
public:
    void OnUpdate() override { benchmark::DoNotOptimize(++Count); }
    int Count = 0;
};

/// A component with no per-frame hook, which must cost nothing per frame.
class Prop : public Component {
public:
    float Weight = 1;
};

/// Sleeps in long waits, as timers of a real scene do.
class Sleeper : public Component {
public:
    Routine Nap() {
        for (;;) co_await WaitSeconds{60};
    }
    void OnStart() override {
        After(120, [] {});
        StartRoutine(Nap());
    }
};

class SceneFixture {
public:
    SceneFixture(int sleepers, bool spin) {
        std::random_device random;
        _folder = std::filesystem::temp_directory_path() / ("bly-bench-" + std::to_string(random()));
        std::filesystem::create_directories(_folder / "assets");
        Game = std::make_unique<Runtime>(
            RuntimeOptions{_folder / "assets", _folder / "data", std::make_unique<VirtualClock>(), 1});
        SceneObject* root = nullptr;
        for (int i = 0; i < ObjectCount; ++i) {
            if (i % (ChildrenPerRoot + 1) == 0) root = nullptr;
            SceneObject& object = CreateObject("Object" + std::to_string(i), root);
            if (!root) root = &object;
            object.Add<Prop>();
            if (i % (ObjectCount / UpdatingCount) == 0)
                spin ? (void)object.Add<Spinner>() : (void)object.Add<Counter>();
            if (i < sleepers) object.Add<Sleeper>();
        }
        for (int i = 0; i < 3; ++i) Game->Frame();
    }
    ~SceneFixture() {
        Game.reset();
        std::filesystem::remove_all(_folder);
    }

    std::unique_ptr<Runtime> Game;

private:
    std::filesystem::path _folder;
};

void Frame(benchmark::State& state) {
    SceneFixture fixture(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) fixture.Game->Frame();
    state.counters["objects"] = static_cast<double>(Shared<Scene>().ObjectCount());
}

// Arguments: how many objects also hold a pending timer and a routine waiting in seconds; whether the hooks turn
// their objects (1) or only count (0).
BENCHMARK(Frame)->Args({0, 1})->Args({200, 1})->Args({0, 0})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bly
