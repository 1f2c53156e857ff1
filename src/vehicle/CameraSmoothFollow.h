#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace bly {

/// On a chase camera's anchor: where the camera looks, as a part of its height above the vehicle.
class CameraSettings : public Component {
public:
    float HeightRatio = .5f;
    static void Describe(Schema& s);
};

/// The chase camera: follows the vehicle from behind, turning with its direction of motion, comes in front of walls,
/// and lets a finger orbit it round the vehicle.
class CameraSmoothFollow : public Component {
public:
    static constexpr float MinFollowSpeedSq = .7f;  ///< m²/s²: slower creeping does not turn the camera.
    static constexpr float OrbitHoldSeconds = 1.5f;
    static constexpr float OrbitRate = 4;  ///< Of the turn towards the orbit angle a second.

    Ref<SceneObject> Target;
    float Distance = 10;  ///< m behind the target.
    float Height = 5;     ///< m above it.
    float TargetHeightRatio = .5f;
    float HeightDamping = 2;
    float RotationDamping = 3;
    bool FollowVelocity = true;
    float VelocityDamping = 5;
    bool Orbit = true;
    bool AutoRotateBack = true;
    LayerMask CollisionLayers = AllLayers;
    float FOV = 45;  ///< Degrees.

    static void Describe(Schema& s);

    /// Snaps behind the target.
    void Reset();
    /// Keeps an orbit while set (in reverse, to look back); clears the memory of having orbited.
    void SetLockWhenOrbited(bool lock) {
        _lockWhenOrbited = lock;
        _orbited = false;
    }
    bool IsOrbiting() const { return _orbitActive; }

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnAfterFrame() override;

private:
    void Follow(float dt);
    void ReadTouches(float& yaw, float dt);

    Vec3 _lastPos{0};
    Vec3 _currentVelocity{0};
    float _wantedRotationAngle = 0;
    float _mouseX = 0, _mouseY = 0;
    double _orbitTime = -10;
    bool _orbitActive = false;
    int _orbitFingerId = -1;
    bool _lockWhenOrbited = false;
    bool _orbited = false;
    float _dist = 10;
    float _wantedDistance = 10, _wantedHeight = 5;
    float _sensitivity = 768;
    Vec2 _lastTouchPos{0};
};

}  // namespace bly
