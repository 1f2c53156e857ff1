/*
 * Builds and tears down a throwaway runtime for scene tests, with one event log shared by all
 * probes. The constructor creates a temporary folder, gives the runtime its clock and registers
 * the probe components. Tests then write assets, run frames and drain the log.
 */
#include "SceneTest.h"

#include <fstream>
#include <random>

#include "platform/core/Assets.h"
#include "platform/scene/Template.h"

namespace bly {

std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

std::vector<std::string> TakeEvents() {
    return std::exchange(Events(), {});
}

void Probe::Describe(Schema& s) {
    s.Field("Number", &Probe::Number).Field("Target", &Probe::Target).Method("Ping", &Probe::Ping);
}

SceneTest::SceneTest() {
    std::random_device random;
    Folder = std::filesystem::temp_directory_path() / ("bly-scene-" + std::to_string(random()));
    std::filesystem::create_directories(Folder / "assets");
    auto clock = std::make_unique<VirtualClock>();
    // Taken before the move below empties `clock`.
    Clock = clock.get();
    Game = std::make_unique<Runtime>(RuntimeOptions{Folder / "assets", Folder / "data", std::move(clock), 1});
    Shared<ComponentRegistry>().Add<Probe, Ticker>();
    Events().clear();
}

SceneTest::~SceneTest() {
    // The runtime goes first, so that events noted while it shuts down are cleared too.
    Game.reset();
    std::filesystem::remove_all(Folder);
    Events().clear();
}

void SceneTest::RunFrames(int count) {
    for (int i = 0; i < count; ++i) Game->Frame();
}

void SceneTest::RunSeconds(float seconds) {
    // Rounds up to whole frames: at 30 a second, 0.15 s is 4.5 and runs 5. The 1e-6 keeps a
    // rounding error from adding one.
    RunFrames(static_cast<int>(std::ceil(seconds / Clock->FrameSeconds - 1e-6)));
}

void SceneTest::WriteAsset(const std::string& file, const std::string& contents) {
    const std::filesystem::path path = Folder / "assets" / file;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << contents;
}

std::string SceneTest::LoadError(const std::string& templateName) {
    try {
        LoadTemplate(templateName);
    } catch (const AssetError& error) {
        return error.what();
    }
    return {};
}

}  // namespace bly
