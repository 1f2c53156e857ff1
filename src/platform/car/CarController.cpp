/*
 * Turns the driver's controls into what the physics step applies. Each frame `OnUpdate` fetches
 * them, settles gear and direction, exchanges the pedals in reverse and keeps the result in
 * `_input`. Each step `OnStep` eases `_input` into the applied pedals and steering, then runs
 * `Simulate`. `OnCreate` has to come first, as it finds the sibling components that the rest
 * reaches through references, testing for those that are missing.
 */
#include "platform/car/CarController.h"

#include <algorithm>
#include <cmath>

#include "platform/car/Axles.h"
#include "platform/car/CarDynamics.h"
#include "platform/car/CarSound.h"
#include "platform/car/Drivetrain.h"
#include "platform/core/Clock.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"

namespace bly {
namespace {

constexpr float RestSpeed = .5f;             // m/s at or below which the car counts as at rest for reverse
constexpr float RestBeforeReverse = 1;       // s the car stands with a pedal held before reverse can be chosen
constexpr float PressureHissAfter = 1.5f;    // s of braking before the air hisses out on release
constexpr float LimiterBand = 200;           // rpm below the limit over which the throttle fades
constexpr float ReverseGovernorBand = 1.5f;  // m/s below the reverse cap over which the throttle fades

/// Moves `value` towards `target` at full scale per `rampTime` when pushed away from 0, per `releaseTime` back.
float Ease(float value, float target, float rampTime, float releaseTime, float dt) {
    // A target on the other side of 0 counts as away even when it is smaller: steering from -.5 to
    // .3 uses the ramp time until it crosses. With .02 s and a time of .1 s one call moves by up
    // to .2.
    const bool away = std::abs(target) > std::abs(value) || value * target < 0;
    const float time = away ? rampTime : releaseTime;
    return time <= 0 ? target : MoveTowards(value, target, dt / time);
}

}  // namespace

void CarController::Describe(Schema& s) {
    Component::Describe(s);
    s.Field("AutoLimitThrottle", &CarController::AutoLimitThrottle)
        .Field("InputSmoothing", &CarController::InputSmoothing)
        .Field("ThrottleRampTime", &CarController::ThrottleRampTime)
        .Field("ThrottleReleaseTime", &CarController::ThrottleReleaseTime)
        .Field("BrakeRampTime", &CarController::BrakeRampTime)
        .Field("BrakeReleaseTime", &CarController::BrakeReleaseTime)
        .Field("SteerRampTime", &CarController::SteerRampTime)
        .Field("SteerReleaseTime", &CarController::SteerReleaseTime)
        .Field("SteerRampTimePerSpeed", &CarController::SteerRampTimePerSpeed)
        .Field("SteerReleaseTimePerSpeed", &CarController::SteerReleaseTimePerSpeed)
        .Field("MaxThrottleInReverse", &CarController::MaxThrottleInReverse)
        .Field("MaxReverseSpeed", &CarController::MaxReverseSpeed)
        .Field("MaxThrottle", &CarController::MaxThrottle)
        .Field("MaxSteering", &CarController::MaxSteering)
        .Field("SteeringAssistance", &CarController::SteeringAssistance)
        .Field("TractionControl", &CarController::TractionControl)
        .Field("AntiLockBrakes", &CarController::AntiLockBrakes)
        .Field("StabilityControl", &CarController::StabilityControl)
        .Field("SteeringAssistanceMinSpeed", &CarController::SteeringAssistanceMinSpeed)
        .Field("TractionControlMinSpeed", &CarController::TractionControlMinSpeed)
        .Field("AntiLockMinSpeed", &CarController::AntiLockMinSpeed)
        .Field("StabilityControlMinSpeed", &CarController::StabilityControlMinSpeed)
        .Field("StabilityControlStrength", &CarController::StabilityControlStrength)
        .Field("WheelRayMask", &CarController::WheelRayMask)
        .Field("SubSteps", &CarController::SubSteps);
}

void CarController::OnCreate() {
    const SceneObject& car = Object();
    _body = car.Get<Rigidbody>();
    _dynamics = car.Get<CarDynamics>();
    _drivetrain = car.Get<Drivetrain>();
    _sound = car.Get<CarSound>();
    _axles = car.Get<Axles>();
    // The wheels' sub-steps carry gravity, so that a car at rest is held exactly rather than caught each step.
    if (Rigidbody* body = _body.Get()) body->UseGravity = false;
}

void CarController::OnStart() {
    // Taken once, so later changes of mass, drag or rolling resistance do not reach it.
    _referencePower = ReferencePower();
}

float CarController::Speed() const {
    const Drivetrain* drive = _drivetrain.Get();
    return drive ? drive->Speed() : 0;
}

// Watts the engine must give to hold `FuelReferenceSpeed`, for `EndStep`. At 25 m/s, 1000 kg with
// the default drag area and rolling resistance meets 612.5 + 117.7 N, about 18.3 kW before the
// division by efficiency.
float CarController::ReferencePower() const {
    const Drivetrain* drive = _drivetrain.Get();
    Axles* axles = _axles.Get();
    const Rigidbody* body = _body.Get();
    if (!drive || !axles || !body) return 0;
    const float speed = drive->FuelReferenceSpeed / 3.6f;
    const float drag = _dynamics ? _dynamics->DragAt(speed) : 0;
    const float rolling = axles->Rear.RollingResistance * body->Mass() * 9.81f;
    return (drag + rolling) * speed / std::max(drive->Efficiency, .1f);
}

void CarController::OnUpdate() {
    CarInput in;
    in.TargetGear = 0;
    GetInput(in);
    Drivetrain* drive = _drivetrain.Get();
    const float now = static_cast<float>(Time().Now);
    _reverse = false;
    if (drive) {
        // A shift under way is left to finish; a differing request goes in on a later frame if it
        // still stands.
        if (!drive->IsChangingGear() && in.TargetGear != drive->Gear()) drive->Shift(in.TargetGear);
        if (drive->Automatic && drive->AutoReverse) {
            // In reverse gear the pedals stay exchanged while the car moves, so the pedal that
            // started it backwards keeps driving it.
            _reverse = drive->Gear() == drive->FirstReverse();
            if (drive->Speed() > RestSpeed) {
                _stopped = false;
                _stopTime = 0;
                if (drive->Gear() == drive->Neutral()) {
                    // Neutral tells nothing of the direction and `Speed` has no sign, so the
                    // body's velocity along its nose decides.
                    const Rigidbody* body = _body.Get();
                    const float forward = body ? Dot(body->Velocity(), body->Rotation() * Axis::Forward) : 0;
                    _reverse = forward < -RestSpeed;
                }
            } else {
                if (_stopTime == 0) _stopTime = now;
                if (_stopped) {
                    if (in.Brake > 0) {
                        _reverse = true;
                        if (drive->Gear() != drive->FirstReverse()) drive->Shift(drive->FirstReverse());
                    }
                    // Tested after the brake, so with both pedals pressed `_reverse` ends false.
                    if (in.Throttle > 0) {
                        _reverse = false;
                        if (drive->Gear() != drive->FirstGear()) drive->Shift(drive->FirstGear());
                    }
                } else {
                    // Keeps braking to a halt from running straight into reverse. Either both
                    // pedals are let go at rest, or the car stands long enough: at rest from 10 s
                    // with the brake held, `_stopped` is set on the first frame past 11 s, and the
                    // gear is chosen on the next.
                    _stopped = (in.Throttle == 0 && in.Brake == 0) || now - _stopTime > RestBeforeReverse;
                }
            }
            // After the gear choice, which needs the pedals as pressed; everything below sees them
            // exchanged.
            if (_reverse) std::swap(in.Throttle, in.Brake);
        }
    }
    if (in.Brake > 0 && _brakeTime < 0) _brakeTime = now;
    if (in.Brake <= 0 && _brakeTime > 0 && now - _brakeTime > PressureHissAfter) {
        _brakeTime = -1;
        if (CarSound* sound = _sound.Get()) sound->PlayPressure();
    }
    // With a limit of 6000 rpm, 5900 leaves half the throttle and 6000 none.
    if (drive && AutoLimitThrottle && drive->Gear() == drive->TopGear() && drive->Rpm() + LimiterBand > drive->MaxRpm)
        in.Throttle *= Clamp01((drive->MaxRpm - drive->Rpm()) / LimiterBand);
    // Both flags follow the rules above: in reverse the accelerator pedal sets `_brakePressed`,
    // and a throttle limited to 0 counts as not pressed.
    _brakePressed = in.Brake > 0;
    _acceleratorPressed = in.Throttle > 0;
    _input = in;
}

void CarController::EaseControls(float dt) {
    const Drivetrain* drive = _drivetrain.Get();
    const bool inReverse = drive && drive->Gear() < drive->Neutral();
    float throttle = Clamp01(_input.Throttle) * (inReverse ? MaxThrottleInReverse : MaxThrottle);
    // With a cap of 6 m/s the throttle is whole up to 4.5, half at 5.25 and gone at 6.
    if (inReverse) throttle *= Clamp01((MaxReverseSpeed - Speed()) / ReverseGovernorBand);
    const float brake = Clamp01(_input.Brake);
    const float steer = Clamp(_input.Steer, -1, 1) * MaxSteering;
    if (!InputSmoothing) {
        _throttle = throttle;
        _brake = brake;
        _steer = steer;
    } else {
        // At 20 m/s this is 2, so the default steering ramp grows from .1 to .2 s.
        const float tens = Speed() / 10;
        _throttle = Ease(_throttle, throttle, ThrottleRampTime, ThrottleReleaseTime, dt);
        _brake = Ease(_brake, brake, BrakeRampTime, BrakeReleaseTime, dt);
        _steer = Ease(_steer, steer, SteerRampTime + SteerRampTimePerSpeed * tens,
                      SteerReleaseTime + SteerReleaseTimePerSpeed * tens, dt);
    }
    // Handbrake and clutch act at once, without easing.
    _handbrake = Clamp01(_input.Handbrake);
    _clutch = Clamp01(_input.Clutch);
}

void CarController::OnStep() {
    const float dt = Time().Delta;
    // `Simulate` divides by the step's length.
    if (dt <= 0) return;
    EaseControls(dt);
    Simulate(dt);
}

void CarController::OnCollisionEnter(const Collision& collision) {
    if (collision.Collider && collision.Collider->IsTrigger()) return;
    ++_crashes;
    // Replaces the former crash's value, even when that was stronger.
    _lastCrash = collision.Impulse;
}

void HeldInputCar::GetInput(CarInput& input) {
    const int gear = Held.TargetGear;
    input = Held;
    const Drivetrain* drive = GetDrivetrain();
    // Giving back the present gear means `OnUpdate` finds no difference and shifts nothing.
    // Without a drivetrain the negative index stays, and `OnUpdate` does not use it then.
    input.TargetGear = gear >= 0 || !drive ? gear : drive->Gear();
}

}  // namespace bly
