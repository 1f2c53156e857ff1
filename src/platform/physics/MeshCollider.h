#pragma once

#include <memory>

#include "platform/physics/Collider.h"
#include "platform/physics/CollisionMesh.h"

namespace bly {

/// Triangles from a `CollisionMesh`, for roads and buildings. A mesh that is part of a moving body moves with it but
/// does not push or weigh; a `Convex` one uses the hull of its vertices instead, which a body can be made of. Without
/// a mesh it has no shape and meets nothing.
class MeshCollider final : public Collider {
public:
    static void Describe(Schema& s);

    const std::shared_ptr<CollisionMesh>& Mesh() const { return _mesh; }
    void SetMesh(std::shared_ptr<CollisionMesh> mesh);
    bool IsConvex() const { return _convex; }
    void SetConvex(bool convex);

private:
    void BuildShape(ShapeBuild& build, const Vec3& scale) const override;

    std::shared_ptr<CollisionMesh> _mesh;
    bool _convex = false;
};

}  // namespace bly
