#pragma once

#include <string>

#include "platform/core/Math.h"

#include "vehicle/PlayerInput.h"

namespace bly {

class UISlider;
class UIWidget;

/// Accelerator and brake buttons: the pedal values ramp up while held and back when let go.
struct PedalRamps {
    float AccelUp = 2, AccelDown = 4;      ///< Per second.
    float BrakeUp = 1.25f, BrakeDown = 4;  ///< Per second.
    bool AccelHeld = false, BrakeHeld = false;
    float Accel = 0, Brake = 0;

    void Update(float dt);
    void Reset() { *this = PedalRamps{AccelUp, AccelDown, BrakeUp, BrakeDown}; }
};

/// Two sliders, steering and accelerator (brake below the middle), that spring back to the middle when let go. On a
/// desktop the arrow keys push the steering toward its ends, and W and S the accelerator.
class AxisPlayerInput : public PlayerInput {
public:
    static constexpr float DeadZone = .1f;
    static constexpr float SteerReturn = 2, AccelReturn = 4;      ///< Slider value per second.
    static constexpr float KeySteerRate = .8f, KeyAccelRate = 2;  ///< Slider value per second while a key is held.

    Ref<UISlider> Steering, Accelerator;
    Ref<SceneObject> SteerObject, AccelObject;
    std::string LeftKey = "Left", RightKey = "Right", AccelKey = "W", BrakeKey = "S";

    static void Describe(Schema& s);
    void Initialize() override;
    DriverInput GetInput() override;
    /// The values as the sliders stand, 0..1 with 0.5 in the middle.
    static DriverInput FromSliders(float steering, float accelerator);

    void OnSteerPress(bool pressed) { _steerHeld = pressed; }
    void OnAccelPress(bool pressed) { _accelHeld = pressed; }

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    bool _steerHeld = false, _accelHeld = false;
};

/// Four buttons: left, right, accelerator, brake.
class ButtonPlayerInput : public PlayerInput {
public:
    Ref<SceneObject> SteerLeftObject, SteerRightObject, AccelObject, BrakeObject;

    static void Describe(Schema& s);
    void Initialize() override;
    DriverInput GetInput() override;
    void Show(bool show) override;

    void OnLeftPress(bool pressed) { _left = pressed; }
    void OnRightPress(bool pressed) { _right = pressed; }
    void OnAccelPress(bool pressed) { _pedals.AccelHeld = pressed; }
    void OnBrakePress(bool pressed) { _pedals.BrakeHeld = pressed; }

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    bool _left = false, _right = false;
    float _steer = 0;
    PedalRamps _pedals;
};

/// Tilt steering with pedal buttons. On a desktop the arrow keys lean a simulated tilt.
class TiltPlayerInput : public PlayerInput {
public:
    static constexpr float TiltGain = 2;
    // Keys lean the simulated tilt to full lock in a quarter of a second, far too abruptly for a van: without a real
    // sensor the steering eases toward the lean and turns less the faster the vehicle goes.
    static constexpr float KeyboardSteerRate = 1.6f;      ///< Lock a second toward a held side: full in about 0.6 s.
    static constexpr float KeyboardReturnRate = 3.5f;     ///< Lock a second back toward the middle.
    static constexpr float KeyboardLockAtSpeed = .3f;     ///< Of full lock left at `HighSpeed`.
    static constexpr float LowSpeed = 4, HighSpeed = 28;  ///< m/s between which the lock narrows.

    /// Keyboard steering: the eased value after `target` for `dt` seconds at `speed` m/s.
    static float EaseKeyboardSteer(float current, float target, float speed, float dt);

    Ref<SceneObject> AccelObject, BrakeObject;

    static void Describe(Schema& s);
    void Initialize() override;
    DriverInput GetInput() override;
    void Show(bool show) override;
    static float SteerFromTilt(float acceleration, float sensitivity);

    void OnAccelPress(bool pressed) { _pedals.AccelHeld = pressed; }
    void OnBrakePress(bool pressed) { _pedals.BrakeHeld = pressed; }

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    PedalRamps _pedals;
    float _keyboardSteer = 0;
};

/// An on-screen steering wheel turned by dragging round its centre, with pedal buttons. On a desktop the arrow keys
/// turn it.
class WheelPlayerInput : public PlayerInput {
public:
    static constexpr float ReturnRate = 270;   ///< Degrees per second back to straight when let go.
    static constexpr float MinRadius = .1f;    ///< UI units: nearer the centre a drag does nothing.
    static constexpr float KeyTurnRate = 800;  ///< Degrees per second while a key is held: full lock in 0.6 s.

    Ref<UIWidget> WheelObject;
    Ref<SceneObject> AccelObject, BrakeObject;
    float MaxSteerAngle = 500;  ///< Degrees of wheel at full lock.
    std::string LeftKey = "Left", RightKey = "Right";

    static void Describe(Schema& s);
    void Initialize() override;
    DriverInput GetInput() override;
    void Show(bool show) override;

    void OnWheelPress(bool pressed);
    void OnWheelDrag();
    /// For a touch at `point` round `centre` (UI units).
    void WheelTouch(Vec2 point, Vec2 centre, bool press);
    float WheelAngle() const { return _angle; }
    void SetWheelAngle(float degrees) { _angle = degrees; }
    void OnAccelPress(bool pressed) { _pedals.AccelHeld = pressed; }
    void OnBrakePress(bool pressed) { _pedals.BrakeHeld = pressed; }

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    bool _held = false;
    float _angle = 0, _previous = 0;
    PedalRamps _pedals{2, 4, 1.25f, 2};
};

/// A game pad: triggers for the pedals, the left stick steers, shoulders for the signals and a button for the horn.
/// It has no gear buttons, so a pad drives with the automatic gearbox.
class GamepadPlayerInput : public PlayerInput {
public:
    static constexpr float SteerDeadZone = .2f;
    static constexpr float LatchThreshold = .1f;

    std::string ThrottleAxis = "righttrigger", BrakeAxis = "lefttrigger", SteeringAxis = "leftx";
    std::string DirLeftButton = "leftshoulder", DirRightButton = "rightshoulder", HornButton = "a";

    static void Describe(Schema& s);
    DriverInput GetInput() override;
    /// A pedal from an axis that reads -1 released .. 1 pressed; 0 until the axis has moved once.
    static float Pedal(float raw, bool& latched);

protected:
    void OnUpdate() override;

private:
    /// A trigger reads 0..1; the pedal rule counts from -1.
    float Raw(const std::string& axis) const;

    bool _throttleLatched = false, _brakeLatched = false;
};

}  // namespace bly
