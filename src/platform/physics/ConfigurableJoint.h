#pragma once

#include "platform/physics/Joint.h"

namespace bly {

/// A ball joint for a ragdoll's limbs: it twists about `Axis` within `TwistLimit` and swings it within a cone whose
/// half-angles are `SwingLimit1` (about `SwingAxis`) and `SwingLimit2` (about the third axis). A limit of 0 locks
/// that motion.
class ConfigurableJoint final : public Joint {
public:
    static void Describe(Schema& s);

    Vec3 SwingAxis{0, 1, 0};  ///< In the object's own space; made square to `Axis`.
    float TwistLimit = 20;    ///< Degrees each way.
    float SwingLimit1 = 30;
    float SwingLimit2 = 30;
    float Softness = 1;  ///< 0..1 of the limit that bends before it holds hard.

    /// Takes changed limits.
    void Apply() { Configure(); }

private:
    std::unique_ptr<btTypedConstraint> MakeConstraint(btRigidBody& connected, btRigidBody& own,
                                                      const btTransform& inConnected,
                                                      const btTransform& inOwn) const override;
    void Configure() override;
    Vec3 SecondAxis() const override { return SwingAxis; }
};

}  // namespace bly
