/*
 * Stores the local pose as the truth and derives the world pose from the parent chain when it is
 * read. Every setter ends up changing `_local` and calling `MarkMoved`, which marks the branch
 * below as stale; `World` then calls `Refresh`, which clears the mark on this object after its
 * ancestors are up to date. The world setters convert to local values first, so the parent's pose
 * must be settled before the child's is set.
 */
#include "platform/scene/Transform.h"

#include "platform/scene/Guard.h"
#include "platform/scene/SceneObject.h"

namespace bly {
namespace {

Vec3 Divide(const Vec3& value, const Vec3& by) {
    // A zero scale flattens the axis: nothing can be recovered along it, so it reads as 0.
    return {by.x != 0 ? value.x / by.x : 0, by.y != 0 ? value.y / by.y : 0, by.z != 0 ? value.z / by.z : 0};
}

}  // namespace

void Transform::SetLocalPosition(const Vec3& position) {
    _local.Position = position;
    MarkMoved();
}

void Transform::SetLocalRotation(const Quat& rotation) {
    _local.Rotation = rotation;
    MarkMoved();
}

void Transform::SetLocalScale(const Vec3& scale) {
    _local.Scale = scale;
    MarkMoved();
}

void Transform::SetLocalPose(const Vec3& position, const Quat& rotation) {
    _local.Position = position;
    _local.Rotation = rotation;
    MarkMoved();
}

void Transform::SetPosition(const Vec3& position) {
    if (!_parent) return SetLocalPosition(position);
    const Pose& parent = _parent->World();
    // Undoes `Refresh` from the outside in: position, then rotation, then scale. With an unrotated
    // parent at x = 10 and scale 2, a world x of 14 gives (14 - 10) / 2 = 2 locally.
    SetLocalPosition(Divide(Inverse(parent.Rotation) * (position - parent.Position), parent.Scale));
}

void Transform::SetRotation(const Quat& rotation) {
    SetLocalRotation(_parent ? Inverse(_parent->Rotation()) * rotation : rotation);
}

// Sets both parts with a single `MarkMoved`, so watchers never see the new position with the old
// rotation.
void Transform::SetPose(const Vec3& position, const Quat& rotation) {
    if (!_parent) return SetLocalPose(position, rotation);
    const Pose& parent = _parent->World();
    SetLocalPose(Divide(Inverse(parent.Rotation) * (position - parent.Position), parent.Scale),
                 Inverse(parent.Rotation) * rotation);
}

void Transform::LookAt(const Vec3& point, const Vec3& up) {
    SetRotation(LookRotation(point - Position(), up));
}

void Transform::Rotate(const Vec3& eulerDegrees) {
    // Multiplying on the right turns about the object's own axes; on the left it would turn about
    // the parent's. Normalizing keeps rounding errors from building up over many small turns.
    SetLocalRotation(glm::normalize(_local.Rotation * FromEuler(eulerDegrees)));
}

void Transform::RotateAround(const Vec3& worldPoint, const Vec3& worldAxis, float degrees) {
    const Quat turn = AngleAxis(degrees, worldAxis);
    // The offset from the pivot and the object's own rotation take the same turn, so it keeps the
    // same side towards the pivot.
    SetPose(worldPoint + turn * (Position() - worldPoint), glm::normalize(turn * Rotation()));
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    const Pose& world = World();
    return world.Position + world.Rotation * (world.Scale * local);
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    const Pose& pose = World();
    return Divide(Inverse(pose.Rotation) * (world - pose.Position), pose.Scale);
}

void Transform::Refresh() const {
    if (!_parent) {
        _world = _local;
    } else {
        const Pose& parent = _parent->World();
        // Scale, then rotation, then translation; `SetPosition` and `InverseTransformPoint` rely
        // on this order.
        _world.Position = parent.Position + parent.Rotation * (parent.Scale * _local.Position);
        _world.Rotation = parent.Rotation * _local.Rotation;
        _world.Scale = parent.Scale * _local.Scale;
    }
    _stale = false;
}

void Transform::MarkMoved() {
    // A stale transform has stale descendants, so the walk stops at the first one: a busy branch costs nothing more.
    if (_stale) return;
    // Set before the hooks run, so an `OnMoved` that reads the world pose gets the new one.
    // Further moves do not call `OnMoved` again until something has read the pose and cleared the
    // mark.
    _stale = true;
    // Relies on every transform being the base part of a `SceneObject`.
    auto& self = static_cast<SceneObject&>(*this);
    if (self._watched && !self._template)
        for (const auto& component : self._components)
            if (component->Type().HasMoved) Guard(*component, "OnMoved", [&] { component->OnMoved(); });
    for (SceneObject* child : _children) child->MarkMoved();
}

}  // namespace bly
