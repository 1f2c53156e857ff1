#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Ref.h"

namespace bly {

class Animator;
class SceneObject;

struct LocomotionSettings {
    float SpeedDampTime = .1f;          ///< s
    float AngularSpeedDampTime = .25f;  ///< s
    float DirectionResponseTime = .2f;  ///< s
};

/// Drives a walking figure's animator from where it wants to go. It sets three floats, which the controller's
/// locomotion blend trees read:
/// - "Speed", m/s, eased over `SpeedDampTime`;
/// - "Direction", degrees off the figure's forward, positive to the right, as given;
/// - "AngularSpeed", degrees per second: the turn that would close that angle in `DirectionResponseTime`, eased over
///   `AngularSpeedDampTime`.
/// Made once on an animator and kept; it does nothing once the animator is gone.
class LocomotionController {
public:
    LocomotionController() = default;
    explicit LocomotionController(Animator* animator, LocomotionSettings settings = {});

    /// `speed` in m/s, `direction` in degrees; over this frame's time.
    void Do(float speed, float direction);
    /// The same from a velocity in the world, such as a navigation agent's desired one.
    void FollowVelocity(const Vec3& velocity);

private:
    Ref<Animator> _animator;
    LocomotionSettings _settings;
};

}  // namespace bly
