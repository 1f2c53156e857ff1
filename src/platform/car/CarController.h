#pragma once

#include "platform/car/CarInput.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Component.h"

namespace bly {

class Axles;
class CarDynamics;
class CarSound;
class Drivetrain;
class Rigidbody;

/// Drives a car: a rigid body on ray-cast wheels (`Axles`), with a `Drivetrain`, a `CarDynamics` and, if it has one,
/// a `CarSound`, all on the same object. Once a frame it asks `GetInput` for the driver's controls and applies the
/// rules below; in every physics step it eases the controls in and runs the wheels and the drivetrain in sub-steps.
///
/// Rules of the frame: the gear asked for is engaged; with an automatic gearbox and automatic reverse, a car at rest
/// takes reverse when the brake is pressed (the brake then drives it backwards and the accelerator brakes) and first
/// gear with the accelerator; the brake's air hiss follows a press of more than 1.5 s; with `AutoLimitThrottle` the
/// throttle fades out within 200 rpm of the limit in top gear; in reverse it fades out below `MaxReverseSpeed`.
///
/// Aids: steering assistance narrows the lock with speed to what the front tyres can use; traction control eases the
/// throttle when a driven wheel spins; anti-lock brakes hold each wheel's brake to what its tyre can take; stability
/// control brakes the outer front wheel when the car turns faster than it is steered. Each works above its speed.
class CarController : public Component {
public:
    bool AutoLimitThrottle = false;
    bool InputSmoothing = true;
    float ThrottleRampTime = .1f, ThrottleReleaseTime = .1f;  ///< s from 0 to full and back.
    float BrakeRampTime = .1f, BrakeReleaseTime = .1f;
    float SteerRampTime = .1f, SteerReleaseTime = .1f;
    /// s added to the steering's ramp and release times for every 10 m/s, so that a key steers gently at speed.
    float SteerRampTimePerSpeed = .05f, SteerReleaseTimePerSpeed = .05f;
    float MaxThrottleInReverse = 1;
    /// m/s: in reverse the throttle fades out over the last 1.5 m/s below it, as a governor holds a van that backs.
    float MaxReverseSpeed = 6;
    float MaxThrottle = 1;
    float MaxSteering = 1;
    bool SteeringAssistance = true, TractionControl = true, AntiLockBrakes = true, StabilityControl = true;
    /// km/h above which each aid works.
    float SteeringAssistanceMinSpeed = 20, TractionControlMinSpeed = 20, AntiLockMinSpeed = 20,
          StabilityControlMinSpeed = 35;
    float StabilityControlStrength = 2;
    LayerMask WheelRayMask = DefaultRaycastLayers;  ///< What the wheels stand on; triggers are never met.
    int SubSteps = 5;                               ///< Of each physics step, for the wheels and drivetrain.

    static void Describe(Schema& s);

    /// The controls of this frame, after the rules (pedals exchanged in reverse, throttle limited).
    const CarInput& Input() const { return _input; }
    bool BrakePressed() const { return _brakePressed; }
    bool AcceleratorPressed() const { return _acceleratorPressed; }
    bool IsReversing() const { return _reverse; }
    /// What the last step applied, after easing and the aids.
    float CurrentThrottle() const { return _throttle; }
    float CurrentBrake() const { return _brake; }
    float CurrentSteer() const { return _steer; }
    /// Degrees the front wheels may turn at the present speed.
    float SteerLimit() const { return _steerLimit; }
    /// m/s, never negative; 0 without drivetrain.
    float Speed() const;

    /// Crashes: solid contacts that struck the car, with the strongest push of the last one, N·s.
    int CrashCount() const { return _crashes; }
    float LastCrashImpulse() const { return _lastCrash; }

    Rigidbody* Body() const { return _body.Get(); }
    Drivetrain* GetDrivetrain() const { return _drivetrain.Get(); }
    Axles* GetAxles() const { return _axles.Get(); }
    CarSound* Sound() const { return _sound.Get(); }

    /// Fills the driver's controls, once a frame, before anything else of the frame. `input.TargetGear` holds 0 on
    /// entry: leaving it asks for gear index 0.
    virtual void GetInput(CarInput& input) = 0;

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnStep() override;
    void OnCollisionEnter(const Collision& collision) override;

protected:
    bool _stopped = false;
    float _stopTime = 0;    ///< Game time at which the car came to rest; 0 when not timing.
    float _brakeTime = -1;  ///< Game time at which the brake was pressed; -1 when not timing.

private:
    void EaseControls(float dt);
    void Simulate(float dt);
    float ReferencePower() const;

    Ref<Rigidbody> _body;
    Ref<CarDynamics> _dynamics;
    Ref<Drivetrain> _drivetrain;
    Ref<CarSound> _sound;
    Ref<Axles> _axles;

    CarInput _input;
    bool _brakePressed = false, _acceleratorPressed = false, _reverse = false;
    float _throttle = 0, _brake = 0, _steer = 0, _handbrake = 0, _clutch = 0;
    float _steerLimit = 0;
    float _traction = 1;   ///< Throttle share that traction control leaves.
    float _stability = 1;  ///< Throttle share that stability control leaves.
    float _referencePower = 0;
    int _crashes = 0;
    float _lastCrash = 0;
};

/// A car whose controls are set from outside: tools, the garage stand, tests and benchmarks.
class HeldInputCar final : public CarController {
public:
    CarInput Held;  ///< `TargetGear` below 0 keeps the present gear.

    HeldInputCar() { Held.TargetGear = -1; }
    static void Describe(Schema& s) { CarController::Describe(s); }
    void GetInput(CarInput& input) override;
};

}  // namespace bly
