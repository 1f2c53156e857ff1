#pragma once

// Bullet's copy of a `CollisionMesh`: the triangles with a search tree, and the inner-edge table.

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include <memory>
#include <vector>

namespace bly {

struct CollisionMesh;

struct CollisionMeshShape {
    explicit CollisionMeshShape(const CollisionMesh& mesh);
    ~CollisionMeshShape();
    CollisionMeshShape(const CollisionMeshShape&) = delete;

    std::vector<float> Vertices;
    std::vector<int> Indices;
    std::unique_ptr<btTriangleIndexVertexArray> Triangles;
    std::unique_ptr<btBvhTriangleMeshShape> Tree;  ///< None for a mesh without triangles.
    std::unique_ptr<btTriangleInfoMap> EdgeInfo;
};

}  // namespace bly
