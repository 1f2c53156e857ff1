#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/ButtonTracker.h"
#include "platform/input/GamePads.h"
#include "platform/input/SimulatedTilt.h"
#include "platform/input/TouchTracker.h"
#include "platform/scene/System.h"

union SDL_Event;
struct _SDL_Sensor;

namespace bly {

/// What the player does this frame: `Shared<Input>()`. At the start of each frame it takes SDL's events, and any a
/// test injected, into one state, so the game cannot tell a test's finger from a real one.
///
/// Keys go by SDL's key names ("Left", "A", "Escape", "Space"), in any case. The mouse's left button is the finger
/// `Touch::MouseId`. Without an accelerometer, Left/Right and A/D lean a simulated one.
class Input final : public System {
public:
    Input();
    ~Input() override;

    /// When the window loses focus, held keys and fingers come up, and unless this is off the game pauses
    /// (`Application::Paused`) until it comes back. A test that plays the game turns it off.
    bool PauseOnFocusLoss = true;

    // Touches
    const std::vector<Touch>& Touches() const { return _touches.Touches(); }
    const Touch* FindTouch(int id) const { return _touches.Find(id); }
    /// Pixels from the bottom left, wherever the mouse is, button down or not.
    const Vec2& MousePosition() const { return _mouse; }

    // Keys
    bool Key(std::string_view name) const;
    bool KeyDown(std::string_view name) const;
    bool KeyUp(std::string_view name) const;
    /// The phone's back button: Escape, or a pad's Back.
    bool BackPressed() const;

    // Tilt
    bool HasAccelerometer() const { return _sensor != nullptr; }
    /// In units of gravity. x leans right (+) or left (-), as the screen faces the player; a level device at rest
    /// reads (0, -1, 0).
    Vec3 Acceleration() const;
    /// While taken (a dialog shows), left, right, A and D do not lean the simulated tilt, which eases back to level.
    void TakeSteeringKeys(bool taken) { _steeringKeysTaken = taken; }

    // Game pads, by SDL's control names
    std::vector<std::string> PadNames() const { return _pads.Names(); }
    float PadAxis(const std::string& name) const { return _pads.AxisValue(name); }
    bool PadButton(const std::string& name) const { return _pads.Held(name); }
    bool PadButtonDown(const std::string& name) const { return _pads.Pressed(name); }
    bool PadButtonUp(const std::string& name) const { return _pads.Released(name); }

    /// Other services see every SDL event too, after input has taken it: window size, exposure.
    void Listen(std::function<void(const SDL_Event&)> listener) { _listeners.push_back(std::move(listener)); }

    // For tests and the playtest tool. Each takes effect at the start of the next frame, as a real event would.
    void InjectTouchDown(int id, const Vec2& pixels);
    void InjectTouchMove(int id, const Vec2& pixels);
    void InjectTouchUp(int id);
    /// False, with an error line, for a name SDL does not know.
    bool InjectKeyDown(std::string_view name);
    bool InjectKeyUp(std::string_view name);
    /// Holds the accelerometer's sideways lean at `x` (-1..1) until cleared with none.
    void InjectTilt(std::optional<float> x);
    /// Plugs in SDL's virtual pad, as the first use of the calls below does. False, with an error line, without SDL.
    bool ConnectVirtualPad();
    /// False, with an error line, for an unknown control.
    bool InjectPadAxis(const std::string& name, float value);
    bool InjectPadButton(const std::string& name, bool down);
    /// An axis by its name, or a button, down for a value above one half.
    bool InjectPad(const std::string& control, float value);
    void InjectFocus(bool focused);
    void InjectQuit();

    void OnInput() override;

private:
    void Handle(const SDL_Event& event);
    void HandleFocus(bool focused);
    void OpenAccelerometer();
    std::optional<std::string> KeyName(std::string_view name) const;

    TouchTracker _touches;
    ButtonTracker _keys;
    GamePads _pads;
    SimulatedTilt _tilt;
    bool _steeringKeysTaken = false;
    Vec2 _mouse;
    bool _mouseDown = false;
    std::map<int64_t, int> _fingers;  ///< SDL's finger ids to ours.
    _SDL_Sensor* _sensor = nullptr;
    Vec3 _sensed{0, -1, 0};
    bool _ownsSdl = false;
    bool _pausedByFocus = false;
    std::vector<std::function<void()>> _injected;
    std::vector<std::function<void(const SDL_Event&)>> _listeners;
};

}  // namespace bly
