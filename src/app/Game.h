#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Runtime.h"

namespace bly {

enum class Presentation {
    Window,     ///< A real window, sound and input devices.
    Offscreen,  ///< No devices; every frame is drawn.
    OnDemand,   ///< No devices; only what is read back is drawn.
};

struct GameOptions {
    RuntimeOptions Runtime;
    Presentation Mode = Presentation::Window;
    IVec2 Size{1280, 720};  ///< Pixels.
    bool Fullscreen = false;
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
