/*
 * Ties a joint component's life to the physics world: enabling adds it, disabling or destroying
 * removes it, and a change of shape asks for a rebuild. The constraint itself sits in
 * `JointState`. Removal and rebuilding go through `WorldIfAny`, because the world can be gone
 * before the joint is.
 */
#include "platform/physics/Joint.h"

#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Schema.h"

namespace bly {
void JointSpring::Describe(Schema& s) {
    s.Field("Spring", &JointSpring::Spring)
        .Field("Damper", &JointSpring::Damper)
        .Field("TargetPosition", &JointSpring::TargetPosition);
}

void JointLimits::Describe(Schema& s) {
    s.Field("Min", &JointLimits::Min).Field("Max", &JointLimits::Max);
}

Joint::Joint() : _state(std::make_unique<JointState>()) {}

Joint::~Joint() {
    // Covers a joint destroyed while still registered, so that the world does not keep a joint
    // that no longer exists.
    if (_state && _state->Registered)
        if (PhysicsWorld* world = Physics::WorldIfAny()) world->Remove(*this);
}

void Joint::Describe(Schema& s) {
    Component::Describe(s);
    s.Field("ConnectedBody", &Joint::ConnectedBody)
        .Field("Anchor", &Joint::Anchor)
        .Field("Axis", &Joint::Axis)
        .Field("EnableCollision", &Joint::EnableCollision);
}

bool Joint::IsHolding() const {
    if (!_state || !_state->Registered) return false;
    // Flushing can change the constraint, so the pointer is read only afterwards.
    Shared<Physics>().World().Flush();
    return _state->Constraint != nullptr;
}

bool Joint::HasConstraint() const {
    return _state && _state->Constraint;
}

void Joint::Rebuild() {
    if (_state && _state->Registered)
        if (PhysicsWorld* world = Physics::WorldIfAny()) world->Rebuild(*this);
}

void Joint::OnEnable() {
    Shared<Physics>().World().Add(*this);
}

void Joint::OnDisable() {
    if (PhysicsWorld* world = Physics::WorldIfAny()) world->Remove(*this);
}

}  // namespace bly
