#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace bly {

class SceneObject;

/// Where a scene object is, relative to its parent and in the world. World values are worked out when asked for.
class Transform {
public:
    SceneObject* Parent() const { return _parent; }
    /// Copy this before a loop that re-parents or destroys at once.
    const std::vector<SceneObject*>& Children() const { return _children; }

    const Vec3& LocalPosition() const { return _local.Position; }
    const Quat& LocalRotation() const { return _local.Rotation; }
    const Vec3& LocalScale() const { return _local.Scale; }
    Vec3 LocalEulerAngles() const { return ToEuler(_local.Rotation); }
    void SetLocalPosition(const Vec3& position);
    void SetLocalRotation(const Quat& rotation);
    void SetLocalScale(const Vec3& scale);
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(FromEuler(degrees)); }
    void SetLocalPose(const Vec3& position, const Quat& rotation);

    Vec3 Position() const { return World().Position; }
    Quat Rotation() const { return World().Rotation; }
    /// The product of the scales down the hierarchy. There is no shear.
    Vec3 WorldScale() const { return World().Scale; }
    Vec3 EulerAngles() const { return ToEuler(Rotation()); }
    Mat4 LocalToWorld() const { return Compose(Position(), Rotation(), WorldScale()); }
    void SetPosition(const Vec3& position);
    void SetRotation(const Quat& rotation);
    void SetEulerAngles(const Vec3& degrees) { SetRotation(FromEuler(degrees)); }
    void SetPose(const Vec3& position, const Quat& rotation);

    Vec3 Right() const { return Rotation() * Axis::Right; }
    Vec3 Up() const { return Rotation() * Axis::Up; }
    Vec3 Forward() const { return Rotation() * Axis::Forward; }
    void LookAt(const Vec3& point, const Vec3& up = Axis::Up);
    /// Turns about the object's own axes.
    void Rotate(const Vec3& eulerDegrees);
    void RotateAround(const Vec3& worldPoint, const Vec3& worldAxis, float degrees);

    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }
    Vec3 InverseTransformDirection(const Vec3& world) const { return Inverse(Rotation()) * world; }

private:
    friend SceneObject;
    friend class Scene;

    struct Pose {
        Vec3 Position;
        Quat Rotation;
        Vec3 Scale{1};
    };

    Transform() = default;
    const Pose& World() const {
        if (_stale) Refresh();
        return _world;
    }
    void Refresh() const;
    void MarkMoved();

    SceneObject* _parent = nullptr;
    std::vector<SceneObject*> _children;
    Pose _local;
    mutable Pose _world;
    mutable bool _stale = true;  ///< When set, it is set on every descendant too.
};

}  // namespace bly
