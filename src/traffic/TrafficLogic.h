#pragma once

#include <vector>

#include "platform/car/CarController.h"
#include "traffic/TrafficCar.h"

namespace bly {

class AudioSource;

/// What the physics traffic car asks of its pedals and steering in one step.
struct CarControlStub {
    float steerInput = 0;  ///< -1..1
    int gearInput = 0;
    float motorInput = 0;  ///< 0..1
    float brakeInput = 0;  ///< 0..1
    float brakeMax = 1;
    float steerMax = 30;  ///< Degrees: the front axle's largest steering angle.
};

/// A traffic car simulated by the vehicle physics like the player's: the same road-graph rules as `SimpleTraffic`
/// (in `TrafficCar`), turned into steering, throttle and brake. The car's `TrafficLogicController`, a
/// `CarController` beside it on the same object, pulls those controls every frame and drives the wheels and the
/// drivetrain; so the physics car needs a rigid body, `Axles`, `Drivetrain`, `CarDynamics` and optionally
/// `CarSound`, with this component ahead of the controller so that its step runs first.
class TrafficLogic final : public TrafficCar {
public:
    static constexpr float LookAheadRadius = 1.5f;    ///< m, of the sphere cast
    static constexpr float RedLightCreep = 2;         ///< m/s toward a red node
    static constexpr float RedLightHoldSpeed = 5.5f;  ///< m/s below which the car is stopped dead at the line
    static constexpr float RestSpeed = .5f;           ///< m/s: a first pedal from rest is held back one pull
    /// A car knocked askew or wedged against another stands with its foot down, or stands facing a wall close ahead
    /// away from its way on; after this long it backs off with the wheels turned the other way, s.
    static constexpr float WedgedAfter = 2;
    static constexpr float WedgedSpeed = .3f;   ///< m/s below which a car goes nowhere
    static constexpr float AskewAngle = 30;     ///< Degrees between its nose and its way on that count as askew
    static constexpr float WallReach = 6;       ///< m: a wall this near ahead blocks an askew car
    static constexpr float BackOffTime = 2.5f;  ///< s at most of backing off
    static constexpr float BackOffLeast = 1;    ///< s at least, unless something is behind
    static constexpr float BackOffThrottle = .4f;
    static constexpr float BackOffStraight = 10;  ///< Degrees: facing its way on within this, a car stops backing
    static constexpr float RearRoom = 1.5f;       ///< m: something this near behind ends the backing
    static constexpr float TailReach = 2.4f;      ///< m from the car's origin back to just behind its tail
    /// A car with something within `RearRoom` at both ends, turning round or backing off, has no move to make: it
    /// stands on the brake until one end has this much room, m, rather than rock to and fro.
    static constexpr float RoomToMove = 2.5f;
    /// s that a car wedged ahead with no room behind stands before it tries ahead again.
    static constexpr float BoxedWait = 3;
    /// Climbing more steeply than this (rise over run), a car pulling away from rest keeps its brake on until the
    /// drive carries it, so that it does not roll back while the clutch takes up.
    static constexpr float HillHoldGrade = .03f;
    static constexpr float HillHoldLongest = 1.5f;  ///< s at most that the brake holds a car pulling away
    /// Of the slope's pull that the drive must give the wheels before the brake lets go.
    static constexpr float HillHoldMargin = 1.25f;
    /// A slow car facing farther than this from its way on, degrees, as one the player's vehicle shoved round, turns
    /// round within the road in legs: ahead at full lock toward its way on, back at the other lock, and ahead again,
    /// each leg up to the road's edge.
    static constexpr float TurnRoundAngle = 90;
    /// Knocked less far round, from this many degrees off its lane, a slow car turns round in legs too where
    /// steering straight back at full lock would swing a corner over the road's edge.
    static constexpr float SwingAngle = 35;
    static constexpr float TurnRoundSpeed = 2;     ///< m/s below which a car turns round in legs
    static constexpr float TurnRoundDone = 20;     ///< Degrees from its way on within which it drives on
    static constexpr float TurnCrawl = 1.8f;       ///< m/s of each leg
    static constexpr float TurnLegLongest = 6;     ///< s
    static constexpr float LaneHalfWidth = 1.75f;  ///< m: a lane's edge from its line
    static constexpr float KerbRoom = .5f;         ///< m that the car's corners keep from the road's edge

    // Authored.
    float AccelerationTime = 8, LightBrakeTime = 5, StrongBrakeTime = 2;  ///< s; kept for the data
    float HitDetectionOffset = 2;                                         ///< Kept for the data.
    Ref<SceneObject> Raycast1, Raycast2;                                  ///< Kept for the data.
    /// Switched off while the car is suspended (exhausts, lamps that glow).
    std::vector<Ref<SceneObject>> Suspendables;

    TrafficLogic();
    static void Describe(Schema& s);

    bool IsPhysical() const override { return true; }
    void PrepareSpawn() override;
    void Suspend() override;
    void Resume() override;

    /// The controls for the car controller, once a frame.
    void GetInput(CarInput& input);
    const CarControlStub& Control() const { return _control; }
    /// m/s of the drivetrain; 0 without one.
    float DrivetrainSpeed() const;
    /// Backing off after being knocked askew or wedged.
    bool IsBackingOff() const { return _backOffLeft > 0; }
    /// Pulling away up a hill on the brake, until the drive carries the car.
    bool IsHillHolding() const { return _hillHold > 0; }
    /// Turning round in legs after being knocked to face away from its way on.
    bool IsTurningRound() const { return _turnLeg != TurnLeg::None; }
    /// Standing on the brake with no room ahead or behind to move in.
    bool IsBoxedIn() const { return _boxedIn; }

    /// The angle between `from` and `to` flattened on the ground, degrees, positive when `to` lies to the right.
    static float SidedAngle(const Vec3& from, const Vec3& to);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnStep() override;

    void Register(TrafficWaypoint& node) override { node.AddPriorityVehicle(*this); }
    void Unregister(TrafficWaypoint& node) override { node.RemovePriorityVehicle(*this); }
    bool IsRegisteredOn(const TrafficWaypoint& node) const override {
        for (const Ref<TrafficLogic>& car : node.Vehicles())
            if (car.Get() == this) return true;
        return false;
    }
    bool IsStanding() const override { return DrivetrainSpeed() < StandingSpeed; }
    bool LookAhead(const Vec3& direction, RaycastHit& hit) override;
    float RedLightSpeed() override;

private:
    void SetPowered(bool on);
    /// Whether to back off now, from the angle to the aim point in degrees; sets the controls when it does.
    bool BackOff(float aimAngle);
    /// N·m at the driven wheels with which the slope pulls the car back; negative facing downhill.
    float HillPull() const;
    /// Whether to turn round in legs, from the angle to the aim point in degrees; sets the controls when it does.
    bool TurnRound(float aimAngle);
    /// The line of the car's lane by its next node: a point on it and its direction, flat; false without one.
    bool LaneLine(Vec3& origin, Vec3& along) const;
    /// Whether a corner of the end that leads, ahead or backing, has come up to a road's edge and moves toward it:
    /// the edge of the car's lane on its right, and on its left that of the lane the other way, where its next node
    /// has one. `standing`: would move toward it on that end's leg of turning round, from where it stands.
    bool AtRoadEdge(bool ahead, bool standing = false) const;
    /// Whether driving ahead at full lock toward its way on, from `aimAngle` degrees off the aim point, until it lies
    /// along its lane would take a corner of the car farther over a road's edge than it is now.
    bool WouldSwingOver(float aimAngle) const;
    /// m clear behind the car's tail, up to `RoomToMove`.
    float RoomBehind() const;
    bool BlockedBehind() const { return RoomBehind() < RearRoom; }
    /// Whether something is close at both ends, keeping the answer until one end has room to move.
    bool BoxedIn();
    /// Stands on the brake.
    void Stand();

    enum class TurnLeg { None, Ahead, Back };

    Ref<CarController> _controller;
    CarControlStub _control, _lastControl;
    std::vector<Ref<AudioSource>> _audioState;
    float _wedged = 0;       ///< s standing wedged
    float _backOffLeft = 0;  ///< s
    float _backOffSteer = 0;
    float _hillHold = 0;  ///< s on the brake pulling away up a hill; -1 once it let go, until the car stops again
    TurnLeg _turnLeg = TurnLeg::None;
    float _turnLegTime = 0;  ///< s into the leg
    float _turnSide = 1;     ///< The lock of the legs ahead: 1 right, -1 left
    bool _boxedIn = false;
    float _boxedFor = 0;  ///< s standing wedged with no room behind
};

/// The car controller of a physics traffic car: its controls come from the `TrafficLogic` on the same object, and it
/// takes no step while the traffic car has nowhere to go.
class TrafficLogicController final : public CarController {
public:
    static void Describe(Schema& s) { CarController::Describe(s); }
    void GetInput(CarInput& input) override;
    /// Marks the car as at rest, as a newly placed one is.
    void SetStopped() { _stopped = true; }

protected:
    void OnCreate() override;
    void OnStep() override;

private:
    Ref<TrafficLogic> _logic;
};

}  // namespace bly
