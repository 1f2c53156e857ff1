#pragma once

#include <functional>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace bly {

/// The first-person view in the cab: leans into the steering, and turns with a finger or a pad's right stick. Turned
/// far to the left it moves out to look through the side window, between the anchor's two child poses.
class CameraFreeView : public Component {
public:
    static constexpr float LookHoldSeconds = 2;
    static constexpr float WindowLookYaw = -60;  ///< Degrees; further left the window look begins.

    float sensitivityH = 5, sensitivityV = 5;
    float dampingH = 4, dampingV = 4;
    float moveSpeed = 2, moveDamping = 5;
    float minV = -30, maxV = 50;
    float minH = -180, maxH = 180;
    bool AutoRotateBack = false;
    float FOV = 60;
    float LookTurnDegrees = 10;

    static void Describe(Schema& s);

    /// The first-person anchor. With two children they are the window look's start and end poses.
    void SetTarget(SceneObject* anchor);
    /// The driver's steering, -1..1.
    void SetController(std::function<float()> steering) { _steering = std::move(steering); }
    void Reset();
    void SetLocalEulerAngles(const Vec3& angles);

    float AimYaw() const { return m_rotH; }
    float AimPitch() const { return m_rotV; }
    bool IsLookingOut() const { return _outside; }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnAfterFrame() override;

private:
    void Look(float dt);
    void TakeTween(float sample);
    void TurnTowards(float pitch, float yaw, float dt);

    float m_rotH = 0, m_rotV = 0;
    double _lookTime = -10;
    int _fingerId = -1;
    Ref<SceneObject> _target;
    Ref<SceneObject> _tweenFrom, _tweenTo;
    std::function<float()> _steering;
    float _restRotationX = 0, _restRotationY = 0;
    float _defaultRotationX = 0, _defaultRotationY = 0;
    float _sample = 0;
    bool _outside = false;
    float _sensitivity = 768;
    Vec2 _lastTouchPos{0};
};

/// The top view: rises and pulls back as the vehicle speeds up, smoothed over ten frames.
class CameraTopFollow : public Component {
public:
    static constexpr int SmoothFrames = 10;

    float MoveAmount = 0;  ///< m further along its depth at full speed.
    float ZoomAmount = 0;  ///< m higher at full speed.
    float MaxSpeed = 10;   ///< m/s
    float FOV = 60;

    /// The vehicle's speed in m/s; the vehicle sets it. Without one the camera stays put.
    std::function<float()> Speed;

    static void Describe(Schema& s);
    void Reset();

protected:
    void OnAfterFrame() override;

private:
    Vec3 _pos{0};
    float _smooth[SmoothFrames]{};
    int _idx = 0;
};

}  // namespace bly
