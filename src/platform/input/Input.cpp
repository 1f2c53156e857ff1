/*
 * Gathers a frame's keys, touches, pads and tilt into trackers that the game then queries. OnInput
 * drives it: the trackers start a new frame, SDL's events go through Handle and on to the
 * listeners, queued injections run, and the simulated tilt moves last, from the keys as they then
 * stand. Injected touches, keys, tilt, focus and quit wait in _injected as closures, while
 * injected pad values go to SDL's virtual pad and return as events. Key names are reduced to one
 * lower-case spelling on the way in and on lookup, so both sides match.
 */
#include "platform/input/Input.h"

#include <SDL.h>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/scene/Runtime.h"

namespace bly {
namespace {

// The same mask starts and quits the subsystems, which keeps SDL's count for each of them
// balanced.
constexpr Uint32 OwnSubsystems = SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR;

// The cast to unsigned char in the lambda matters: std::tolower is undefined for negative values,
// which bytes above 127 can be as plain char.
std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

/// The window's size in pixels and in SDL's coordinates, which differ on a high-density screen.
struct WindowScale {
    Vec2 Pixels{1, 1};
    Vec2 PerPoint{1, 1};
};

// For a window of 800x600 points drawn with 1600x1200 pixels, Pixels is (1600, 1200) and PerPoint
// is (2, 2). Without a window, or with an empty size, both stay (1, 1), so there is no division by
// zero.
WindowScale ScaleOf(Uint32 windowId) {
    WindowScale scale;
    SDL_Window* window = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetWindowFromID(windowId) : nullptr;
    if (!window) return scale;
    int width = 0, height = 0, pixelWidth = 0, pixelHeight = 0;
    SDL_GetWindowSize(window, &width, &height);
    SDL_GetWindowSizeInPixels(window, &pixelWidth, &pixelHeight);
    if (width <= 0 || height <= 0 || pixelWidth <= 0 || pixelHeight <= 0) return scale;
    scale.Pixels = {static_cast<float>(pixelWidth), static_cast<float>(pixelHeight)};
    scale.PerPoint = scale.Pixels / Vec2{static_cast<float>(width), static_cast<float>(height)};
    return scale;
}

/// Mouse coordinates count from the top left in points; the game's from the bottom left in pixels.
Vec2 MousePixels(Uint32 windowId, int x, int y) {
    // With 1200 pixels for 600 points, y = 0 at the top gives 1199 and y = 599 gives 1199 - 1198 =
    // 1.
    const WindowScale scale = ScaleOf(windowId);
    return {static_cast<float>(x) * scale.PerPoint.x, scale.Pixels.y - 1 - static_cast<float>(y) * scale.PerPoint.y};
}

}  // namespace

Input::Input() : System(SystemOrder::Input) {
    // The virtual pad of a test runs with no window in focus; its events must still come.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Failure is not fatal: keys, mouse and touches do not depend on this call. _ownsSdl then
    // stays false, so the destructor does not quit what was never started.
    if (SDL_InitSubSystem(OwnSubsystems) == 0) {
        _ownsSdl = true;
        OpenAccelerometer();
    } else {
        Log::Debug("no game pads or sensors: {}", SDL_GetError());
    }
}

// Sensor and pads are closed before their subsystems quit. The GamePads destructor runs after this
// body and finds its map already empty.
Input::~Input() {
    if (_sensor && SDL_WasInit(SDL_INIT_SENSOR)) SDL_SensorClose(_sensor);
    _pads.Close();
    if (_ownsSdl) SDL_QuitSubSystem(OwnSubsystems);
}

// Takes the first accelerometer that opens and passes over one that fails. If none opens, _sensor
// stays null and Acceleration falls back to the simulated tilt.
void Input::OpenAccelerometer() {
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        _sensor = SDL_SensorOpen(i);
        if (_sensor) {
            Log::Debug("accelerometer: {}", SDL_SensorGetName(_sensor));
            return;
        }
    }
}

// The trip through the keycode gives one spelling for each key: "ESCAPE" finds the Escape key,
// whose name comes back as "escape", just as Handle stores it. The copy to std::string supplies
// the terminating null a string_view may lack.
std::optional<std::string> Input::KeyName(std::string_view name) const {
    const SDL_Keycode key = SDL_GetKeyFromName(std::string(name).c_str());
    if (key == SDLK_UNKNOWN) return std::nullopt;
    return Lower(SDL_GetKeyName(key));
}

// A name SDL does not know reads as not held, without an error; the same goes for KeyDown and
// KeyUp.
bool Input::Key(std::string_view name) const {
    const std::optional<std::string> key = KeyName(name);
    return key && _keys.Held(*key);
}

bool Input::KeyDown(std::string_view name) const {
    const std::optional<std::string> key = KeyName(name);
    return key && _keys.Pressed(*key);
}

bool Input::KeyUp(std::string_view name) const {
    const std::optional<std::string> key = KeyName(name);
    return key && _keys.Released(*key);
}

bool Input::BackPressed() const {
    return _keys.Pressed("escape") || _pads.Pressed("back");
}

Vec3 Input::Acceleration() const {
    if (_sensor) return _sensed;
    // Upright and leaning sideways: gravity keeps a length of 1.
    const float x = _tilt.Value();
    // A lean of 0.6 gives y = -0.8, since 0.36 + 0.64 = 1. The max keeps the root's argument from
    // going below zero.
    return {x, -std::sqrt(std::max(0.f, 1 - x * x)), 0};
}

void Input::OnInput() {
    // Must come before any event: it clears the last frame's presses and releases and carries out
    // the ones that were put off.
    _keys.BeginFrame();
    _touches.BeginFrame();
    _pads.BeginFrame();
    // Without SDL's events there is nothing to take; a test's injections still come.
    if (SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            Handle(event);
            for (const auto& listener : _listeners) listener(event);
        }
    }
    std::vector<std::function<void()>> injected;
    // Swapping first means an action that injects another one adds it to the emptied queue, where
    // it waits for the next frame instead of growing the vector under the loop.
    injected.swap(_injected);
    for (const auto& apply : injected) apply();

    // Opposite keys held together cancel to 0, and so do taken keys; the tilt then returns to
    // level at ReturnRate, from a full lean in a third of a second.
    const bool left = !_steeringKeysTaken && (_keys.Held("left") || _keys.Held("a"));
    const bool right = !_steeringKeysTaken && (_keys.Held("right") || _keys.Held("d"));
    _tilt.Update(Time().UnscaledDelta, (right ? 1 : 0) - (left ? 1 : 0));
}

void Input::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            Shared<Application>().Quit();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) HandleFocus(false);
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) HandleFocus(true);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (event.key.repeat) break;
            const std::string name = Lower(SDL_GetKeyName(event.key.keysym.sym));
            // A key without a name could never be asked for, so it is not tracked.
            if (name.empty()) break;
            event.type == SDL_KEYDOWN ? _keys.Press(name) : _keys.Release(name);
            break;
        }
        case SDL_MOUSEMOTION:
            // A touch screen sends its fingers as mice too: those come as touches below.
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            _mouse = MousePixels(event.motion.windowID, event.motion.x, event.motion.y);
            // The position follows the mouse at all times, but the mouse's finger moves only while
            // the button is down.
            if (_mouseDown) _touches.Move(Touch::MouseId, _mouse);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            _mouse = MousePixels(event.button.windowID, event.button.x, event.button.y);
            _mouseDown = event.type == SDL_MOUSEBUTTONDOWN;
            _mouseDown ? _touches.Down(Touch::MouseId, _mouse) : _touches.Up(Touch::MouseId);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // And SDL may send the mouse as a finger: that one is already the mouse's finger.
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            const WindowScale scale = ScaleOf(event.tfinger.windowID);
            // SDL gives finger positions as fractions from the top left, so y is flipped: 0.25 in
            // a window 1200 pixels high becomes 900.
            const Vec2 pixels{event.tfinger.x * scale.Pixels.x, (1 - event.tfinger.y) * scale.Pixels.y};
            const int64_t finger = event.tfinger.fingerId;
            if (event.type == SDL_FINGERDOWN) {
                // SDL's 64-bit ids are mapped to the smallest number no listed touch uses, so two
                // fingers get 0 and 1. Counting starts at 0 and cannot collide with
                // Touch::MouseId, which is -1.
                if (!_fingers.contains(finger)) _fingers[finger] = _touches.FreeId();
                _touches.Down(_fingers[finger], pixels);
            } else if (const auto found = _fingers.find(finger); found != _fingers.end()) {
                if (event.type == SDL_FINGERMOTION) {
                    _touches.Move(found->second, pixels);
                } else {
                    _touches.Up(found->second);
                    _fingers.erase(found);
                }
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // Here `which` is a device index; in the other pad events it is the instance id.
            _pads.Added(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            _pads.Removed(event.cdevice.which);
            break;
        case SDL_CONTROLLERAXISMOTION:
            _pads.Axis(event.caxis.which, event.caxis.axis, event.caxis.value);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            _pads.Button(event.cbutton.which, event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_SENSORUPDATE:
            // Upright and at rest, a reading of about (0, 9.8, 0) becomes (0, -1, 0), the same
            // scale the simulated tilt uses.
            if (_sensor && event.sensor.which == SDL_SensorGetInstanceID(_sensor)) {
                // SDL reports the push that holds the device up; the game reads gravity's pull.
                _sensed =
                    -Vec3{event.sensor.data[0], event.sensor.data[1], event.sensor.data[2]} / SDL_STANDARD_GRAVITY;
            }
            break;
        default:
            break;
    }
}

void Input::HandleFocus(bool focused) {
    Application& application = Shared<Application>();
    if (!focused) {
        // Whatever was held when the window went away would otherwise stay down for good.
        _keys.ReleaseAll();
        _touches.EndAll();
        _pads.ReleaseAll();
        // With the map empty, motion or lifting of a finger that stayed on the screen is ignored
        // until it comes down anew.
        _fingers.clear();
        _mouseDown = false;
        if (PauseOnFocusLoss && !application.RunInBackground && !application.Paused) {
            // _pausedByFocus marks a pause made here. If the game was already paused, the flag is
            // not set, and regaining focus leaves that pause alone.
            application.Paused = _pausedByFocus = true;
        }
    } else if (_pausedByFocus) {
        application.Paused = _pausedByFocus = false;
    }
}

// The id goes to the tracker as given, without passing through _fingers, so the caller must use
// the same id for the move and the up.
void Input::InjectTouchDown(int id, const Vec2& pixels) {
    _injected.push_back([this, id, pixels] {
        if (id == Touch::MouseId) _mouse = pixels;
        _touches.Down(id, pixels);
    });
}

void Input::InjectTouchMove(int id, const Vec2& pixels) {
    _injected.push_back([this, id, pixels] {
        if (id == Touch::MouseId) _mouse = pixels;
        _touches.Move(id, pixels);
    });
}

void Input::InjectTouchUp(int id) {
    _injected.push_back([this, id] { _touches.Up(id); });
}

// The name is checked at once so the caller learns of a mistake, but the press waits for OnInput.
// The closure owns its copy of the name, as the view may be gone by then.
bool Input::InjectKeyDown(std::string_view name) {
    const std::optional<std::string> key = KeyName(name);
    if (!key) {
        Log::Error("no key is called \"{}\"", name);
        return false;
    }
    _injected.push_back([this, down = *key] { _keys.Press(down); });
    return true;
}

bool Input::InjectKeyUp(std::string_view name) {
    const std::optional<std::string> key = KeyName(name);
    if (!key) {
        Log::Error("no key is called \"{}\"", name);
        return false;
    }
    _injected.push_back([this, up = *key] { _keys.Release(up); });
    return true;
}

void Input::InjectTilt(std::optional<float> x) {
    // A lean of 1.5 is held as 1. None clears the hold, and the keys then lean on from the value
    // last held.
    _injected.push_back([this, x] { _tilt.Hold(x ? std::optional<float>(Clamp(*x, -1, 1)) : std::nullopt); });
}

bool Input::ConnectVirtualPad() {
    if (_pads.ConnectVirtual()) return true;
    Log::Error("no virtual game pad: SDL has no game pads here");
    return false;
}

bool Input::InjectPad(const std::string& control, float value) {
    if (SDL_GameControllerGetAxisFromString(control.c_str()) != SDL_CONTROLLER_AXIS_INVALID)
        return InjectPadAxis(control, value);
    // Names that are not an axis are tried as buttons; exactly 0.5 counts as up.
    return InjectPadButton(control, value > .5f);
}

bool Input::InjectPadAxis(const std::string& name, float value) {
    // Through SDL's own virtual pad: the values come back as SDL's events on the next frame.
    if (_pads.SetVirtualAxis(name, value)) return true;
    Log::Error("the virtual game pad has no axis \"{}\"", name);
    return false;
}

bool Input::InjectPadButton(const std::string& name, bool down) {
    if (_pads.SetVirtualButton(name, down)) return true;
    Log::Error("the virtual game pad has no button \"{}\"", name);
    return false;
}

void Input::InjectFocus(bool focused) {
    // Calls HandleFocus directly, so listeners see no window event for it.
    _injected.push_back([this, focused] { HandleFocus(focused); });
}

void Input::InjectQuit() {
    _injected.push_back([] { Shared<Application>().Quit(); });
}

}  // namespace bly
