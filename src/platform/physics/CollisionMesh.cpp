/*
 * Checks a triangle mesh and turns it into the form Bullet searches. `Load` validates what it read
 * from an asset, and `Shape` validates again because a mesh can also be filled in code, then
 * builds a `CollisionMeshShape` once and hands out the same one from then on. That copy owns the
 * arrays Bullet reads, so it has to outlive every use of its tree.
 */
#include "platform/physics/CollisionMesh.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <btBulletCollisionCommon.h>

#include <stdexcept>

#include "platform/core/Assets.h"
#include "platform/physics/CollisionMeshShape.h"
#include "platform/scene/Schema.h"

namespace bly {

CollisionMeshShape::CollisionMeshShape(const CollisionMesh& mesh)
    : Vertices(mesh.Vertices.size() * 3), Indices(mesh.Indices.begin(), mesh.Indices.end()) {
    for (size_t i = 0; i < mesh.Vertices.size(); ++i)
        for (int axis = 0; axis < 3; ++axis) Vertices[i * 3 + axis] = mesh.Vertices[i][axis];
    // Without triangles the tree and its companions stay null, so users of `Tree` must check it.
    if (Indices.empty()) return;
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(Indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(Indices.data());
    // Strides are in bytes, from the start of one triangle or vertex to the next.
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = static_cast<int>(mesh.Vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(Vertices.data());
    part.m_vertexStride = 3 * sizeof(float);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    // Bullet keeps pointers into `Vertices` and `Indices` instead of copying them, so neither may
    // be resized from here on. The tree in turn points at `Triangles`, which is declared before it
    // and so destroyed after it.
    Triangles = std::make_unique<btTriangleIndexVertexArray>();
    Triangles->addIndexedMesh(part, PHY_INTEGER);
    Tree = std::make_unique<btBvhTriangleMeshShape>(Triangles.get(), true);
    // A thin margin: bodies rest this far above the surface, m.
    constexpr float Margin = .01f;
    Tree->setMargin(Margin);
    // Without this, wheels and boxes trip over the edges between a road's triangles.
    EdgeInfo = std::make_unique<btTriangleInfoMap>();
    // Runs on the finished tree, since it looks up each triangle's neighbours there.
    btGenerateInternalEdgeInfo(Tree.get(), EdgeInfo.get());
}

CollisionMeshShape::~CollisionMeshShape() = default;

void CollisionMesh::Describe(Schema& s) {
    s.Field("Vertices", &CollisionMesh::Vertices).Field("Indices", &CollisionMesh::Indices);
}

std::shared_ptr<CollisionMesh> CollisionMesh::Load(const std::string& name) {
    auto mesh = std::make_shared<CollisionMesh>();
    ReadAssetInto(name, *mesh);
    // `Validate` does not know the asset's name, so its error is rethrown with the name in front.
    try {
        mesh->Validate();
    } catch (const std::invalid_argument& error) {
        throw AssetError(name + ": " + error.what());
    }
    return mesh;
}

Bounds CollisionMesh::LocalBounds() const {
    if (Vertices.empty()) return {};
    // Starts from a vertex, not the origin: x values of 5 and 7 give 5 to 7, not 0 to 7.
    Bounds bounds{Vertices.front(), Vertices.front()};
    for (const Vec3& vertex : Vertices) bounds.Enclose(vertex);
    return bounds;
}

void CollisionMesh::Validate() const {
    if (Indices.size() % 3 != 0) throw std::invalid_argument("the indices are not whole triangles");
    // With 4 vertices, 3 is the last index allowed. Bullet reads through the indices unchecked, so
    // a larger one would reach past the array.
    for (const uint32_t index : Indices)
        if (index >= Vertices.size())
            throw std::invalid_argument("index " + std::to_string(index) + " is past the " +
                                        std::to_string(Vertices.size()) + " vertices");
}

std::shared_ptr<const CollisionMeshShape> CollisionMesh::Shape() const {
    if (!_shape) {
        Validate();
        _shape = std::make_shared<const CollisionMeshShape>(*this);
    }
    return _shape;
}

}  // namespace bly
