#pragma once

#include <memory>
#include <optional>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/EnumNames.h"

namespace bly {

struct BodyState;

enum class ForceMode {
    Force,           ///< Newtons, over one step.
    Acceleration,    ///< m/s², over one step, whatever the mass.
    Impulse,         ///< N·s, at once.
    VelocityChange,  ///< m/s, at once, whatever the mass.
};

/// Axes a body may not move along or turn about, in world space.
enum class RigidbodyConstraints {
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
};
inline EnumNames<RigidbodyConstraints> NamesOf(RigidbodyConstraints) {
    using C = RigidbodyConstraints;
    return {{"None", C::None},
            {"FreezePositionX", C::FreezePositionX},
            {"FreezePositionY", C::FreezePositionY},
            {"FreezePositionZ", C::FreezePositionZ},
            {"FreezeRotationX", C::FreezeRotationX},
            {"FreezeRotationY", C::FreezeRotationY},
            {"FreezeRotationZ", C::FreezeRotationZ},
            {"FreezePosition", C::FreezePosition},
            {"FreezeRotation", C::FreezeRotation}};
}

/// Makes its object move under physics, shaped by the solid colliders on it and below it (down to the next body).
/// After every step the object's transform takes the body's pose; with `Interpolate` the frame in between shows a pose
/// between the last two steps, and step hooks see the true one again. Moving the transform (or a parent) teleports the
/// body and keeps its velocity.
///
/// A kinematic body is moved only by the game: through its transform (a teleport) or `MovePosition` and
/// `MoveRotation` (a motion over the next step that pushes dynamic bodies out of the way).
class Rigidbody final : public Component {
public:
    // Read at every step.
    float Drag = 0;                 ///< Slows motion: 1/s.
    float AngularDrag = .05f;       ///< Slows turning: 1/s.
    float MaxAngularVelocity = 50;  ///< rad/s.
    bool UseGravity = true;
    bool Interpolate = true;
    RigidbodyConstraints Constraints = RigidbodyConstraints::None;

    Rigidbody();
    ~Rigidbody() override;
    static void Describe(Schema& s);

    float Mass() const { return _mass; }  ///< kg
    void SetMass(float kilograms);
    bool IsKinematic() const { return _kinematic; }
    void SetKinematic(bool kinematic);
    /// In the object's own space. Unless set, the middle of the solid colliders, weighed by their volumes.
    Vec3 CenterOfMass() const;
    void SetCenterOfMass(const Vec3& local);
    void ResetCenterOfMass();
    Vec3 WorldCenterOfMass() const;
    /// Diagonal, kg·m², about the centre of mass. Unless set, that of the colliders' bounding box.
    Vec3 InertiaTensor() const;
    void SetInertiaTensor(const Vec3& diagonal);

    /// Of the centre of mass, m/s in world space.
    Vec3 Velocity() const;
    void SetVelocity(const Vec3& velocity);
    /// rad/s in world space.
    Vec3 AngularVelocity() const;
    void SetAngularVelocity(const Vec3& radiansPerSecond);
    /// Of a point fixed to the body, given in world space.
    Vec3 PointVelocity(const Vec3& worldPoint) const;

    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vec3& localTorque, ForceMode mode = ForceMode::Force);

    /// The object's pose as the physics has it, which is not the drawn one between steps.
    Vec3 Position() const;
    Quat Rotation() const;
    /// Teleports, as setting the transform does.
    void SetPosition(const Vec3& position);
    void SetRotation(const Quat& rotation);
    /// A kinematic body gets there over the next step; a dynamic one is put there.
    void MovePosition(const Vec3& position);
    void MoveRotation(const Quat& rotation);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

private:
    friend class PhysicsWorld;

    void OnEnable() override;
    void OnDisable() override;
    void OnMoved() override;
    /// In Bullet's world, after bringing it up to date.
    bool Live() const;

    std::unique_ptr<BodyState> _state;
    float _mass = 1;
    bool _kinematic = false;
    std::optional<Vec3> _centerOfMass;
    std::optional<Vec3> _inertia;
};

}  // namespace bly
