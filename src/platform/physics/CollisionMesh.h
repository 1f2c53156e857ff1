#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace bly {

class Schema;
struct CollisionMeshShape;

/// Triangles for a `MeshCollider`, in the space of the object that carries it. Build one in code, or load it as an
/// asset: a JSON file `{"Vertices": [[x, y, z], ...], "Indices": [a, b, c, ...]}` below the assets folder.
/// Rays meet both faces of a triangle; its front, which matters for sliding along edges, faces along
/// `Cross(b - a, c - a)`.
struct CollisionMesh {
    std::vector<Vec3> Vertices;
    std::vector<uint32_t> Indices;  ///< Three a triangle.

    static void Describe(Schema& s);
    /// Throws `AssetError` for a broken file or an index past the vertices.
    static std::shared_ptr<CollisionMesh> Load(const std::string& name);

    size_t TriangleCount() const { return Indices.size() / 3; }
    Bounds LocalBounds() const;
    /// Throws `std::invalid_argument` for a count of indices that is not whole triangles or an index out of range.
    void Validate() const;

    /// Bullet's searchable copy, made on first use. Change no vertex or index after that.
    std::shared_ptr<const CollisionMeshShape> Shape() const;

private:
    mutable std::shared_ptr<const CollisionMeshShape> _shape;
};

}  // namespace bly
