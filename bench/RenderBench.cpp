// A street of about 60,000 lit, fogged, textured triangles with the sun's shadows and a HUD, at 1280x720 on
// whatever GL there is (software on the build machine). The goal is 12 ms a frame or less.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <filesystem>

#include "../tests/platform/render/StreetScene.h"
#include "platform/core/Files.h"
#include "platform/core/Shared.h"
#include "platform/render/Canvas.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Window.h"

namespace bly {
namespace {

/// The built assets sit beside the executable.
std::filesystem::path AssetsDir() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "assets";
}

void StreetAtDusk(benchmark::State& state) {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    SharedStore store;
    SharedStore::Install(std::make_unique<AssetFolder>(AssetsDir()));
    Shared<WindowOptions>().Mode = DisplayMode::Offscreen;
    Shared<WindowOptions>().Size = {1280, 720};
    Window& window = Shared<Window>();
    SceneRenderer renderer;
    renderer.WarmUp();
    Canvas canvas;
    test::StreetScene street = test::BuildStreet(test::TimeOfDay::Dusk, 2);
    TextStyle hud;
    hud.Size = 28;
    hud.Outline = 2;
    FrameStats stats;
    for (auto _ : state) {
        stats = renderer.Draw(street.View, street.Items, street.Lights, street.Env, window.Screen());
        canvas.DrawQuad({20, 20, 300, 80}, Color::FromRgb(0x0B1A2A, .7f));
        canvas.DrawText("速度 [FFD040]48[-] km/h", {30, 30, 280, 60}, hud);
        canvas.Flush(window.Screen(), renderer.Shaders());
        glFinish();
    }
    state.counters["triangles"] = static_cast<double>(stats.Triangles);
    state.counters["shadow_triangles"] = static_cast<double>(stats.ShadowTriangles);
    state.counters["draws"] = stats.DrawCalls;
}
BENCHMARK(StreetAtDusk)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
}  // namespace bly
