#include "platform/render/Window.h"

#include <SDL2/SDL.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "platform/core/Log.h"
#include "platform/scene/Runtime.h"

namespace bly {

namespace gl {
bool HasContext() {
    return SDL_GL_GetCurrentContext() != nullptr;
}
}  // namespace gl

namespace {

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + ": " + SDL_GetError());
}

}  // namespace

Window::Window() : System(SystemOrder::Window), _options(Shared<WindowOptions>()) {
    const bool headless = _options.Mode != DisplayMode::Window;
    // Without a window no display is needed: the offscreen driver gives a GL context on its own.
    if (headless && !SDL_getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) Fail("cannot open a display");
    // With no desktop SDL falls back to drawing into memory, which would leave a player looking at nothing.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!headless && !SDL_getenv("SDL_VIDEODRIVER") && (driver == "offscreen" || driver == "dummy")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("no display to open a window on (is DISPLAY set?)");
    }
    // Pads and sensors are welcome but not needed.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) Log::Debug("Window: no game controllers: {}", SDL_GetError());
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) Log::Debug("Window: no sensors: {}", SDL_GetError());

    // Software GL shades pixels on a thread per core while this thread goes on handing it triangles (the scene goes
    // in parts): one thread fewer leaves this one a core, where otherwise the two sides take it from each other.
    // A count the player has set stays.
    if (const unsigned cores = std::thread::hardware_concurrency(); cores > 2)
        SDL_setenv("LP_NUM_THREADS", std::to_string(cores - 1).c_str(), 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // Drawing goes to the screen image, which has its own.

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (headless) {
        flags |= SDL_WINDOW_HIDDEN;
    } else {
        flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (_options.Fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    _window = SDL_CreateWindow(_options.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, _options.Size.x,
                               _options.Size.y, flags);
    if (!_window) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
        Fail("cannot open a window");
    }
    _context = SDL_GL_CreateContext(_window);
    if (!_context) {
        SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
        Fail("OpenGL ES 3.0 is not available");
    }
    SDL_GL_MakeCurrent(_window, _context);
    // Pacing is ours (Present), so a 30 fps target is not held to the display's rhythm.
    SDL_GL_SetSwapInterval(0);
    IVec2 size = _options.Size;
    if (!headless) SDL_GL_GetDrawableSize(_window, &size.x, &size.y);
    _screen = std::make_unique<RenderTarget>(size.x, size.y);
    Log::Debug("Window: {} on {}, {}x{}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
               reinterpret_cast<const char*>(glGetString(GL_RENDERER)), size.x, size.y);
}

Window::~Window() {
    _screen.reset();  // GL objects go while the context still exists.
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
}

void Window::SetResolution(IVec2 size, bool fullscreen) {
    ShowFrame();  // the frame handed over was drawn at the old size
    size = glm::max(size, IVec2{1, 1});
    _options.Size = size;
    _options.Fullscreen = fullscreen;
    if (_options.Mode == DisplayMode::Window) {
        SDL_SetWindowFullscreen(_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        if (!fullscreen) SDL_SetWindowSize(_window, size.x, size.y);
        SDL_GL_GetDrawableSize(_window, &size.x, &size.y);
    }
    _screen->Resize(size.x, size.y);
}

void Window::OnInput() {
    if (_options.Mode != DisplayMode::Window) return;
    IVec2 size;
    SDL_GL_GetDrawableSize(_window, &size.x, &size.y);
    if (size.x > 0 && size.y > 0 && size != _screen->Size()) {
        ShowFrame();
        _screen->Resize(size.x, size.y);
    }
}

void Window::Present() {
    _unshown = true;
    if (_options.Mode == DisplayMode::Window) WaitForFrameSlot();
}

void Window::ShowFrame() {
    if (!std::exchange(_unshown, false)) return;
    // An offscreen frame ends where a window's swap would: finished, so that its time counts in full.
    if (_options.Mode == DisplayMode::Offscreen) glFinish();
    if (_options.Mode != DisplayMode::Window) return;
    IVec2 size;
    SDL_GL_GetDrawableSize(_window, &size.x, &size.y);
    _screen->Bind();  // as both; then the window becomes the one drawn to
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, _screen->Width(), _screen->Height(), 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    SDL_GL_SwapWindow(_window);
}

void Window::WaitForFrameSlot() {
    const int rate = Shared<Application>().TargetFrameRate;
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    const uint64_t now = SDL_GetPerformanceCounter();
    if (rate <= 0) {
        _nextFrameTicks = now;
        return;
    }
    const uint64_t interval = frequency / static_cast<uint64_t>(rate);
    // After a stall, start counting again rather than rush to catch up.
    if (_nextFrameTicks + interval < now) _nextFrameTicks = now;
    if (_nextFrameTicks > now) {
        const double seconds = static_cast<double>(_nextFrameTicks - now) / static_cast<double>(frequency);
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }
    _nextFrameTicks += interval;
}

}  // namespace bly
