#include "traffic/TrafficLogic.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/car/Axles.h"
#include "platform/car/CarDynamics.h"
#include "platform/car/CarSound.h"
#include "platform/car/Drivetrain.h"
#include "platform/core/Clock.h"
#include "platform/core/Random.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Schema.h"

namespace bly {
namespace {

constexpr TrafficCar::Tuning PhysicsTuning{.MaxCheckDistance = 50,
                                           .FarBand = 20,
                                           .MidBand = 12,
                                           .FreeRoadShift = 1.25f,
                                           .AdoptsFirstNode = false,
                                           .BlendsLimitForward = true,
                                           // Nearer, its body has crossed the trigger: a car on its wheels
                                           // swinging wide through a turn must not skip a node.
                                           .PassedBesideOffset = 2};

}  // namespace

TrafficLogic::TrafficLogic() : TrafficCar(PhysicsTuning) {}

void TrafficLogic::Describe(Schema& s) {
    TrafficCar::Describe(s);
    s.Field("AccelerationTime", &TrafficLogic::AccelerationTime)
        .Field("LightBrakeTime", &TrafficLogic::LightBrakeTime)
        .Field("StrongBrakeTime", &TrafficLogic::StrongBrakeTime)
        .Field("HitDetectionOffset", &TrafficLogic::HitDetectionOffset)
        .Field("Raycast1", &TrafficLogic::Raycast1)
        .Field("Raycast2", &TrafficLogic::Raycast2)
        .Field("Suspendables", &TrafficLogic::Suspendables)
        .Method("Suspend", &TrafficLogic::Suspend)
        .Method("Resume", &TrafficLogic::Resume);
}

void TrafficLogic::OnCreate() {
    TrafficCar::OnCreate();
    _controller = Get<TrafficLogicController>();
}

void TrafficLogic::OnStart() {
    TrafficCar::OnStart();
    Priority = Random().Range(0, UnsetPriority);
    _control = {};
    _lastControl = {};
    if (const Axles* axles = Get<Axles>(); axles && axles->Front.MaxSteerAngle > 0)
        _control.steerMax = axles->Front.MaxSteerAngle;
    if (TrafficLogicController* controller = Get<TrafficLogicController>()) controller->SetStopped();
    if (Drivetrain* drive = Get<Drivetrain>()) drive->SetGear(drive->FirstGear());
}

float TrafficLogic::DrivetrainSpeed() const {
    const Drivetrain* drive = Get<Drivetrain>();
    return drive ? drive->Speed() : 0;
}

float TrafficLogic::SidedAngle(const Vec3& from, const Vec3& to) {
    const Vec3 a = Flat(from), b = Flat(to);
    if (LengthSq(a) < 1e-8f || LengthSq(b) < 1e-8f) return 0;
    const float angle = Angle(a, b);
    // Left-handed, y up: up × forward points to the right.
    return Dot(Cross(Axis::Up, a), b) > 0 ? angle : -angle;
}

float TrafficLogic::HillPull() const {
    const Rigidbody* body = _body.Get();
    Axles* axles = Get<Axles>();
    if (!body || !axles) return 0;
    float radius = 0;
    for (const Axle* axle : axles->All())
        if (axle->Powered) radius = std::max(radius, axle->WheelRadius);
    return -Dot(Shared<Physics>().Gravity(), Object().Forward()) * body->Mass() * radius;
}

void TrafficLogic::PrepareSpawn() {
    _wedged = 0;
    _backOffLeft = 0;
    _hillHold = 0;
    _turnLeg = TurnLeg::None;
    _boxedIn = false;
    _boxedFor = 0;
    if (Drivetrain* drive = Get<Drivetrain>()) drive->SetGear(drive->FirstGear());
    _control.steerInput = 0;
    _control.brakeInput = 0;
    _control.motorInput = 0;
    _desiredSpeed = 0;
    _speed = 0;
    if (Rigidbody* body = _body.Get()) {
        body->SetVelocity(Vec3{0});
        body->SetAngularVelocity(Vec3{0});
    }
    if (Axles* axles = Get<Axles>())
        for (Wheel* wheel : axles->AllWheels()) wheel->AngularVelocity = 0;
    if (TrafficLogicController* controller = Get<TrafficLogicController>()) controller->SetStopped();
}

bool TrafficLogic::LookAhead(const Vec3& direction, RaycastHit& hit) {
    Physics& physics = Shared<Physics>();
    const Vec3 nose = OriginPosition();
    bool seen = physics.SphereCast({nose, direction}, LookAheadRadius, hit, _trafficCheckDistance, Traffic,
                                   TriggerQuery::Ignore);
    // The sphere starts clear ahead of the car and misses what it starts inside: a car close in front, as in a queue
    // round a bend. A ray down the car's middle, from inside its own body (which a ray ignores), sees that one.
    const float back = Dot(nose - Object().Position(), direction);
    RaycastHit close;
    if (physics.Raycast({nose - direction * back, direction}, close, back + _trafficCheckDistance, Traffic,
                        TriggerQuery::Ignore) &&
        (!seen || close.Distance - back < hit.Distance)) {
        hit = close;
        hit.Distance = std::max(0.f, close.Distance - back);
        seen = true;
    }
    return seen;
}

float TrafficLogic::RedLightSpeed() {
    const float speed = Lerp(_next->SpeedLimit / 3.6f, RedLightCreep, 5 / (_distance + .1f));
    if (_distance >= 1 || DrivetrainSpeed() >= RedLightHoldSpeed) return speed;
    HoldStill();
    return 0;
}

void TrafficLogic::OnStep() {
    if (!_next) return;
    SceneObject& car = Object();
    const Vec3 drive = car.Forward();
    ChooseSpeed(drive, false);
    if (!_next) return;
    const float desired = _desiredSpeed;

    const float a = SidedAngle(drive, _aim - car.Position());
    _control.steerInput = Clamp(std::copysign(Lerp(0, 1, std::abs(a) / _control.steerMax), a > 0 ? 1.f : -1.f), -1, 1);
    if (TurnRound(a)) {
        UpdateLamps(_control.brakeInput > .1f);
        return;
    }
    if (BackOff(a)) {
        UpdateLamps(_control.brakeInput > .1f);
        return;
    }

    // Along the car, so that rolling back counts against the speed wanted rather than for it.
    const Drivetrain* gearbox = Get<Drivetrain>();
    const float v = gearbox ? gearbox->ForwardSpeed() : 0;
    const float pull = HillPull();
    const bool uphill = -Dot(Normalized(Shared<Physics>().Gravity()), drive) > std::sin(std::atan(HillHoldGrade));
    if (desired != 0 && desired > v) {
        // Up a slope the throttle adds what holds the car on it, or it would stand, or roll back, before it had the
        // way to go.
        const float hold = gearbox && pull > 0 ? Clamp01(gearbox->ThrottleFor(pull)) : 0;
        _control.motorInput = Clamp01(Lerp(.1f, 1, (desired - v) * .25f) + hold);
        // From rest up a hill the brake stays on until the drive carries the car, as a driver's hill start.
        const bool holding = _hillHold >= 0 && _hillHold < HillHoldLongest && uphill && gearbox && v < RestSpeed &&
                             gearbox->WheelTorque() < pull * HillHoldMargin;
        if (holding)
            _hillHold += Time().Delta;
        else if (_hillHold > 0)
            _hillHold = -1;
        _control.brakeInput = holding ? 1 : 0;
    } else if (desired != 0) {
        _control.brakeInput = Lerp(.1f, 1, (v - desired) * .25f);
        _control.motorInput = 0;
    } else {
        _control.brakeInput = 1;
        _control.motorInput = 0;
    }
    if (desired == 0 || desired <= v) _hillHold = 0;
    UpdateLamps(_control.brakeInput > .1f);
}

bool TrafficLogic::BackOff(float aimAngle) {
    const float dt = Time().Delta;
    const float v = DrivetrainSpeed();
    const auto startBacking = [&] {
        // Backing with the wheels turned the other way brings the nose round toward the way on.
        _backOffLeft = BackOffTime;
        _backOffSteer = aimAngle > 0 ? -1.f : 1.f;
        _wedged = 0;
    };
    if (_boxedFor > 0) {
        // Wedged with no room behind: it stands until there is room to back into, or for a while, and then tries
        // ahead again.
        _boxedFor += dt;
        if (RoomBehind() >= RoomToMove) {
            _boxedFor = 0;
            _boxedIn = false;
            startBacking();
            return false;
        }
        if (_boxedFor < BoxedWait) {
            Stand();
            return true;
        }
        _boxedFor = 0;
        _boxedIn = false;
    }
    if (_backOffLeft > 0) {
        _backOffLeft -= dt;
        const bool blocked = BlockedBehind();
        // Wedged nearly straight, it backs a little way before facing its way on counts.
        const bool straight = std::abs(aimAngle) < BackOffStraight && _backOffLeft < BackOffTime - BackOffLeast;
        if (blocked || straight) _backOffLeft = 0;
        if (_backOffLeft > 0) {
            _control.steerInput = _backOffSteer;
            _control.motorInput = BackOffThrottle;
            _control.brakeInput = 0;
            return true;
        }
        _wedged = 0;
    }
    if (const Drivetrain* drive = Get<Drivetrain>(); drive && drive->Gear() < drive->Neutral()) {
        // Stop before going forward again: the gearbox does not change direction while the car rolls.
        Stand();
        return true;
    }
    const bool footDown = _control.motorInput > 0 && _desiredSpeed > WedgedSpeed * 3;
    const bool wallAhead = _hit && !CarHit() && !_lastHit.Rigidbody() && _lastHit.Distance < WallReach;
    // On the brake for a hill start it is not pushing against anything yet.
    if (v < WedgedSpeed && !IsHillHolding() && (footDown || (wallAhead && std::abs(aimAngle) > AskewAngle)))
        _wedged += dt;
    else
        _wedged = 0;
    if (_wedged < WedgedAfter) return false;
    if (BlockedBehind()) {
        _wedged = 0;
        _boxedFor = dt;
        _boxedIn = true;
        Stand();
        return true;
    }
    startBacking();
    return false;
}

void TrafficLogic::GetInput(CarInput& input) {
    input.Handbrake = 0;
    input.Clutch = 0;
    input.StartEngine = false;
    input.Steer = _control.steerInput;
    if (const Drivetrain* drive = Get<Drivetrain>()) {
        // Forward, but while backing off or on a leg back, taken at rest: the gearbox changes the forward gears by
        // itself.
        const bool back = _backOffLeft > 0 || (_turnLeg == TurnLeg::Back && DrivetrainSpeed() <= RestSpeed);
        if (back)
            input.TargetGear = drive->FirstReverse();
        else if (_turnLeg == TurnLeg::Back)
            input.TargetGear = drive->Gear();
        else if (drive->Gear() <= drive->Neutral())
            input.TargetGear = drive->FirstGear();
        else
            input.TargetGear = drive->Gear();
    }
    // The first pedal from rest is held back for one pull, so the controller's rest rules see it begin from zero.
    const bool fromRest = DrivetrainSpeed() <= RestSpeed;
    const bool newBrake = _lastControl.brakeInput == 0 && _control.brakeInput > 0;
    const bool newMotor = _lastControl.motorInput == 0 && _control.motorInput > 0;
    if (fromRest && (newBrake || newMotor)) {
        // A brake already on stays on: a car on a hill would roll back.
        input.Throttle = 0;
        input.Brake = newBrake ? 0 : _control.brakeInput;
    } else {
        input.Throttle = _control.motorInput;
        input.Brake = _control.brakeInput;
    }
    _lastControl.brakeInput = _control.brakeInput;
    _lastControl.motorInput = _control.motorInput;
}

void TrafficLogic::SetPowered(bool on) {
    if (Drivetrain* drive = Get<Drivetrain>()) drive->SetEnabled(on);
    if (CarDynamics* dynamics = Get<CarDynamics>()) dynamics->SetEnabled(on);
    if (Axles* axles = Get<Axles>()) axles->SetEnabled(on);
    if (CarSound* sound = Get<CarSound>()) sound->SetEnabled(on);
    if (CarController* controller = _controller.Get()) controller->SetEnabled(on);
}

void TrafficLogic::Suspend() {
    if (_body) _body->SetKinematic(true);
    SetPowered(false);
    for (AudioSource* source : Object().GetAllInChildren<AudioSource>())
        if (source->IsEnabled() && source->IsPlaying()) {
            _audioState.emplace_back(source);
            source->SetEnabled(false);
        }
    for (const Ref<SceneObject>& object : Suspendables)
        if (SceneObject* o = object.Get()) o->SetActive(false);
    SetEnabled(false);
}

void TrafficLogic::Resume() {
    SetPowered(true);
    for (const Ref<AudioSource>& source : _audioState)
        if (AudioSource* s = source.Get()) s->SetEnabled(true);
    _audioState.clear();
    for (const Ref<SceneObject>& object : Suspendables)
        if (SceneObject* o = object.Get()) o->SetActive(true);
    SetEnabled(true);
    if (_body) _body->SetKinematic(false);
}

void TrafficLogicController::OnCreate() {
    CarController::OnCreate();
    _logic = Get<TrafficLogic>();
}

void TrafficLogicController::GetInput(CarInput& input) {
    if (TrafficLogic* logic = _logic.Get(); logic && logic->Next()) {
        logic->GetInput(input);
        return;
    }
    // Nowhere to go: stand on the brake.
    input.Brake = 1;
    input.Throttle = 0;
}

void TrafficLogicController::OnStep() {
    const TrafficLogic* logic = _logic.Get();
    if (!logic || logic->Next()) CarController::OnStep();
}

}  // namespace bly
