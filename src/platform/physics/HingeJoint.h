#pragma once

#include "platform/physics/Joint.h"

namespace bly {

/// Turns about `Axis` through `Anchor` only, like a door. With `UseSpring` it is drawn towards the spring's target.
class HingeJoint final : public Joint {
public:
    static void Describe(Schema& s);

    bool UseSpring() const { return _useSpring; }
    void SetUseSpring(bool use);
    const JointSpring& Spring() const { return _spring; }
    void SetSpring(const JointSpring& spring);
    bool UseLimits() const { return _useLimits; }
    void SetUseLimits(bool use);
    const JointLimits& Limits() const { return _limits; }
    void SetLimits(const JointLimits& limits);

    /// Degrees from the rest pose, positive as `AngleAxis` turns about the axis; 0 while not holding.
    float Angle() const;
    /// Degrees per second.
    float Velocity() const;

private:
    std::unique_ptr<btTypedConstraint> MakeConstraint(btRigidBody& connected, btRigidBody& own,
                                                      const btTransform& inConnected,
                                                      const btTransform& inOwn) const override;
    void Configure() override;

    JointSpring _spring;
    JointLimits _limits;
    bool _useSpring = false;
    bool _useLimits = false;
};

}  // namespace bly
