#pragma once

#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/RenderTarget.h"
#include "platform/scene/System.h"

struct SDL_Window;

namespace bly {

/// Where frames go.
enum class DisplayMode {
    Window,     ///< A resizable window on the desktop.
    Offscreen,  ///< No window; every frame is drawn into memory.
    OnDemand,   ///< No window; only what is read back is drawn. Visibility is still worked out every frame.
};

/// Set before the window is first asked for: `Shared<WindowOptions>()`.
struct WindowOptions {
    DisplayMode Mode = DisplayMode::Window;
    IVec2 Size{1280, 720};  ///< Pixels.
    bool Fullscreen = false;
    std::string Title = "BLY";
};

/// The SDL video system, the window and the GL context: `Shared<Window>()`. Made early, at the start of the game, so
/// that assets can reach the GPU while loading. Throws `std::runtime_error` with one clear line when there is no
/// display or no OpenGL ES 3.0. SDL's events are pumped by the input service, not here.
class Window final : public System {
public:
    Window();
    ~Window() override;

    DisplayMode Mode() const { return _options.Mode; }
    /// Pixels of the screen image, which may differ from the window's size in points.
    IVec2 Size() const { return _screen->Size(); }
    bool IsFullscreen() const { return _options.Fullscreen; }
    /// A new resolution; in a window, the window follows it.
    void SetResolution(IVec2 size, bool fullscreen);
    /// Where the screen's cameras and the canvas draw. In a window it is shown by `Present` and `ShowFrame`.
    RenderTarget& Screen() { return *_screen; }
    /// Hands the screen image over to be shown and waits out the rest of the frame for the application's target frame
    /// rate. It is shown (in a window swapped, offscreen finished) by `ShowFrame` as the next frame starts to draw: in
    /// software GL the image's last pixels are still being shaded when this frame's drawing has been handed over, and
    /// they are shaded while the game works out the next frame, where a swap at once would wait for them.
    void Present();
    /// Shows the image that `Present` handed over, if any. Whatever draws on the screen image calls it first.
    void ShowFrame();

    /// Follows the window when the player resizes it.
    void OnInput() override;

private:
    void WaitForFrameSlot();

    WindowOptions _options;
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    std::unique_ptr<RenderTarget> _screen;
    uint64_t _nextFrameTicks = 0;  ///< SDL performance counter.
    bool _unshown = false;         ///< `Present` has handed over an image that `ShowFrame` has not shown yet.
};

}  // namespace bly
