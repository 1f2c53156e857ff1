/*
 * Offers an object's triangles to `Navigation`, which holds the list of surfaces and calls
 * `CollectTriangles` on the running ones when it builds. Enabling only registers the surface; the
 * build is asked for in `OnStart` or made at once by `Build`, which remakes the mesh from all
 * running surfaces, not just this one.
 */
#include "platform/anim/NavMeshSurface.h"

#include "platform/anim/Navigation.h"
#include "platform/scene/Schema.h"

namespace bly {

void NavMeshSurface::Describe(Schema& s) {
    Component::Describe(s);
    s.Field("Settings", &NavMeshSurface::Settings)
        .Field("Vertices", &NavMeshSurface::Vertices)
        .Field("Indices", &NavMeshSurface::Indices)
        .Field("CollectChildren", &NavMeshSurface::CollectChildren)
        .Field("BuildOnStart", &NavMeshSurface::BuildOnStart)
        .Method("Build", &NavMeshSurface::BuildBound);
}

void NavMeshSurface::SetTriangles(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
    Vertices = std::move(vertices);
    Indices = std::move(indices);
}

bool NavMeshSurface::Build() {
    return Shared<Navigation>().Rebuild();
}

void NavMeshSurface::CollectTriangles(TriangleList& into) const {
    into.Append(Vertices, Indices, Object().LocalToWorld());
    if (CollectChildren) Shared<Navigation>().Collect(Object(), into);
}

void NavMeshSurface::OnEnable() {
    Shared<Navigation>().Add(*this);
}

void NavMeshSurface::OnStart() {
    // This only marks the mesh as out of date, so many surfaces starting together cost one build.
    if (BuildOnStart) Shared<Navigation>().RequestRebuild();
}

void NavMeshSurface::OnDisable() {
    Shared<Navigation>().Remove(*this);
}

}  // namespace bly
