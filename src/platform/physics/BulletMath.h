#pragma once

// Between the game's maths and Bullet's. Both use the same quaternion and matrix formulas, so a rotation means the same
// in each; only the space's handedness differs in how it is drawn, which Bullet never sees.

#include <LinearMath/btTransform.h>

#include "platform/core/Math.h"

namespace bly {

inline btVector3 ToBullet(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline Vec3 FromBullet(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBullet(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat FromBullet(const btQuaternion& q) {
    return Quat{q.w(), q.x(), q.y(), q.z()};
}

/// A place and a turn, without scale: what a body or a shape has in the world.
struct RigidPose {
    Vec3 Position;
    Quat Rotation;

    RigidPose operator*(const RigidPose& local) const {
        return {Position + Rotation * local.Position, Rotation * local.Rotation};
    }
    RigidPose Inverted() const {
        const Quat turn = Inverse(Rotation);
        return {turn * -Position, turn};
    }
    /// Within what float rounding leaves when a pose is written and read back through a hierarchy.
    bool IsNear(const RigidPose& other) const {
        constexpr float Metres = 1e-4f;
        constexpr float Cosine = 1 - 1e-7f;
        return LengthSq(Position - other.Position) < Metres * Metres &&
               std::abs(glm::dot(Rotation, other.Rotation)) > Cosine;
    }
};

inline btTransform ToBullet(const RigidPose& pose) {
    return btTransform(ToBullet(pose.Rotation), ToBullet(pose.Position));
}
inline RigidPose FromBullet(const btTransform& transform) {
    return {FromBullet(transform.getOrigin()), FromBullet(transform.getRotation())};
}

}  // namespace bly
