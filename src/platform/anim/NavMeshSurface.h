#pragma once

#include <vector>

#include "platform/anim/NavMesh.h"
#include "platform/scene/Component.h"

namespace bly {

/// Ground that agents may walk: its triangles go into the scene's navigation mesh (`Navigation`). They are the
/// `Vertices` and `Indices` given here, in this object's space, and with `CollectChildren` whatever the installed
/// collectors find below this object. The settings of the first enabled surface make the mesh.
class NavMeshSurface : public Component {
public:
    NavMeshBuildSettings Settings;
    std::vector<Vec3> Vertices;
    std::vector<uint32_t> Indices;  ///< Three a triangle.
    bool CollectChildren = true;
    bool BuildOnStart = true;

    static void Describe(Schema&);

    /// Replaces the triangles given in code, in this object's space.
    void SetTriangles(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
    /// Builds the scene's mesh now. False when nothing walkable came of it.
    bool Build();
    /// Adds this surface's triangles, in the world.
    void CollectTriangles(TriangleList& into) const;

protected:
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;

private:
    void BuildBound() { Build(); }
};

}  // namespace bly
