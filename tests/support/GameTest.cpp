/*
 * Gives a test a running game over two temporary folders, one for its data and one laid over the
 * built assets. The constructor makes the folders and then calls Restart, which ends the old game
 * before it builds the next, so the two never hold the data folder together. Ending a game also
 * checks the count of logged errors, so that check happens at a restart as well as at the end of
 * the test.
 */
#include "support/GameTest.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/scene/Template.h"

namespace bly {
namespace {

std::filesystem::path MakeTemporaryFolder(const char* kind) {
    // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / fmt::format("bly-test-{}-XXXXXX", kind)).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    return pattern;
}

}  // namespace

GameTest::GameTest() : _dataDir(MakeTemporaryFolder("data")), _overlayDir(MakeTemporaryFolder("assets")) {
    Restart();
}

GameTest::~GameTest() {
    End();
    std::error_code ignored;
    std::filesystem::remove_all(_dataDir, ignored);
    std::filesystem::remove_all(_overlayDir, ignored);
}

void GameTest::End() {
    if (!_game) return;
    const int errors = Log::ErrorCount();
    _game.reset();
    EXPECT_EQ(errors, 0) << "error lines were logged that no Log::Capture took";
}

void GameTest::Restart() {
    End();
    GameOptions options;
    options.Mode = DisplayMode::OnDemand;
    options.Runtime.AssetsDir = BLY_BUILT_ASSETS;
    options.Runtime.AssetOverlay = _overlayDir;
    options.Runtime.DataDir = _dataDir;
    options.Runtime.TimeSource = std::make_unique<VirtualClock>();
    _game = std::make_unique<Game>(std::move(options));
}

void GameTest::RunFrames(int count) {
    for (int i = 0; i < count; ++i) _game->Frame();
}

void GameTest::RunSeconds(float seconds) {
    // At 30 frames a second, 0.5 gives 15 frames; the lower bound makes 0.01, which rounds to
    // none, still run one.
    RunFrames(std::max(1, static_cast<int>(std::lround(seconds * 30))));
}

SceneObject& GameTest::Spawn(const std::string& json) {
    const std::optional<Json> document = ParseJson(json);
    if (!document) throw std::invalid_argument("not JSON: " + json);
    const std::shared_ptr<Template> original = Template::FromJson(*document, "test object");
    return Instantiate(original->Root());
}

void GameTest::WriteAsset(const std::string& file, const std::string& contents) {
    const std::filesystem::path path = _overlayDir / file;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
}

}  // namespace bly
