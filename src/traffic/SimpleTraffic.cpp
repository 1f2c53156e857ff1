/*
 * Drives a traffic car step by step on top of the shared TrafficCar logic. A step seats the car on
 * the road, has its speed chosen, and passes that speed on to the wheels, the sound, the body, the
 * steering and the lamps. The order counts: the driving direction is read after the car is seated,
 * so it follows the slope.
 */
#include "traffic/SimpleTraffic.h"

#include "data/LocalPlayer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Clock.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Schema.h"

namespace bly {
namespace {

constexpr TrafficCar::Tuning SimpleTuning{.MaxCheckDistance = 30,
                                          .FarBand = 16,
                                          .MidBand = 10,
                                          .FreeRoadShift = 2,
                                          .AdoptsFirstNode = true,
                                          .BlendsLimitForward = false,
                                          .PassedBesideOffset = 0};

}  // namespace

SimpleTraffic::SimpleTraffic() : TrafficCar(SimpleTuning) {}

void SimpleTraffic::Describe(Schema& s) {
    TrafficCar::Describe(s);
    s.Field("Wheels", &SimpleTraffic::Wheels)
        .Field("WheelRadius", &SimpleTraffic::WheelRadius)
        .Field("MaxSpeed", &SimpleTraffic::MaxSpeed)
        .Field("BaseVolume", &SimpleTraffic::BaseVolume)
        .Field("BasePitch", &SimpleTraffic::BasePitch)
        .Field("Raycast1", &SimpleTraffic::Raycast1)
        .Field("Raycast2", &SimpleTraffic::Raycast2)
        .Method("Suspend", &SimpleTraffic::Suspend)
        .Method("Resume", &SimpleTraffic::Resume);
}

void SimpleTraffic::OnCreate() {
    TrafficCar::OnCreate();
    _audio = Get<AudioSource>();
}

void SimpleTraffic::Suspend() {
    // Kinematic, the body stays put while no step runs to steer it; Resume frees it last, once the
    // steps are on again.
    if (_body) _body->SetKinematic(true);
    if (_audio) _audio->SetEnabled(false);
    SetEnabled(false);
}

void SimpleTraffic::Resume() {
    if (_audio) _audio->SetEnabled(true);
    SetEnabled(true);
    if (_body) _body->SetKinematic(false);
}

void SimpleTraffic::SnapToGround() {
    SceneObject& car = Object();
    const Vec3 up = car.Up();
    // The ray goes down the car's own axis, not the world's; with no ground in reach the pose
    // stays as it is.
    if (!Shared<Physics>().Raycast({car.Position(), -up}, _groundHit, GroundRay, Ground, TriggerQuery::Ignore)) return;
    // A speed bump is driven over flat: lifting the car onto it each step would make it jump.
    if (_groundHit.Object().Name == "SpeedBump") return;
    // Only the tilt from the car's up to the ground's normal is added, so the heading is kept.
    const Quat rotation = FromToRotation(up, _groundHit.Normal) * car.Rotation();
    car.SetPose(_groundHit.Point + (rotation * Axis::Up) * GroundOffset, rotation);
}

bool SimpleTraffic::LookAhead(const Vec3& direction, RaycastHit& hit) {
    // The nose first; the corners only when it sees nothing.
    Physics& physics = Shared<Physics>();
    if (physics.Raycast({OriginPosition(), direction}, hit, _trafficCheckDistance, Traffic, TriggerQuery::Ignore))
        return true;
    for (const Ref<SceneObject>* side : {&Raycast1, &Raycast2})
        if (const SceneObject* from = side->Get();
            from &&
            physics.Raycast({from->Position(), direction}, hit, _trafficCheckDistance, Traffic, TriggerQuery::Ignore))
            return true;
    return false;
}

float SimpleTraffic::RedLightSpeed() {
    const float speed = StopVehicleImpact(GetTimeToImpact(_desiredSpeed, _distance), 1);
    if (_distance >= 1) return speed;
    HoldStill();
    return 0;
}

void SimpleTraffic::OnStep() {
    if (!_next) return;
    const float dt = Time().Delta;
    // Kept from before ChooseSpeed, to tell further down whether the speed changed and whether it
    // fell.
    const float entry = _desiredSpeed;
    SnapToGround();
    SceneObject& car = Object();
    const Vec3 drive = car.Forward();
    ChooseSpeed(drive, true);
    const float desired = _desiredSpeed;

    // Distance over circumference, in degrees: at 10 m/s, a .02 s step and a .5 m radius, .2 /
    // 3.14 * 360 is about 23.
    if (desired > 0 && _visible)
        for (const Ref<SceneObject>& wheel : Wheels)
            if (SceneObject* w = wheel.Get()) w->Rotate({dt * desired / (WheelRadius * 2 * Pi) * 360, 0, 0});

    if (desired != entry && _audio) {
        // With BaseVolume .8 and BasePitch 1, a speed of 5 gives volume .4 before the player's
        // setting, and pitch 1.
        _audio->Volume = Clamp01(BaseVolume * desired / 10) * LocalPlayer::Instance().SoundFxVolume;
        _audio->Pitch = BasePitch * desired / 10 + .5f;
    }

    if (_body) {
        _body->SetVelocity(drive * desired);
        _body->SetAngularVelocity(Vec3{0});
    }

    // A car spun round in a knock faces what it would otherwise wait behind for ever: it turns back even standing.
    const Vec3 flat = Flat(_aim - car.Position());
    // An aim point right at the car gives no heading, so its length is tested before an angle is
    // taken.
    const bool spun = LengthSq(flat) > 1e-6f && Angle(flat, drive) > SpunAngle;
    if (desired > .1f || spun) {
        if (LengthSq(flat) > 1e-6f) {
            const float a = Angle(flat, drive);
            // The turn is a share of the angle left, so it eases out: 30 degrees, .02 s and k = 2
            // make 1.2 degrees. Above 20 the share grows with speed; at 20 both forms give 2.
            const float k = _speed <= 20 ? 2 : _speed / 10;
            car.SetRotation(RotateTowards(car.Rotation(), LookRotation(Normalized(flat)), dt * a * k));
        }
    }
    UpdateLamps(desired < entry);
}

void SimpleTrafficHelper::OnCreate() {
    _traffic = Object().GetInParents<SimpleTraffic>();
}

void SimpleTrafficHelper::OnVisibilityChanged(bool visible) {
    if (SimpleTraffic* traffic = _traffic.Get()) traffic->SetVisible(visible);
}

}  // namespace bly
