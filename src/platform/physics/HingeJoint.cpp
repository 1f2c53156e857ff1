/*
 * Builds a hinge from Bullet's six-axis spring constraint by locking every axis but the turn about
 * the frame's x. The setters store a value and call `Configure`, which writes all the settings to
 * the live constraint, so a change needs no rebuild. Settings and readings are in degrees, while
 * Bullet works in radians and counts the angle with the opposite sign; `Sense` converts both ways.
 */
#include "platform/physics/HingeJoint.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Schema.h"

namespace bly {
namespace {

/// The hinge turns about the frame's x axis, Bullet's axis 3 of six.
constexpr int HingeAxis = 3;
/// Bullet counts the angle the other way round from `AngleAxis`.
constexpr float Sense = -1;

}  // namespace

void HingeJoint::Describe(Schema& s) {
    Joint::Describe(s);
    s.Field("UseSpring", &HingeJoint::_useSpring)
        .Field("Spring", &HingeJoint::_spring)
        .Field("UseLimits", &HingeJoint::_useLimits)
        .Field("Limits", &HingeJoint::_limits);
}

void HingeJoint::SetUseSpring(bool use) {
    _useSpring = use;
    Configure();
}

void HingeJoint::SetSpring(const JointSpring& spring) {
    _spring = spring;
    Configure();
}

void HingeJoint::SetUseLimits(bool use) {
    _useLimits = use;
    Configure();
}

void HingeJoint::SetLimits(const JointLimits& limits) {
    _limits = limits;
    Configure();
}

std::unique_ptr<btTypedConstraint> HingeJoint::MakeConstraint(btRigidBody& connected, btRigidBody& own,
                                                              const btTransform& inConnected,
                                                              const btTransform& inOwn) const {
    // The connected side is Bullet's A, so the angle is the own body's turn relative to it.
    auto hinge = std::make_unique<btGeneric6DofSpring2Constraint>(connected, own, inConnected, inOwn, RO_XYZ);
    // Equal lower and upper limits lock an axis, so the two frames' origins stay together. The
    // angular axes are left to `Configure`.
    hinge->setLinearLowerLimit(btVector3(0, 0, 0));
    hinge->setLinearUpperLimit(btVector3(0, 0, 0));
    return hinge;
}

void HingeJoint::Configure() {
    // Until there is a constraint, the setters only store their values.
    if (!HasConstraint()) return;
    auto& hinge = static_cast<btGeneric6DofSpring2Constraint&>(*State().Constraint);
    if (_useLimits) {
        // The flipped sign also swaps the ends, which keeps lower below upper: Min -30 and Max 90
        // become -90 and 30. The zeros in both calls lock y and z.
        hinge.setAngularLowerLimit(btVector3(Sense * _limits.Max * DegToRad, 0, 0));
        hinge.setAngularUpperLimit(btVector3(Sense * _limits.Min * DegToRad, 0, 0));
    } else {
        // A lower limit above the upper one leaves the axis free.
        hinge.setAngularLowerLimit(btVector3(1, 0, 0));
        hinge.setAngularUpperLimit(btVector3(-1, 0, 0));
    }
    hinge.enableSpring(HingeAxis, _useSpring);
    hinge.setStiffness(HingeAxis, _spring.Spring);
    hinge.setDamping(HingeAxis, _spring.Damper);
    hinge.setEquilibriumPoint(HingeAxis, Sense * _spring.TargetPosition * DegToRad);
    // A sleeping body would not react to the new settings.
    hinge.getRigidBodyA().activate(true);
    hinge.getRigidBodyB().activate(true);
}

float HingeJoint::Angle() const {
    if (!IsHolding()) return 0;
    auto& hinge = static_cast<btGeneric6DofSpring2Constraint&>(*State().Constraint);
    // Refreshes the cached angle from the bodies' present poses.
    hinge.calculateTransforms();
    return Sense * hinge.getAngle(0) * RadToDeg;
}

float HingeJoint::Velocity() const {
    if (!IsHolding()) return 0;
    auto& hinge = static_cast<btGeneric6DofSpring2Constraint&>(*State().Constraint);
    hinge.calculateTransforms();
    const btVector3 axis = hinge.getAxis(0);
    // Angular velocity already follows the right-hand rule about the axis, so `Sense` is not
    // applied here.
    const btVector3 relative = hinge.getRigidBodyB().getAngularVelocity() - hinge.getRigidBodyA().getAngularVelocity();
    return relative.dot(axis) * RadToDeg;
}

}  // namespace bly
