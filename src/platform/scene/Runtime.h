#pragma once

#include <filesystem>
#include <memory>

#include "platform/core/Clock.h"
#include "platform/core/Shared.h"

namespace bly {

struct RuntimeOptions {
    std::filesystem::path AssetsDir;
    std::filesystem::path DataDir;
    std::unique_ptr<Clock> TimeSource;
    uint64_t Seed = 0;
    /// When set, its files take the place of the assets' files of the same name.
    std::filesystem::path AssetOverlay = {};
};

/// One running game: owns everything that `Shared` hands out, and runs the frames. Only one exists at a time.
class Runtime {
public:
    /// Throws with one clear line when a folder is unusable.
    explicit Runtime(RuntimeOptions options);
    /// Destroys the scene, then the assets, then the services. Saves nothing.
    ~Runtime();

    void Frame();
    /// Sends `OnQuit` and saves the preferences.
    void Shutdown();

private:
    void AdvanceTime();
    void RunDueSteps();

    SharedStore _store;
    double _unstepped = 0;  ///< Game seconds that physics has yet to cover.
};

/// What the game asks of the process: `Shared<Application>()`.
struct Application {
    bool QuitRequested = false;  ///< The main loop ends after this frame.
    int TargetFrameRate = 60;    ///< 0 runs frames as fast as they come.
    bool KeepScreenAwake = false;
    bool RunInBackground = false;
    /// The window lost focus: game time and sound stand still until it comes back. Input sets it.
    bool Paused = false;

    void Quit() { QuitRequested = true; }
};

}  // namespace bly
