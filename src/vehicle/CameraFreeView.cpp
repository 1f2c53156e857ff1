/*
 * Moves two driving cameras in OnAfterFrame. The cab view's Look reads pad and touches into the
 * aim m_rotH and m_rotV, then goes one of four ways: out through the side window, back in from it,
 * holding the player's aim, or easing to the rest pose set by the steering. _sample is the place
 * between the window poses, and _outside stays set until it is back at 0. SetTarget must come
 * before Reset for the anchor's pose to be taken. The top view averages the speed and offsets the
 * camera from the place its own Reset stored.
 */
#include "vehicle/CameraFreeView.h"

#include <cmath>

#include "platform/core/Clock.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Window.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Schema.h"
#include "vehicle/CameraMath.h"
#include "vehicle/VehicleHost.h"

namespace bly {

namespace {
constexpr float SnapDamping = 1000;
constexpr float SteerLeanThreshold = .1f;
constexpr float WindowYawLimit = -160;
constexpr float WindowYawSpan = 100;  ///< Degrees between the start of the window look and its full pose.
constexpr float WindowInRate = 2, WindowOutRate = 4;  ///< Of the tween a second.
constexpr const char* PadLookX = "rightx";
constexpr const char* PadLookY = "righty";

float Signed(float angle) {
    // Folds 350 to -10. The yaw is compared with negative limits such as WindowLookYaw, so an
    // unfolded angle would not count as a turn to the left.
    return DeltaAngle(0, angle);
}
}  // namespace

void CameraFreeView::Describe(Schema& s) {
    s.Field("sensitivityH", &CameraFreeView::sensitivityH)
        .Field("sensitivityV", &CameraFreeView::sensitivityV)
        .Field("dampingH", &CameraFreeView::dampingH)
        .Field("dampingV", &CameraFreeView::dampingV)
        .Field("moveSpeed", &CameraFreeView::moveSpeed)
        .Field("moveDamping", &CameraFreeView::moveDamping)
        .Field("minV", &CameraFreeView::minV)
        .Field("maxV", &CameraFreeView::maxV)
        .Field("minH", &CameraFreeView::minH)
        .Field("maxH", &CameraFreeView::maxH)
        .Field("AutoRotateBack", &CameraFreeView::AutoRotateBack)
        .Field("FOV", &CameraFreeView::FOV)
        .Field("LookTurnDegrees", &CameraFreeView::LookTurnDegrees);
}

void CameraFreeView::OnCreate() {
    const Vec3 angles = Object().LocalEulerAngles();
    m_rotH = _defaultRotationY = Signed(angles.y);
    m_rotV = _defaultRotationX = Signed(angles.x);
    _sensitivity = CameraTouchSensitivity(Shared<Window>().Size());
}

void CameraFreeView::OnEnable() {
    Reset();
}

void CameraFreeView::SetTarget(SceneObject* anchor) {
    _target = anchor;
    _tweenFrom = _tweenTo = nullptr;
    if (anchor && anchor->Children().size() >= 2) {
        _tweenFrom = anchor->Children()[0];
        _tweenTo = anchor->Children()[1];
    }
}

void CameraFreeView::SetLocalEulerAngles(const Vec3& angles) {
    // Stored as given, without folding, so pass signed degrees; the camera itself turns in the
    // next Look.
    m_rotH = _defaultRotationY = angles.y;
    m_rotV = _defaultRotationX = angles.x;
}

void CameraFreeView::Reset() {
    if (_target) {
        const Vec3 angles = _target->LocalEulerAngles();
        m_rotH = _defaultRotationY = Signed(angles.y);
        m_rotV = _defaultRotationX = Signed(angles.x);
        Object().SetLocalPosition(_target->LocalPosition());
    }
    if (Camera* camera = Get<Camera>()) camera->FieldOfView = FOV;
    const float h = dampingH, v = dampingV, move = moveDamping;
    // Huge damping for one Look brings the camera to its goal at once. A stopped clock gets a
    // fixed step below, since a dt of 0 would cancel the damping.
    dampingH = dampingV = moveDamping = SnapDamping;
    Look(Time().Delta > 0 ? Time().Delta : GameTime::Step);
    dampingH = h;
    dampingV = v;
    moveDamping = move;
}

void CameraFreeView::OnAfterFrame() {
    Look(Time().Delta);
}

void CameraFreeView::TakeTween(float sample) {
    if (!_tweenFrom || !_tweenTo) return;
    const Vec3 position = _tweenFrom->Position() + (_tweenTo->Position() - _tweenFrom->Position()) * sample;
    Object().SetPose(position, glm::slerp(_tweenFrom->Rotation(), _tweenTo->Rotation(), sample));
}

void CameraFreeView::TurnTowards(float pitch, float yaw, float dt) {
    const Vec3 angles = Object().LocalEulerAngles();
    Object().SetLocalEulerAngles(
        {LerpAngle(angles.x, pitch, dampingV * dt), LerpAngle(angles.y, yaw, dampingH * dt), angles.z});
}

void CameraFreeView::Look(float dt) {
    const double now = Time().Now;
    const float steer = _steering ? _steering() : 0;
    // Half steering gives a rest yaw of 5 degrees with the default LookTurnDegrees; up to .1 the
    // default yaw stands, so small corrections do not move the view.
    _restRotationY = std::fabs(steer) > SteerLeanThreshold ? Lerp(0, LookTurnDegrees, std::fabs(steer)) * Sign(steer)
                                                           : _defaultRotationY;
    _restRotationX = _defaultRotationX;

    const Input& input = Shared<Input>();
    const Ref<VehicleHost>& host = Current<VehicleHost>();
    if (host && host->UsesGamePad()) {
        const float a = input.PadAxis(PadLookX) * sensitivityH, b = input.PadAxis(PadLookY) * sensitivityV;
        if (a != 0 || b != 0) {
            _lookTime = now;
            m_rotH -= a;
            m_rotV -= b;
        }
    }

    const IVec2 screen = Shared<Window>().Size();
    for (const Touch& touch : input.Touches()) {
        if (touch.Phase == TouchPhase::Began && _fingerId < 0 && InCameraTouchZone(touch.Position, screen)) {
            _fingerId = touch.Id;
            _lookTime = now;
            _lastTouchPos = touch.Position;
            break;
        }
        if (touch.Id == _fingerId && touch.Phase == TouchPhase::Moved) {
            _lookTime = now;
            // On a screen 1280 pixels wide the touch zone spans 768, so a drag of 64 pixels turns
            // the view by 15 degrees.
            m_rotH += (touch.Position.x - _lastTouchPos.x) * 180 / _sensitivity;
            m_rotV -= (touch.Position.y - _lastTouchPos.y) * 180 / _sensitivity;
            _lastTouchPos = touch.Position;
        }
        if (touch.Phase == TouchPhase::Ended) _fingerId = -1;
    }
    m_rotV = ClampAngle(m_rotV, minV, maxV);

    if (m_rotH < WindowLookYaw && _tweenTo) {
        if (!_outside) {
            _outside = true;
            // Overwrites the anchor's first child with the camera's present pose, so the move out
            // starts without a jump.
            _tweenFrom->SetPose(Object().Position(), Object().Rotation());
            _sample = 0;
        }
        m_rotH = ClampAngle(m_rotH, WindowYawLimit, maxH);
        // Yaw -60 gives a goal of 0, -110 gives .5 and -160 gives 1. MoveTowards limits the pace,
        // so even a fast swipe takes half a second for the whole way.
        _sample = MoveTowards(_sample, 1 - (-WindowYawLimit - std::fabs(m_rotH)) / WindowYawSpan, WindowInRate * dt);
        TakeTween(_sample);
        return;
    }
    if (_outside) {
        _sample = MoveTowards(_sample, 0, WindowOutRate * dt);
        TakeTween(_sample);
        if (_sample > 0) return;
        _outside = false;
        if (_target) Object().SetLocalPosition(_target->LocalPosition());
        if (_tweenFrom) Object().SetRotation(_tweenFrom->Rotation());
    } else if (now - _lookTime < LookHoldSeconds || !AutoRotateBack) {
        // With AutoRotateBack off the aim holds for good, and neither the return nor the steering
        // lean takes place.
        m_rotH = ClampAngle(m_rotH, minH, maxH);
        m_rotV = ClampAngle(m_rotV, minV, maxV);
        TurnTowards(m_rotV, m_rotH, dt);
        return;
    } else {
        TurnTowards(_restRotationX, _restRotationY, dt);
    }
    // The camera was turned without the player here, so the aim is read back from it; the next
    // drag then starts from the direction shown.
    const Vec3 angles = Object().LocalEulerAngles();
    m_rotH = Signed(angles.y);
    m_rotV = Signed(angles.x);
}

// Top view.

void CameraTopFollow::Describe(Schema& s) {
    s.Field("MoveAmount", &CameraTopFollow::MoveAmount)
        .Field("ZoomAmount", &CameraTopFollow::ZoomAmount)
        .Field("MaxSpeed", &CameraTopFollow::MaxSpeed)
        .Field("FOV", &CameraTopFollow::FOV);
}

void CameraTopFollow::Reset() {
    // The offsets are added to this place, so call it while the camera stands at rest; a raised
    // camera would become the new base.
    _pos = Object().LocalPosition();
    for (float& sample : _smooth) sample = 0;
    if (Camera* camera = Get<Camera>()) camera->FieldOfView = FOV;
}

void CameraTopFollow::OnAfterFrame() {
    if (!Speed) return;
    _idx = (_idx + 1) % SmoothFrames;
    // A ring of the last ten samples: a jump from rest to half of MaxSpeed adds .05 to the mean
    // each frame and reaches .5 after ten. A negative speed counts as 0.
    _smooth[_idx] = Clamp01(Speed() / MaxSpeed);
    float mean = 0;
    for (float sample : _smooth) mean += sample;
    mean /= SmoothFrames;
    Object().SetLocalPosition({_pos.x, _pos.y + mean * ZoomAmount, _pos.z + mean * MoveAmount});
}

}  // namespace bly
