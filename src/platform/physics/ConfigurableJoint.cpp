/*
 * Holds two bodies together with Bullet's cone-twist constraint. `MakeConstraint` supplies just
 * the bodies and frames; the limits are set by `Configure`, which `Apply` runs again after a
 * change.
 */
#include "platform/physics/ConfigurableJoint.h"

#include <BulletDynamics/ConstraintSolver/btConeTwistConstraint.h>

#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Schema.h"

namespace bly {
namespace {

constexpr float LeastSpan = .1f * DegToRad;  // A span of 0 would leave Bullet without a cone.

}  // namespace

void ConfigurableJoint::Describe(Schema& s) {
    Joint::Describe(s);
    s.Field("SwingAxis", &ConfigurableJoint::SwingAxis)
        .Field("TwistLimit", &ConfigurableJoint::TwistLimit)
        .Field("SwingLimit1", &ConfigurableJoint::SwingLimit1)
        .Field("SwingLimit2", &ConfigurableJoint::SwingLimit2)
        .Field("Softness", &ConfigurableJoint::Softness);
}

std::unique_ptr<btTypedConstraint> ConfigurableJoint::MakeConstraint(btRigidBody& connected, btRigidBody& own,
                                                                     const btTransform& inConnected,
                                                                     const btTransform& inOwn) const {
    // The connected body is Bullet's A and the own body its B, so the frames must keep the same
    // order.
    return std::make_unique<btConeTwistConstraint>(connected, own, inConnected, inOwn);
}

void ConfigurableJoint::Configure() {
    // Without a constraint nothing is lost: the fields keep their values for the next call.
    if (!HasConstraint()) return;
    auto& cone = static_cast<btConeTwistConstraint&>(*State().Constraint);
    // Bullet's first swing span turns about the frame's z axis, the second about its y axis (`SwingAxis`).
    const auto span = [](float degrees) { return std::max(degrees * DegToRad, LeastSpan); };
    // The swing limits go in swapped, to match Bullet's order. A limit of 30 degrees becomes about
    // .524 rad, and 0 becomes .1 degree, about .0017 rad.
    cone.setLimit(span(SwingLimit2), span(SwingLimit1), span(TwistLimit), Clamp01(Softness));
    // A sleeping body would not respond to the new limits until something else woke it.
    cone.getRigidBodyA().activate(true);
    cone.getRigidBodyB().activate(true);
}

}  // namespace bly
