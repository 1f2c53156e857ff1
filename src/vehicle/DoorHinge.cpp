#include "vehicle/DoorHinge.h"

#include <cmath>

#include "platform/core/Clock.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Schema.h"

namespace bly {

void DoorHinge::Describe(Schema& s) {
    s.Field("Spring", &DoorHinge::Spring)
        .Field("Damper", &DoorHinge::Damper)
        .Field("Target", &DoorHinge::Target)
        .Field("Inertia", &DoorHinge::Inertia)
        .Field("MaxAngle", &DoorHinge::MaxAngle)
        .Field("Lever", &DoorHinge::Lever)
        .Field("Mass", &DoorHinge::Mass)
        .Field("Bounce", &DoorHinge::Bounce);
}

void DoorHinge::OnCreate() {
    _rest = Object().LocalRotation();
}

void DoorHinge::SetAngle(float degrees) {
    _angle = degrees;
    _velocity = 0;
    if (degrees != 0) _side = degrees > 0 ? 1.f : -1.f;
    Apply();
}

void DoorHinge::SetSpring(float spring, float target) {
    Spring = spring;
    Target = target;
    if (target != 0) _side = target > 0 ? 1.f : -1.f;
}

void DoorHinge::Apply() {
    Object().SetLocalRotation(_rest * AngleAxis(_angle, Axis::Up));
}

void DoorHinge::OnStep() {
    const float dt = Time().Delta;
    if (dt <= 0) return;
    // The car's acceleration, felt by the door as a force the other way at its centre of mass.
    float inertial = 0;
    if (const Rigidbody* body = Object().GetInParents<Rigidbody>()) {
        const Vec3 velocity = body->Velocity();
        if (_hasVelocity) {
            const Vec3 acceleration = (velocity - _prevVelocity) / dt;
            // The door's centre lies along its local -x from a hinge on the right, +x from one on the left; the
            // torque about up is the lever crossed with the felt force.
            const Vec3 across = Object().Rotation() * Vec3{_side >= 0 ? 1.f : -1.f, 0, 0} * -Lever;
            inertial = Dot(Cross(across, -acceleration * Mass), Object().Up());
        }
        _prevVelocity = velocity;
        _hasVelocity = true;
    }
    const float error = glm::radians(_angle - Target);
    const float torque = -Spring * error - Damper * glm::radians(_velocity) + inertial;
    _velocity += glm::degrees(torque / Inertia) * dt;
    _angle += _velocity * dt;
    // The frame and the stop: the door opens only to its own side.
    const float side = _side != 0 ? _side : (Target >= 0 ? 1.f : -1.f);
    const float open = _angle * side;
    if (open < 0) {
        _angle = 0;
        _velocity = -_velocity * Bounce;
    } else if (open > MaxAngle) {
        _angle = MaxAngle * side;
        _velocity = -_velocity * Bounce;
    }
    Apply();
}

}  // namespace bly
