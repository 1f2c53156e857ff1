#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/Game.h"
#include "platform/scene/Scene.h"

namespace bly {

/// A fresh game with an empty scene, a virtual clock, a temporary data folder and the built assets. It draws only what
/// is read back. A test fails if it leaves an error line that no `Log::Capture` took.
class GameTest : public testing::Test {
protected:
    GameTest();
    ~GameTest() override;

    void RunFrames(int count = 1);
    void RunSeconds(float seconds);
    /// A new game on the same data folder, as after a power cut.
    void Restart();
    /// Instantiates an object written in the scene format.
    SceneObject& Spawn(const std::string& json);
    /// Adds or replaces a file of the assets for this test alone, before it is first loaded.
    void WriteAsset(const std::string& file, const std::string& contents);
    const std::filesystem::path& DataDir() const { return _dataDir; }

private:
    void End();

    std::filesystem::path _dataDir;
    std::filesystem::path _overlayDir;
    std::unique_ptr<Game> _game;
};

}  // namespace bly
