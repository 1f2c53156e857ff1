// The physics step of `CarController`: ray-cast wheels on sprung and damped suspension, tyres, brakes and the
// drivetrain, sub-stepped within each 0.02 s step on a copy of the body's velocities, which are written back at the
// end.
//
// Every contact force is an impulse that would cancel its own relative velocity, limited by what the spring, the tyre
// curve or the brake can give. At rest the impulses cancel exactly, so a parked car does not creep or jitter; in motion
// the tyre curve's limit is what acts, so the tyre's slip behaves as it should.

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/car/Axles.h"
#include "platform/car/CarController.h"
#include "platform/car/CarDynamics.h"
#include "platform/car/Drivetrain.h"
#include "platform/car/WheelRay.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"

namespace bly {
namespace {

constexpr float LowSpeed = .5f;               // m/s under which slips are measured against this speed
constexpr float HoldSpeed = .3f;              // m/s of sliding under which the tyre grips as static friction
constexpr float DefaultFriction = .6f;        // of a ground collider, that counts as grip 1
constexpr float BumpStopRecovery = .3f;       // of the overtravel pushed back each step
constexpr float OversteerMargin = .05f;       // rad/s of yaw beyond the steered yaw that stability control allows
constexpr float StabilityBrakePerYaw = 1500;  // N·m of brake per rad/s of excess yaw, at strength 1
constexpr int SettleRounds = 4;
constexpr float SlidingSlip = .2f;  // m/s of wheel surface over ground that counts as spinning
constexpr float RpmPerRadPerSecond = 60 / (2 * Pi);

/// The body's velocities during the sub-steps.
struct BodyMotion {
    Vec3 Velocity{0}, Angular{0}, Centre{0};
    float InverseMass = 0;
    Mat3 InverseInertia{0};

    Vec3 PointVelocity(const Vec3& point) const { return Velocity + Cross(Angular, point - Centre); }
    void Push(const Vec3& impulse, const Vec3& point) {
        Velocity += impulse * InverseMass;
        Angular += InverseInertia * Cross(point - Centre, impulse);
    }
    /// The mass a push along `direction` at `point` meets.
    float MassAlong(const Vec3& direction, const Vec3& point) const {
        const Vec3 arm = Cross(point - Centre, direction);
        const float inverse = InverseMass + Dot(arm, InverseInertia * arm);
        return inverse > 0 ? 1 / inverse : 0;
    }
};

/// One wheel's work for the step.
struct WheelWork {
    bly::Axle* Axle = nullptr;
    bly::Wheel* Wheel = nullptr;
    int SideIndex = 0;
    Vec3 Mount{0};  ///< Top of the travel, world.
    bool Grounded = false;
    Vec3 Point{0}, Normal{0, 1, 0};
    Vec3 Forward{0}, Right{0};  ///< Of the tyre on the ground.
    Rigidbody* GroundBody = nullptr;
    float GroundGrip = 1;
    float Compression = 0;
    float Omega = 0;
    float BrakeTorque = 0;  ///< N·m of pedal, handbrake and stability control.
    float PedalShare = 0;   ///< Of `BrakeTorque` that the anti-lock may hold back.
    float MassForward = 0, MassRight = 0, MassUp = 0;
    float Load = 0, SlipRatio = 0, SlipTan = 0, Skid = 0;
    bool Sliding = false;
    bool Held = false;  ///< Its brake can hold it still against the tyre.  ///< The tyre spun or slid past its grip in
                        ///< the last sub-step.

    Vec3 GroundVelocity(const Vec3& point) const {
        return GroundBody && !GroundBody->IsKinematic() ? GroundBody->PointVelocity(point) : Vec3{0};
    }
};

/// The centre steering angle turned into each wheel's, leaning the inner wheel further in.
float WheelSteer(const Axle& axle, int side, float centre, float wheelbase) {
    if (axle.MaxSteerAngle == 0 || std::abs(centre) < 1e-3f || wheelbase <= 0) return centre;
    const float radius = wheelbase / std::tan(std::abs(centre) * DegToRad);
    const bool inner = (centre > 0) == (side == 1);
    const float own = std::atan(wheelbase / (radius + (inner ? -.5f : .5f) * axle.Track)) * RadToDeg;
    return std::copysign(Lerp(std::abs(centre), own, axle.Ackermann), centre);
}

}  // namespace

void CarController::Simulate(float dt) {
    Rigidbody* body = _body.Get();
    Axles* axles = _axles.Get();
    Drivetrain* drive = _drivetrain.Get();
    if (!body || !axles || !drive || !axles->IsEnabled() || !drive->IsEnabled() || body->IsKinematic() ||
        !body->IsRunning())
        return;
    const CarDynamics* dynamics = _dynamics.Get();

    const Quat rotation = body->Rotation();
    const Vec3 origin = body->Position();
    const Vec3 up = rotation * Axis::Up, forward = rotation * Axis::Forward;
    BodyMotion motion;
    motion.Velocity = body->Velocity();
    motion.Angular = body->AngularVelocity();
    motion.Centre = body->WorldCenterOfMass();
    motion.InverseMass = 1 / std::max(body->Mass(), 1.f);
    {
        const Mat3 turn = glm::mat3_cast(rotation);
        const Vec3 inertia = body->InertiaTensor();
        const auto invert = [](float value) { return value > 0 ? 1 / value : 0.f; };
        const Mat3 local(Vec3{invert(inertia.x), 0, 0}, Vec3{0, invert(inertia.y), 0}, Vec3{0, 0, invert(inertia.z)});
        motion.InverseInertia = turn * local * glm::transpose(turn);
    }
    const float speed = Length(motion.Velocity);
    const float forwardSpeed = Dot(motion.Velocity, forward);
    const float wheelbase = std::max(axles->Wheelbase(), .5f);
    const Vec3 gravity = Shared<Physics>().Gravity();
    const float weight = body->Mass() * Length(gravity);

    // Steering: the lock narrows with speed to what the front tyres can turn into cornering force.
    const Axle& front = axles->Front;
    float lock = front.MaxSteerAngle;
    {
        const float lateral = Length(gravity) * front.Grip * (SteeringAssistance ? 1.f : 2.5f);
        const float assisted = front.Tyre.PeakSlipAngle * 1.2f +
                               std::atan(wheelbase * lateral / std::max(speed * speed, 1e-3f)) * RadToDeg;
        if (SteeringAssistance || speed > 0) lock = std::min(lock, assisted);
    }
    _steerLimit = lock;
    const float centreSteer = _steer * lock;

    // Stability control: brake the outer front wheel when the car yaws faster than its steering asks.
    float stabilityBrake = 0;
    int stabilitySide = -1;
    _stability = 1;
    if (StabilityControl && speed > StabilityControlMinSpeed / 3.6f) {
        const float yaw = Dot(motion.Angular, up);
        const float limit = Length(gravity) * front.Grip / std::max(speed, 1.f);
        const float asked = std::clamp(forwardSpeed * std::tan(centreSteer * DegToRad) / wheelbase, -limit, limit);
        const float excess = std::abs(yaw) - std::abs(asked) - OversteerMargin;
        if (excess > 0 && (yaw * asked <= 0 || std::abs(yaw) > std::abs(asked))) {
            stabilityBrake = std::min(StabilityControlStrength * StabilityBrakePerYaw * excess, front.BrakeTorque);
            stabilitySide = yaw > 0 ? 0 : 1;  // turning right: the left wheel is on the outside
            _stability = Clamp01(1 - excess * StabilityControlStrength);
        }
    }

    // Each wheel's ray: from the top of its travel down through the bottom of the tyre.
    std::vector<WheelWork> work;
    std::vector<Axle*> all = axles->All();
    const SceneObject& car = Object();
    const float nominalLoad = weight / static_cast<float>(std::max<size_t>(all.size() * 2, 1));
    for (Axle* axle : all)
        for (int side = 0; side < 2; ++side) {
            WheelWork w;
            w.Axle = axle;
            w.Wheel = &axle->Side(side);
            w.SideIndex = side;
            w.Omega = w.Wheel->AngularVelocity;
            w.Mount = origin + rotation * (axle->HangingCentre(side) + Vec3{0, axle->SuspensionTravel, 0});
            w.Wheel->SteerAngle = axle->MaxSteerAngle != 0 ? WheelSteer(*axle, side, centreSteer, wheelbase) : 0;
            const float reach = axle->SuspensionTravel + axle->WheelRadius;
            if (RaycastHit hit; CastWheelRay({w.Mount, -up}, reach, WheelRayMask, car, hit)) {
                w.Grounded = true;
                w.Point = hit.Point;
                w.Normal = hit.Normal;
                w.GroundBody = hit.Rigidbody();
                w.GroundGrip = hit.Collider->Material.Friction / DefaultFriction;
                w.Compression = reach - hit.Distance;
                w.Wheel->Ground = hit.Collider;
            }
            if (!w.Grounded) {
                w.Wheel->Ground = nullptr;
                w.Compression = 0;
            }
            const Vec3 steered = AngleAxis(w.Wheel->SteerAngle, up) * forward;
            w.Forward = Normalized(steered - w.Normal * Dot(steered, w.Normal));
            w.Right = Cross(w.Normal, w.Forward);
            if (w.Grounded) {
                w.MassForward = motion.MassAlong(w.Forward, w.Point);
                w.MassRight = motion.MassAlong(w.Right, w.Point);
                w.MassUp = motion.MassAlong(up, w.Mount);
            }
            const bool rear = axle != &axles->Front;
            w.BrakeTorque = _brake * axle->BrakeTorque;
            w.PedalShare = 1;
            if (_handbrake > 0 && axle->HandbrakeTorque > 0) {
                w.BrakeTorque += _handbrake * axle->HandbrakeTorque;
                w.PedalShare = _brake * axle->BrakeTorque / std::max(w.BrakeTorque, 1e-3f);
            }
            if (!rear && side == stabilitySide) w.BrakeTorque += stabilityBrake;
            work.push_back(w);
        }

    // The drivetrain's view of the driven wheels.
    std::vector<WheelWork*> driven;
    for (WheelWork& w : work)
        if (w.Axle->Powered) driven.push_back(&w);
    const float ratio = drive->OverallRatio();
    const bool tractionActive = TractionControl && speed > TractionControlMinSpeed / 3.6f;
    if (!tractionActive) _traction = 1;
    drive->BeginStep(dt, speed, forwardSpeed, _throttle * _traction * _stability, _clutch);
    const bool antiLock = AntiLockBrakes && speed > AntiLockMinSpeed / 3.6f;

    const int steps = std::max(SubSteps, 1);
    const float h = dt / static_cast<float>(steps);
    for (int step = 0; step < steps; ++step) {
        motion.Velocity += gravity * h;

        // Engine and clutch: the wheel side's inertia counts the car's mass that a gripping tyre brings along.
        drive->StepEngine(h);
        if (!driven.empty() && ratio != 0) {
            const float n = static_cast<float>(driven.size());
            float meanOmega = 0, meanInverse = 0;
            for (const WheelWork* w : driven) {
                const float r = w->Axle->WheelRadius;
                // A gripping tyre brings the car along; a spinning one leaves only the wheel to turn.
                const float carried = w->Grounded && !w->Sliding ? w->MassForward / n * r * r : 0;
                meanOmega += w->Omega / n;
                meanInverse += 1 / (w->Axle->WheelInertia + carried) / n;
            }
            const float sideInertia = n / (ratio * ratio * meanInverse);
            const float impulse = drive->StepClutch(h, ratio * meanOmega, sideInertia);
            for (WheelWork* w : driven) w->Omega += impulse * ratio * drive->Efficiency / (n * w->Axle->WheelInertia);
        }

        for (size_t a = 0; a < all.size(); ++a) {
            WheelWork* pair[2] = {&work[a * 2], &work[a * 2 + 1]};
            const Axle& axle = *all[a];
            const float roll = axle.AntiRollRate * (pair[0]->Compression - pair[1]->Compression);
            // The sides take turns to go first, so that neither is favoured by the order of solving.
            for (int turn = 0; turn < 2; ++turn) {
                const int side = (turn + step) % 2;
                WheelWork& w = *pair[side];
                const float inertia = std::max(axle.WheelInertia, .01f);
                const float radius = axle.WheelRadius;
                // Brakes first: they stop the wheel, and what they have left holds it against the tyre below.
                float brakeLeft = w.BrakeTorque * h;
                if (antiLock && w.Grounded && w.Load > 0) {
                    const float tyreLimit = radius * axle.Grip * w.GroundGrip * w.Load;
                    const float pedal = w.BrakeTorque * w.PedalShare;
                    brakeLeft = (std::min(pedal, tyreLimit) + w.BrakeTorque - pedal) * h;
                }
                bool held = false;
                if (std::abs(w.Omega) * inertia <= brakeLeft) {
                    brakeLeft -= std::abs(w.Omega) * inertia;
                    w.Omega = 0;
                    held = brakeLeft > 0;
                } else {
                    w.Omega -= std::copysign(brakeLeft / inertia, w.Omega);
                    brakeLeft = 0;
                }
                if (!w.Grounded) {
                    w.Load = 0;
                    continue;
                }

                // Spring, damper and anti-roll bar.
                const Vec3 mountVelocity = motion.PointVelocity(w.Mount) - w.GroundVelocity(w.Mount);
                const float closing = -Dot(mountVelocity, up);
                w.Compression += closing * h;
                if (w.Compression <= 0) {
                    w.Load = 0;
                    continue;
                }
                const float damping = closing > 0 ? axle.BumpDamping : axle.ReboundDamping;
                float force =
                    axle.SpringRateOf(w.SideIndex) * w.Compression + damping * closing + (side == 0 ? roll : -roll);
                force = std::max(force, 0.f);
                float push = force * h;
                // Past the travel the bump stop meets the body as a solid contact.
                const float over = w.Compression - axle.SuspensionTravel;
                if (over > 0) push += std::max(0.f, (closing + BumpStopRecovery * over / dt) * w.MassUp);
                motion.Push(up * push, w.Mount);
                w.Load = push / h;

                // The tyre: cancel the contact's slip, within what the curve (or static grip, near rest) allows.
                const Vec3 contact = motion.PointVelocity(w.Point) - w.GroundVelocity(w.Point);
                const float along = Dot(contact, w.Forward), across = Dot(contact, w.Right);
                const float slip = w.Omega * radius - along;
                const float measure = std::max(std::abs(along), LowSpeed);
                const float sx = slip / measure / axle.Tyre.PeakSlipRatio;
                const float sy = std::atan(across / measure) * RadToDeg / axle.Tyre.PeakSlipAngle;
                const float combined = std::hypot(sx, sy);
                const float loadFactor =
                    std::clamp(1 - axle.LoadSensitivity * (w.Load / std::max(nominalLoad, 1.f) - 1), .5f, 1.2f);
                const float grip = std::max(0.f, w.GroundGrip + w.Wheel->gripSlip + w.Wheel->gripVelo);
                const float peak = axle.Grip * grip * loadFactor * w.Load;
                const float curve = peak * axle.Tyre.Factor(combined);

                // A wheel that its brake holds still carries the car's mass; a free one only its own inertia.
                const float freeMass = 1 / (1 / std::max(w.MassForward, 1e-3f) + radius * radius / inertia);
                const float cancelY = -across * w.MassRight;
                // Near standstill the tyre holds like static friction; rolling, the curve rules.
                const float moving = std::max(std::abs(along), std::hypot(slip, across));
                const float hold = peak * Clamp01(1 - moving / HoldSpeed) * h;
                const auto solve = [&](float mass, float& jx, float& jy) {
                    const float cancelX = slip * mass;
                    const float cancel = std::hypot(cancelX, cancelY);
                    jx = cancelX;
                    jy = cancelY;
                    if (cancel <= hold) return false;
                    const float share = combined > 1e-6f ? curve * h / combined : 0;
                    const float limitX = std::max(share * std::abs(sx), hold * std::abs(cancelX) / cancel);
                    const float limitY = std::max(share * std::abs(sy), hold * std::abs(cancelY) / cancel);
                    jx = std::clamp(cancelX, -limitX, limitX);
                    jy = std::clamp(cancelY, -limitY, limitY);
                    return std::abs(jx) < std::abs(cancelX) * .999f || std::abs(jy) < std::abs(cancelY) * .999f;
                };
                float jx = 0, jy = 0;
                bool locked = held && w.Omega == 0;
                bool limited = false;
                if (locked) {
                    limited = solve(w.MassForward, jx, jy);
                    locked = std::abs(jx) * radius <= brakeLeft;
                }
                w.Held = locked;
                if (!locked) limited = solve(freeMass, jx, jy);
                motion.Push(w.Forward * jx + w.Right * jy, w.Point);
                if (!locked) w.Omega -= jx * radius / inertia;
                {
                    const Vec3 after = motion.PointVelocity(w.Point) - w.GroundVelocity(w.Point);
                    const float alongAfter = Dot(after, w.Forward), acrossAfter = Dot(after, w.Right);
                    const float slipAfter = w.Omega * radius - alongAfter;
                    const float measureAfter = std::max(std::abs(alongAfter), LowSpeed);
                    w.SlipRatio = slipAfter / measureAfter;
                    w.SlipTan = acrossAfter / measureAfter;
                    w.Skid = limited ? std::hypot(slipAfter, acrossAfter) : 0;
                    w.Sliding = limited && std::abs(slipAfter) > SlidingSlip;
                }

                // Rolling resistance, on the body, never past a stop.
                if (!locked) {
                    const float rolling = Dot(motion.PointVelocity(w.Point) - w.GroundVelocity(w.Point), w.Forward);
                    const float resist =
                        std::min(axle.RollingResistance * w.Load * h, std::abs(rolling) * w.MassForward);
                    motion.Push(w.Forward * -std::copysign(resist, rolling), w.Point);
                }
            }
        }

        // Air drag, never past a stop.
        if (dynamics) {
            const float v = Length(motion.Velocity);
            if (v > 1e-4f) {
                const float slow = std::min(dynamics->DragAt(v) * motion.InverseMass * h, v);
                motion.Velocity -= motion.Velocity / v * slow;
            }
        }
    }

    // Near rest, a few more rounds of the tyres' static grip settle what the order of solving left over, so that the
    // step does not carry a residue that would walk a parked car down a slope.
    if (speed < HoldSpeed && drive->Throttle() <= drive->IdleThrottle() + .01f)
        for (int round = 0; round < SettleRounds; ++round)
            for (WheelWork& w : work) {
                if (!w.Grounded || w.Load <= 0) continue;
                const Vec3 contact = motion.PointVelocity(w.Point) - w.GroundVelocity(w.Point);
                const float limit = w.Axle->Grip * w.GroundGrip * w.Load * h;
                const float across = -Dot(contact, w.Right) * w.MassRight;
                // A held wheel stands on its tyre's grip; a free one on its rolling resistance, which at rest is
                // a static resistance too.
                const float alongLimit = w.Held ? limit : w.Axle->RollingResistance * w.Load * dt;
                const float along = std::clamp(-Dot(contact, w.Forward) * w.MassForward, -alongLimit, alongLimit);
                const float total = std::hypot(across, along);
                const float scale = total > limit ? limit / total : 1;
                motion.Push((w.Right * across + w.Forward * along) * scale, w.Point);
                if (!w.Held)
                    w.Omega =
                        Dot(motion.PointVelocity(w.Point) - w.GroundVelocity(w.Point), w.Forward) / w.Axle->WheelRadius;
            }

    body->SetVelocity(motion.Velocity);
    body->SetAngularVelocity(motion.Angular);

    // What the step leaves for the game, the sound and the wheel models.
    float drivenOmega = 0, spin = 0;
    for (WheelWork& w : work) {
        Wheel& wheel = *w.Wheel;
        wheel.Grounded = w.Grounded && w.Load > 0;
        wheel.Compression = std::clamp(w.Compression, 0.f, w.Axle->SuspensionTravel);
        wheel.AngularVelocity = w.Omega;
        wheel.SpinAngle = Repeat(wheel.SpinAngle + w.Omega * dt * RadToDeg, 360);
        wheel.Load = w.Load;
        wheel.LongitudinalSlip = wheel.Grounded ? w.SlipRatio : 0;
        wheel.LateralSlip = wheel.Grounded ? w.SlipTan : 0;
        wheel.SkidSpeed = wheel.Grounded ? w.Skid : 0;
        wheel.ContactPoint = w.Point;
        wheel.ContactNormal = w.Normal;
        if (w.Axle->Powered) {
            drivenOmega += w.Omega / static_cast<float>(driven.size());
            if (wheel.Grounded) spin = std::max(spin, w.SlipRatio * Sign(ratio * w.Omega));
        }
    }
    if (tractionActive)
        _traction = spin > axles->Rear.Tyre.PeakSlipRatio * 1.5f ? std::max(.2f, _traction - 4 * dt)
                                                                 : std::min(1.f, _traction + 2 * dt);
    drive->EndStep(dt, std::abs(ratio * drivenOmega) * RpmPerRadPerSecond, _referencePower);
}

}  // namespace bly
