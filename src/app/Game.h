#pragma once

#include <optional>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Math.h"
#include "platform/render/Window.h"
#include "platform/scene/Runtime.h"

namespace bly {

struct GameOptions {
    RuntimeOptions Runtime;
    DisplayMode Mode = DisplayMode::Window;  ///< Without a window there are no sound or input devices either.
    IVec2 Size{1280, 720};                   ///< Pixels.
    bool Fullscreen = false;
    /// Where the sound goes; unset, the speakers with a window and nowhere without one.
    std::optional<AudioOutput> Audio;
};

/// The runtime with every component registered and every service wired. Its scene is empty until one is loaded.
class Game : public Runtime {
public:
    /// Throws with one clear line when the game cannot run here.
    explicit Game(GameOptions options);

    /// Loads the first scene of the game, as a player starting it sees.
    void Start();
};

}  // namespace bly
