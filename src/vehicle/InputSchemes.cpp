/*
 * Turns sliders, buttons, tilt, a dragged wheel or a game pad into one `DriverInput`: accelerator,
 * brake and steering. In the touch schemes `OnStart` connects press handlers that store held
 * flags, `OnUpdate` ramps values by the frame time according to those flags, and `GetInput` hands
 * the values out. The overrides of `OnStart`, `Initialize`, `Show` and `OnUpdate` run the
 * `PlayerInput` version first. Pedal buttons share `PedalRamps`, so a press becomes a gradual
 * pedal.
 */
#include "vehicle/InputSchemes.h"

#include <cmath>

#include "platform/core/Clock.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Schema.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UIEventListener.h"
#include "platform/ui/UIHelper.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UIWidget.h"

namespace bly {

namespace {
void Listen(Component& owner, SceneObject* object, std::function<void(bool)> handler) {
    if (object) UIEventListener::On(*object).OnPress.Connect(owner, std::move(handler));
}

// Null entries are skipped, so a scheme may leave some of its controls unassigned.
void Register(std::initializer_list<SceneObject*> objects) {
    for (SceneObject* object : objects)
        if (object) Shared<UIHelper>().Add(object);
}

// The value is not rescaled past the zone: with a zone of .1, .09 gives 0 and .1 gives .1 at once.
float Dead(float value, float zone) {
    return std::fabs(value) < zone ? 0 : value;
}

/// -1, 0 or 1 from two held keys.
int KeyAxis(const std::string& negative, const std::string& positive) {
    const Input& input = Shared<Input>();
    // An empty key name switches that side off, and both keys held together cancel to 0.
    return (!positive.empty() && input.Key(positive) ? 1 : 0) - (!negative.empty() && input.Key(negative) ? 1 : 0);
}
}  // namespace

void PedalRamps::Update(float dt) {
    Accel = Ramp(Accel, AccelHeld ? 1.f : 0.f, AccelHeld ? AccelUp : AccelDown, dt);
    Brake = Ramp(Brake, BrakeHeld ? 1.f : 0.f, BrakeHeld ? BrakeUp : BrakeDown, dt);
}

// Sliders.

void AxisPlayerInput::Describe(Schema& s) {
    PlayerInput::Describe(s);
    s.Field("Steering", &AxisPlayerInput::Steering)
        .Field("Accelerator", &AxisPlayerInput::Accelerator)
        .Field("SteerObject", &AxisPlayerInput::SteerObject)
        .Field("AccelObject", &AxisPlayerInput::AccelObject)
        .Field("LeftKey", &AxisPlayerInput::LeftKey)
        .Field("RightKey", &AxisPlayerInput::RightKey)
        .Field("AccelKey", &AxisPlayerInput::AccelKey)
        .Field("BrakeKey", &AxisPlayerInput::BrakeKey);
}

void AxisPlayerInput::OnStart() {
    PlayerInput::OnStart();
    Listen(*this, SteerObject.Get(), [this](bool down) { OnSteerPress(down); });
    Listen(*this, AccelObject.Get(), [this](bool down) { OnAccelPress(down); });
}

void AxisPlayerInput::Initialize() {
    PlayerInput::Initialize();
    Register({SteerObject.Get(), AccelObject.Get()});
}

DriverInput AxisPlayerInput::FromSliders(float steering, float accelerator) {
    // Maps 0..1 to -1..1 with the middle at 0. An accelerator slider at .75 gives .5 accelerator,
    // at .2 it gives .6 brake, and at .54 the dead zone makes it 0, so the two pedals are never on
    // together.
    const float steer = Dead(2 * steering - 1, DeadZone);
    const float a = Dead(2 * accelerator - 1, DeadZone);
    return {a > 0 ? a : 0, a < 0 ? -a : 0, steer, 0};
}

DriverInput AxisPlayerInput::GetInput() {
    // A missing slider counts as standing in the middle: no steering and no pedal.
    return FromSliders(Steering ? Steering->Value() : .5f, Accelerator ? Accelerator->Value() : .5f);
}

void AxisPlayerInput::OnUpdate() {
    PlayerInput::OnUpdate();
    const float dt = Time().Delta;
    const int steerKeys = KeyAxis(LeftKey, RightKey), accelKeys = KeyAxis(BrakeKey, AccelKey);
    // A finger on the slider has priority; otherwise keys and spring would pull the value away
    // from under it. From the middle a held key reaches the end in .5 / .8 = 0.625 s, and the
    // spring returns it in 0.25 s.
    if (Steering && !_steerHeld) {
        Steering->SetValue(steerKeys != 0 ? Ramp(Steering->Value(), steerKeys > 0 ? 1.f : 0.f, KeySteerRate, dt)
                                          : Ramp(Steering->Value(), .5f, SteerReturn, dt));
    }
    if (Accelerator && !_accelHeld) {
        Accelerator->SetValue(accelKeys != 0 ? Ramp(Accelerator->Value(), accelKeys > 0 ? 1.f : 0.f, KeyAccelRate, dt)
                                             : Ramp(Accelerator->Value(), .5f, AccelReturn, dt));
    }
}

// Buttons.

void ButtonPlayerInput::Describe(Schema& s) {
    PlayerInput::Describe(s);
    s.Field("SteerLeftObject", &ButtonPlayerInput::SteerLeftObject)
        .Field("SteerRightObject", &ButtonPlayerInput::SteerRightObject)
        .Field("AccelObject", &ButtonPlayerInput::AccelObject)
        .Field("BrakeObject", &ButtonPlayerInput::BrakeObject);
}

void ButtonPlayerInput::OnStart() {
    PlayerInput::OnStart();
    Listen(*this, SteerLeftObject.Get(), [this](bool down) { OnLeftPress(down); });
    Listen(*this, SteerRightObject.Get(), [this](bool down) { OnRightPress(down); });
    Listen(*this, AccelObject.Get(), [this](bool down) { OnAccelPress(down); });
    Listen(*this, BrakeObject.Get(), [this](bool down) { OnBrakePress(down); });
}

void ButtonPlayerInput::Initialize() {
    PlayerInput::Initialize();
    Register({SteerLeftObject.Get(), SteerRightObject.Get(), AccelObject.Get(), BrakeObject.Get()});
}

DriverInput ButtonPlayerInput::GetInput() {
    return {_pedals.Accel, _pedals.Brake, _steer, 0};
}

void ButtonPlayerInput::Show(bool show) {
    PlayerInput::Show(show);
    // Held flags are cleared on showing and on hiding alike, since one left set would go on
    // steering without a finger on the button.
    _left = _right = false;
    _steer = 0;
    _pedals.Reset();
}

void ButtonPlayerInput::OnUpdate() {
    PlayerInput::OnUpdate();
    const float dt = Time().Delta, sens = Sensitivity();
    // Left wins when both buttons are held. With neither held the steering returns to the middle
    // at twice the rate it turns out.
    if (_left) {
        _steer = Ramp(_steer, -1, sens, dt);
    } else if (_right) {
        _steer = Ramp(_steer, 1, sens, dt);
    } else {
        _steer = Ramp(_steer, 0, 2 * sens, dt);
    }
    _pedals.Update(dt);
}

// Tilt.

void TiltPlayerInput::Describe(Schema& s) {
    PlayerInput::Describe(s);
    s.Field("AccelObject", &TiltPlayerInput::AccelObject).Field("BrakeObject", &TiltPlayerInput::BrakeObject);
}

void TiltPlayerInput::OnStart() {
    PlayerInput::OnStart();
    Listen(*this, AccelObject.Get(), [this](bool down) { OnAccelPress(down); });
    Listen(*this, BrakeObject.Get(), [this](bool down) { OnBrakePress(down); });
}

void TiltPlayerInput::Initialize() {
    PlayerInput::Initialize();
    Register({AccelObject.Get(), BrakeObject.Get()});
}

float TiltPlayerInput::SteerFromTilt(float acceleration, float sensitivity) {
    // With a sensitivity of 1, an acceleration of .3 steers .6, and .5 already reaches full lock.
    return Clamp(sensitivity * acceleration * TiltGain, -1, 1);
}

float TiltPlayerInput::EaseKeyboardSteer(float current, float target, float speed, float dt) {
    // The lean is scaled down first, so the easing heads for the narrowed lock. At 16 m/s, halfway
    // between the two speeds, a full lean aims at .65.
    target *= Lerp(1, KeyboardLockAtSpeed, InverseLerp(LowSpeed, HighSpeed, speed));
    // Only moving further out on the same side, or out from the middle, uses the slow rate. A
    // target on the other side gives a negative product, so the steering comes back to the middle
    // at the fast rate before it turns out again.
    const bool outward = std::abs(target) > std::abs(current) && target * current >= 0;
    return Ramp(current, target, outward ? KeyboardSteerRate : KeyboardReturnRate, dt);
}

DriverInput TiltPlayerInput::GetInput() {
    const Input& input = Shared<Input>();
    float steer = SteerFromTilt(input.Acceleration().x, Sensitivity());
    if (!input.HasAccelerometer()) {
        // Each call moves the eased value on by a whole frame, so the steering rate relies on one
        // call a frame. Without a `VehicleSpeed` function the vehicle counts as standing, which
        // leaves the full lock.
        _keyboardSteer = EaseKeyboardSteer(_keyboardSteer, steer, VehicleSpeed ? VehicleSpeed() : 0, Time().Delta);
        steer = _keyboardSteer;
    }
    return {_pedals.Accel, _pedals.Brake, steer, 0};
}

void TiltPlayerInput::Show(bool show) {
    PlayerInput::Show(show);
    _pedals.Reset();
}

void TiltPlayerInput::OnUpdate() {
    PlayerInput::OnUpdate();
    _pedals.Update(Time().Delta);
}

// Steering wheel.

void WheelPlayerInput::Describe(Schema& s) {
    PlayerInput::Describe(s);
    s.Field("WheelObject", &WheelPlayerInput::WheelObject)
        .Field("AccelObject", &WheelPlayerInput::AccelObject)
        .Field("BrakeObject", &WheelPlayerInput::BrakeObject)
        .Field("MaxSteerAngle", &WheelPlayerInput::MaxSteerAngle)
        .Field("LeftKey", &WheelPlayerInput::LeftKey)
        .Field("RightKey", &WheelPlayerInput::RightKey);
}

void WheelPlayerInput::OnStart() {
    PlayerInput::OnStart();
    if (WheelObject) {
        // The wheel needs drags as well as presses, so it is connected here and not through
        // `Listen`. The drag's own offset is ignored: `OnWheelDrag` reads the current touch point
        // instead.
        UIEventListener& listener = UIEventListener::On(WheelObject->Object());
        listener.OnPress.Connect(*this, [this](bool down) { OnWheelPress(down); });
        listener.OnDrag.Connect(*this, [this](Vec2) { OnWheelDrag(); });
    }
    Listen(*this, AccelObject.Get(), [this](bool down) { OnAccelPress(down); });
    Listen(*this, BrakeObject.Get(), [this](bool down) { OnBrakePress(down); });
}

void WheelPlayerInput::Initialize() {
    PlayerInput::Initialize();
    Register({WheelObject ? &WheelObject->Object() : nullptr, AccelObject.Get(), BrakeObject.Get()});
}

void WheelPlayerInput::OnWheelPress(bool pressed) {
    _held = pressed;
    // The press only records the starting angle, so the first drag turns the wheel from the
    // finger's position and does not make it jump.
    if (pressed && WheelObject) WheelTouch(UIEvent::Current().Point, WheelObject->UiCentre(), true);
}

void WheelPlayerInput::OnWheelDrag() {
    if (WheelObject) WheelTouch(UIEvent::Current().Point, WheelObject->UiCentre(), false);
}

void WheelPlayerInput::WheelTouch(Vec2 point, Vec2 centre, bool press) {
    const Vec2 offset = point - centre;
    // Close to the centre a tiny movement swings the direction widely, and at the centre itself
    // the division by the length below would be 0 / 0.
    if (glm::dot(offset, offset) <= MinRadius * MinRadius) return;
    // The unsigned angle from straight up, 0..180: which side of the centre says which way it turned.
    const float angle = std::acos(Clamp(offset.y / glm::length(offset), -1, 1)) * RadToDeg;
    if (press) {
        _previous = angle;
        return;
    }
    const float delta = (angle - _previous) * Sensitivity();
    // At sensitivity 1, a drag from 30 to 50 degrees right of the centre takes 20 off `_angle`, a
    // turn to the right. The same change on the left side adds 20.
    _angle += offset.x > 0 ? -delta : delta;
    _previous = angle;
    _angle = Clamp(_angle, -MaxSteerAngle, MaxSteerAngle);
    if (WheelObject) WheelObject->Object().SetLocalEulerAngles({0, 0, _angle});
}

DriverInput WheelPlayerInput::GetInput() {
    // `_angle` is positive to the left while steering is positive to the right, hence the minus:
    // -250 of 500 gives .5. `MaxSteerAngle` must not be 0.
    return {_pedals.Accel, _pedals.Brake, Clamp(-_angle / MaxSteerAngle, -1, 1), 0};
}

void WheelPlayerInput::Show(bool show) {
    PlayerInput::Show(show);
    _held = false;
    _angle = _previous = 0;
    _pedals.Reset();
}

void WheelPlayerInput::OnUpdate() {
    PlayerInput::OnUpdate();
    const float dt = Time().Delta;
    _pedals.Update(dt);
    // A held wheel follows the finger alone. The pedals are updated before this return so that
    // they keep ramping while the wheel is held.
    if (_held) return;
    // The wheel's angle counts to the left, as a wheel seen from the driver's seat turns.
    const int keys = KeyAxis(LeftKey, RightKey);
    const float before = _angle;
    if (keys != 0)
        _angle = Ramp(_angle, keys > 0 ? -MaxSteerAngle : MaxSteerAngle, KeyTurnRate, dt);
    else
        _angle = Ramp(_angle, 0, ReturnRate, dt);
    if (WheelObject && _angle != before) WheelObject->Object().SetLocalEulerAngles({0, 0, _angle});
}

// Game pad.

void GamepadPlayerInput::Describe(Schema& s) {
    PlayerInput::Describe(s);
    s.Field("ThrottleAxis", &GamepadPlayerInput::ThrottleAxis)
        .Field("BrakeAxis", &GamepadPlayerInput::BrakeAxis)
        .Field("SteeringAxis", &GamepadPlayerInput::SteeringAxis)
        .Field("DirLeftButton", &GamepadPlayerInput::DirLeftButton)
        .Field("DirRightButton", &GamepadPlayerInput::DirRightButton)
        .Field("HornButton", &GamepadPlayerInput::HornButton);
}

float GamepadPlayerInput::Pedal(float raw, bool& latched) {
    // An axis that still reads 0 before its first report would otherwise count as a half-pressed
    // pedal, (0 + 1) / 2 = .5. Once set, the latch stays set, so each pedal needs its own flag.
    if (std::fabs(raw) > LatchThreshold) latched = true;
    return latched ? (raw + 1) / 2 : 0;
}

float GamepadPlayerInput::Raw(const std::string& axis) const {
    const float value = Shared<Input>().PadAxis(axis);
    // The axis name decides the range: a trigger at .25 becomes -.5, which `Pedal` turns back into
    // .25. Other axes pass unchanged.
    return axis.find("trigger") != std::string::npos ? value * 2 - 1 : value;
}

DriverInput GamepadPlayerInput::GetInput() {
    return {Pedal(Raw(ThrottleAxis), _throttleLatched), Pedal(Raw(BrakeAxis), _brakeLatched),
            Dead(Shared<Input>().PadAxis(SteeringAxis), SteerDeadZone), 0};
}

void GamepadPlayerInput::OnUpdate() {
    PlayerInput::OnUpdate();
    const Input& input = Shared<Input>();
    if (input.PadButtonDown(DirLeftButton)) OnDirLeft();
    if (input.PadButtonDown(DirRightButton)) OnDirRight();
    // The horn needs both edges, as it sounds from press to release; the signals act on the press
    // alone.
    if (input.PadButtonDown(HornButton)) OnHornPress(true);
    if (input.PadButtonUp(HornButton)) OnHornPress(false);
}

}  // namespace bly
