#pragma once

#include <memory>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace bly {

class Rigidbody;
struct JointState;
}  // namespace bly

class btRigidBody;
class btTransform;
class btTypedConstraint;

namespace bly {

/// Ties the `Rigidbody` of its object to `ConnectedBody`, or to the world when there is none. The pose of the two when
/// the joint first takes hold is its rest pose; angles count from there. It holds while both bodies are in the world.
class Joint : public Component {
public:
    Ref<Rigidbody> ConnectedBody;
    Vec3 Anchor{0};                ///< In the object's own space.
    Vec3 Axis{1, 0, 0};            ///< In the object's own space.
    bool EnableCollision = false;  ///< Whether the two bodies still meet each other.

    Joint();
    ~Joint() override;
    static void Describe(Schema& s);

    /// Holding now.
    bool IsHolding() const;

protected:
    /// Call when a field that shapes the constraint changes; it is built again.
    void Rebuild();
    /// A constraint between the connected body (or Bullet's fixed body) and the own one, with the joint's frame in
    /// each: x along `Axis`.
    virtual std::unique_ptr<btTypedConstraint> MakeConstraint(btRigidBody& connected, btRigidBody& own,
                                                              const btTransform& inConnected,
                                                              const btTransform& inOwn) const = 0;
    /// Applies the subclass's settings to the constraint, when there is one.
    virtual void Configure() = 0;
    /// The frame's second axis, in the object's own space.
    virtual Vec3 SecondAxis() const { return bly::Axis::Up; }
    JointState& State() const { return *_state; }
    /// Without bringing the world up to date first, as `IsHolding` does.
    bool HasConstraint() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    std::unique_ptr<JointState> _state;
};

/// A spring that turns a hinge towards a target angle.
struct JointSpring {
    float Spring = 0;          ///< N·m per radian away from the target.
    float Damper = 0;          ///< N·m per rad/s.
    float TargetPosition = 0;  ///< Degrees.

    static void Describe(Schema& s);
};

struct JointLimits {
    float Min = 0;  ///< Degrees.
    float Max = 0;

    static void Describe(Schema& s);
};

}  // namespace bly
