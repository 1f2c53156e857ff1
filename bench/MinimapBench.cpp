// The minimap's start of a drive over the whole generated town: every tile drawn (a player's first drive, or a new
// version of the map), and every tile taken from the files of an earlier drive. The goals are 5 s and 0.2 s. Only
// the minimap draws here; in the drive the main camera draws beside it, behind the black fader.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "app/Game.h"
#include "platform/core/Clock.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Template.h"
#include "world/ZoManager.h"
#include "world/ZoMinimap.h"

namespace bly {
namespace {

constexpr int MaxFrames = 20000;

std::filesystem::path AssetsDir() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "assets";
}

std::filesystem::path FreshFolder() {
    std::random_device random;
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bly-bench-map-" + std::to_string(random()));
    std::filesystem::create_directories(folder);
    return folder;
}

/// One drive's minimap over the town, made in a game on `data`; the seconds until it is ready, and its counts.
struct MapRun {
    double Seconds = 0;
    int Frames = 0;
    int Tiles = 0;
    int Rendered = 0;
};

MapRun RunMinimap(const std::filesystem::path& data) {
    GameOptions options;
    options.Mode = DisplayMode::OnDemand;
    options.Runtime.AssetsDir = AssetsDir();
    options.Runtime.DataDir = data;
    options.Runtime.TimeSource = std::make_unique<VirtualClock>();
    Game game(std::move(options));
    SceneObject& world = Instantiate(LoadTemplate("town/manager"));
    if (!world.Get<ZoManager>()->LoadWorld("Assets/Maps/town.zo")) throw std::runtime_error("the town does not load");
    ZoMinimap& minimap = *Instantiate(LoadTemplate("minimap/minimap")).Get<ZoMinimap>();
    MapRun run;
    const auto start = std::chrono::steady_clock::now();
    while (!minimap.IsReady() && run.Frames < MaxFrames) {
        game.Frame();
        ++run.Frames;
    }
    run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!minimap.IsReady()) throw std::runtime_error("the minimap did not finish");
    run.Tiles = static_cast<int>(minimap.Tiles().size());
    run.Rendered = minimap.RenderedTiles();
    return run;
}

void Report(benchmark::State& state, const MapRun& run) {
    state.SetIterationTime(run.Seconds);
    state.counters["seconds"] = run.Seconds;
    state.counters["frames"] = run.Frames;
    state.counters["tiles"] = run.Tiles;
    state.counters["drawn_tiles"] = run.Rendered;
    // Software drawing shares the processors with whatever else runs: the figure means little without the load.
    if (double load = 0; getloadavg(&load, 1) == 1) state.counters["load"] = load;
}

void MinimapFirstDrive(benchmark::State& state) {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    for (auto _ : state) {
        const std::filesystem::path data = FreshFolder();
        Report(state, RunMinimap(data));
        std::filesystem::remove_all(data);
    }
}
BENCHMARK(MinimapFirstDrive)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

void MinimapFromCache(benchmark::State& state) {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    const std::filesystem::path data = FreshFolder();
    RunMinimap(data);  // an earlier drive leaves the tiles
    for (auto _ : state) Report(state, RunMinimap(data));
    std::filesystem::remove_all(data);
}
BENCHMARK(MinimapFromCache)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
}  // namespace bly
