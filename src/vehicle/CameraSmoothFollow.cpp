/*
 * Follows the target from behind, turning with its heading or its velocity, and lets a finger
 * orbit round it. Follow works out the yaw, lets ReadTouches replace it, places the camera _dist
 * behind the target and looks at a point above it. A ray towards the full-distance place sets
 * _wantedDistance and _wantedHeight, which the next frame eases to. Reset seeds this state and
 * runs one snapped Follow, so that the camera does not glide in from its old place.
 */
#include "vehicle/CameraSmoothFollow.h"

#include <cmath>

#include "platform/core/Clock.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Window.h"
#include "platform/scene/Schema.h"
#include "vehicle/CameraMath.h"

namespace bly {

namespace {
constexpr float SnapDamping = 1000;  ///< Makes one update arrive at once.
constexpr float LookBelowMargin = .2f;
}  // namespace

void CameraSettings::Describe(Schema& s) {
    s.Field("HeightRatio", &CameraSettings::HeightRatio);
}

void CameraSmoothFollow::Describe(Schema& s) {
    s.Field("Target", &CameraSmoothFollow::Target)
        .Field("Distance", &CameraSmoothFollow::Distance)
        .Field("Height", &CameraSmoothFollow::Height)
        .Field("TargetHeightRatio", &CameraSmoothFollow::TargetHeightRatio)
        .Field("HeightDamping", &CameraSmoothFollow::HeightDamping)
        .Field("RotationDamping", &CameraSmoothFollow::RotationDamping)
        .Field("FollowVelocity", &CameraSmoothFollow::FollowVelocity)
        .Field("VelocityDamping", &CameraSmoothFollow::VelocityDamping)
        .Field("Orbit", &CameraSmoothFollow::Orbit)
        .Field("AutoRotateBack", &CameraSmoothFollow::AutoRotateBack)
        .Field("CollisionLayers", &CameraSmoothFollow::CollisionLayers)
        .Field("FOV", &CameraSmoothFollow::FOV);
}

void CameraSmoothFollow::OnStart() {
    _sensitivity = CameraTouchSensitivity(Shared<Window>().Size());
}

void CameraSmoothFollow::OnEnable() {
    if (Camera* camera = Get<Camera>()) camera->FieldOfView = FOV;
}

void CameraSmoothFollow::Reset() {
    if (!Target) return;
    // Equals the target's present place, so the Follow below measures no velocity and keeps the
    // yaw taken here.
    _lastPos = Target->Position();
    _wantedRotationAngle = Target->EulerAngles().y;
    _currentVelocity = Target->Forward() * 2.f;
    _dist = _wantedDistance = Distance;
    _wantedHeight = Target->Position().y + Height;
    const float height = HeightDamping, rotation = RotationDamping, velocity = VelocityDamping;
    HeightDamping = RotationDamping = VelocityDamping = SnapDamping;
    Follow(Time().Delta > 0 ? Time().Delta : GameTime::Step);
    HeightDamping = height;
    RotationDamping = rotation;
    VelocityDamping = velocity;
}

void CameraSmoothFollow::OnAfterFrame() {
    Follow(Time().Delta);
}

void CameraSmoothFollow::ReadTouches(float& yaw, float dt) {
    const Input& input = Shared<Input>();
    const double now = Time().Now;
    const IVec2 screen = Shared<Window>().Size();
    for (const Touch& touch : input.Touches()) {
        if (touch.Phase == TouchPhase::Began && !_orbitActive && InCameraTouchZone(touch.Position, screen)) {
            // Starts from the present yaw, so the view does not jump when the finger lands.
            _mouseX = Object().EulerAngles().y;
            _mouseY = Object().EulerAngles().x;
            _orbitActive = true;
            _orbitFingerId = touch.Id;
            _orbitTime = now;
            _lastTouchPos = touch.Position;
            _orbited = true;
            break;
        }
        if (_orbitActive && touch.Id == _orbitFingerId && touch.Phase == TouchPhase::Moved) {
            _orbitTime = now;
            _mouseX += (touch.Position.x - _lastTouchPos.x) * 180 / _sensitivity;
            _lastTouchPos = touch.Position;
        }
        if (touch.Phase == TouchPhase::Ended) {
            _orbitActive = false;
            _orbitFingerId = -1;
        }
    }
    if (_orbitActive || now - _orbitTime < OrbitHoldSeconds || !AutoRotateBack || (_lockWhenOrbited && _orbited)) {
        // Replaces the follow yaw altogether; with _lockWhenOrbited set, one drag is enough to
        // keep it so.
        yaw = LerpAngle(Object().EulerAngles().y, _mouseX, dt * OrbitRate);
    } else {
        _mouseX = 0;
    }
}

void CameraSmoothFollow::Follow(float dt) {
    // The velocity below divides by dt, so a stopped clock must not get past here.
    if (!Target || dt <= 0) return;
    SceneObject& self = Object();
    const Vec3 targetPos = Target->Position();

    if (FollowVelocity) {
        const Vec3 velocity = Flat((targetPos - _lastPos) / dt);
        // Below the minimum speed the last heading stays, since a nearly still target has no
        // steady direction.
        if (LengthSq(velocity) > MinFollowSpeedSq) {
            _currentVelocity += (velocity - _currentVelocity) * Clamp01(VelocityDamping * dt);
            // The yaw is measured from +z, hence x before z: moving along +x gives 90 degrees.
            _wantedRotationAngle = std::atan2(_currentVelocity.x, _currentVelocity.z) * RadToDeg;
        }
    } else {
        _wantedRotationAngle = Target->EulerAngles().y;
    }
    // Stored in both modes, so that switching FollowVelocity on does not measure one huge step.
    _lastPos = targetPos;

    _dist = MoveTowards(_dist, _wantedDistance, dt * HeightDamping * 3);
    float yaw = LerpAngle(self.EulerAngles().y, _wantedRotationAngle, RotationDamping * dt);
    const float height = Lerp(self.Position().y, _wantedHeight, HeightDamping * dt);
    if (Orbit) ReadTouches(yaw, dt);

    const Vec3 forward = glm::angleAxis(yaw * DegToRad, Axis::Up) * Axis::Forward;
    const Vec3 ground = targetPos - forward * _dist;
    // Uses the full Distance, not _dist: tested from the pulled-in place, the ray could miss the
    // obstacle and the camera would swing in and out.
    Vec3 probe = targetPos - forward * Distance;
    probe.y = targetPos.y + Height;

    // Whatever stands between the vehicle and the wanted place pulls the camera in over the next frames. The ray
    // starts from the point looked at, not from the vehicle's origin, which sits on the road and would hit it.
    const Vec3 from = targetPos + Axis::Up * (Height * TargetHeightRatio);
    const Vec3 toProbe = probe - from;
    const float probeLength = Length(toProbe);
    RaycastHit hit;
    // Guards the division when both points coincide, as with a Distance of 0 and a
    // TargetHeightRatio of 1.
    if (probeLength > 1e-4f &&
        Shared<Physics>().Raycast({from, toProbe / probeLength}, hit, probeLength, CollisionLayers)) {
        // A trigger neither pulls the camera in nor lets it out: the wanted values stay as they
        // were.
        if (!hit.Collider->IsTrigger()) {
            _wantedHeight = hit.Point.y;
            _wantedDistance = Length(Flat(hit.Point - targetPos));
        }
    } else {
        _wantedDistance = Distance;
        _wantedHeight = targetPos.y + Height;
    }

    const Vec3 position{ground.x, height, ground.z};
    Vec3 look = targetPos + Axis::Up * (Height * TargetHeightRatio);
    // A camera lowered by an obstacle would look upwards. At height 1 with the point at 1.5, the
    // point drops to .8 and the view tilts slightly down.
    if (position.y < look.y) look.y = position.y - LookBelowMargin;
    self.SetPosition(position);
    self.LookAt(look);
}

}  // namespace bly
