// From the moment the kernel started this process to the game's first frame finished: libraries loaded, the window
// and GL made, the first scene loaded and drawn, as `bly` starts. The goal is half a second. It is only honest as
// the first thing a process does, so scripts/bench.sh runs it in a process of its own, once.

#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "app/Game.h"
#include "app/Paths.h"
#include "platform/render/Gl.h"

namespace bly {
namespace {

std::filesystem::path AssetsDir() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "assets";
}

double BootSeconds() {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// When this process started, in seconds since boot (to the kernel's clock tick).
double ProcessStartSeconds() {
    std::ifstream file("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The fields after the command's closing bracket; the start time is the 22nd field of the line.
    std::istringstream rest(stat.substr(stat.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22 && rest >> field; ++i) {
    }
    return std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void StartToFirstFrame(benchmark::State& state) {
    const double started = ProcessStartSeconds();
    std::random_device random;
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("bly-bench-start-" + std::to_string(random()));
    for (auto _ : state) {
        TuneAllocator();
        GameOptions options;
        options.Mode = DisplayMode::Offscreen;
        options.Runtime.AssetsDir = AssetsDir();
        options.Runtime.DataDir = data;
        Game game(std::move(options));
        game.Start();
        game.Frame();
        glFinish();
        state.SetIterationTime(BootSeconds() - started);
    }
    std::filesystem::remove_all(data);
}
BENCHMARK(StartToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
}  // namespace bly
