/*
 * Turns a wanted speed and heading into the animator's float parameters; FollowVelocity reduces a
 * world velocity to those two and passes them to Do.
 */
#include "platform/anim/LocomotionController.h"

#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/core/Clock.h"
#include "platform/scene/SceneObject.h"

namespace bly {

LocomotionController::LocomotionController(Animator* animator, LocomotionSettings settings)
    : _animator(animator), _settings(settings) {}

void LocomotionController::Do(float speed, float direction) {
    Animator* animator = _animator.Get();
    if (!animator) return;
    const float dt = Time().Delta;
    // The floor keeps a response time of 0 from dividing by zero. At .2 s, 30 degrees ask for 150
    // per second.
    const float response = std::max(_settings.DirectionResponseTime, 1e-3f);
    animator->SetFloat("Speed", speed, _settings.SpeedDampTime, dt);
    animator->SetFloat("AngularSpeed", direction / response, _settings.AngularSpeedDampTime, dt);
    animator->SetFloat("Direction", direction);
}

void LocomotionController::FollowVelocity(const Vec3& velocity) {
    Animator* animator = _animator.Get();
    if (!animator) return;
    const Vec3 local = Flat(animator->Object().InverseTransformDirection(velocity));
    const float speed = Length(local);
    // Zero is straight ahead: x 1, z 1 gives 45. Near standstill the angle would be noise.
    Do(speed, speed > 1e-4f ? std::atan2(local.x, local.z) * RadToDeg : 0.f);
}

}  // namespace bly
