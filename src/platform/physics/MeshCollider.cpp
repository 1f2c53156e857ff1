/*
 * Turns a `CollisionMesh` into a Bullet shape: a hull of its vertices when convex, otherwise its
 * triangle tree, wrapped if scaled. A new mesh or a changed convex flag calls `ShapeChanged`, and
 * `BuildShape` fills in a `ShapeBuild` for the scale it is given.
 */
#include "platform/physics/MeshCollider.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include "platform/physics/CollisionMeshShape.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Schema.h"

namespace bly {

void MeshCollider::Describe(Schema& s) {
    Collider::Describe(s);
    s.Field("Mesh", &MeshCollider::_mesh).Field("Convex", &MeshCollider::_convex);
}

void MeshCollider::SetMesh(std::shared_ptr<CollisionMesh> mesh) {
    _mesh = std::move(mesh);
    ShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
    if (convex == _convex) return;
    _convex = convex;
    ShapeChanged();
}

void MeshCollider::BuildShape(ShapeBuild& build, const Vec3& scale) const {
    // Without triangles the build is left untouched and so has no shape.
    if (!_mesh || _mesh->TriangleCount() == 0) return;
    const std::shared_ptr<const CollisionMeshShape> shape = _mesh->Shape();
    // The tree is used below through a raw pointer, so the build shares ownership to keep it
    // alive.
    build.Kept = shape;
    build.Offset = {Center() * scale, Quat{}};
    const Bounds bounds = _mesh->LocalBounds();
    // `abs` keeps a mirrored scale from giving a negative volume: a unit cube scaled by (-2, 1, 1)
    // measures (2, 1, 1).
    const Vec3 size = bounds.Size() * glm::abs(scale);
    if (_convex) {
        // A hull of its own: the scale is the shape's, and the shared hull stays as it is.
        auto hull = std::make_unique<btConvexHullShape>(reinterpret_cast<const btScalar*>(shape->Vertices.data()),
                                                        static_cast<int>(_mesh->Vertices.size()),
                                                        static_cast<int>(3 * sizeof(float)));
        hull->setLocalScaling(ToBullet(scale));
        hull->optimizeConvexHull();
        build.Owned = std::move(hull);
        // The volume of the scaled bounding box stands for that of the hull.
        build.Volume = size.x * size.y * size.z;
        return;
    }
    build.Concave = true;
    // At unit scale the shared tree is borrowed directly; another scale gets a wrapper of its own
    // and leaves the tree unchanged.
    if (scale == Vec3{1}) {
        build.Shape = shape->Tree.get();
    } else {
        build.Owned = std::make_unique<btScaledBvhTriangleMeshShape>(shape->Tree.get(), ToBullet(scale));
    }
}

}  // namespace bly
