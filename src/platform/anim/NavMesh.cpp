/*
 * Builds a walkable mesh from triangles with Recast and answers queries on it with Detour. Build
 * goes through a fixed chain: voxels, filters, regions, outlines, polygons, then Detour's data,
 * mesh, query and filter. A failing step sets `error` and returns null, so a mesh that is handed
 * out has its query and filter ready. SamplePosition and FindPath share that one query, which
 * keeps its search state inside, so despite being const they must not run at the same time on one
 * mesh.
 */
#include "platform/anim/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <cmath>

#include "platform/scene/Schema.h"

namespace bly {
namespace {

// Detour's own limit; its data builder refuses polygons with more.
constexpr int VerticesPerPolygon = 6;
// Bounds how far one search can spread. When the nodes run out, Detour returns the way to the
// nearest polygon it reached, which FindPath reports as Partial.
constexpr int MaxQueryNodes = 4096;
constexpr int MaxPathPolygons = 512;
// Build sets this on walkable polygons and the filter asks for it; a polygon without it is
// invisible to queries.
constexpr unsigned short WalkableFlag = 1;

// The captureless lambda makes a deleter without state, so Recast's objects are freed on each
// return from Build, early ones included.
template <class T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, decltype([](T* p) { Free(p); })>;

const float* Floats(const Vec3& v) {
    // Relies on x, y, z lying together as three floats. Build also passes its whole vertex array
    // this way, so Vec3 must have no padding.
    return &v.x;
}

}  // namespace

void NavMeshBuildSettings::Describe(Schema& s) {
    s.Field("CellSize", &NavMeshBuildSettings::CellSize)
        .Field("CellHeight", &NavMeshBuildSettings::CellHeight)
        .Field("AgentRadius", &NavMeshBuildSettings::AgentRadius)
        .Field("AgentHeight", &NavMeshBuildSettings::AgentHeight)
        .Field("AgentMaxClimb", &NavMeshBuildSettings::AgentMaxClimb)
        .Field("AgentMaxSlope", &NavMeshBuildSettings::AgentMaxSlope)
        .Field("MinRegionArea", &NavMeshBuildSettings::MinRegionArea)
        .Field("MergeRegionArea", &NavMeshBuildSettings::MergeRegionArea)
        .Field("MaxEdgeLength", &NavMeshBuildSettings::MaxEdgeLength)
        .Field("MaxEdgeError", &NavMeshBuildSettings::MaxEdgeError)
        .Field("DetailSampleDistance", &NavMeshBuildSettings::DetailSampleDistance)
        .Field("DetailMaxError", &NavMeshBuildSettings::DetailMaxError);
}

void TriangleList::Append(const std::vector<Vec3>& vertices, const std::vector<uint32_t>& indices,
                          const Mat4& toWorld) {
    // Incoming indices count from their own list: with 4 vertices already held, index 2 becomes 6.
    const auto base = static_cast<uint32_t>(Vertices.size());
    for (const Vec3& v : vertices) Vertices.push_back(Vec3(toWorld * Vec4(v, 1)));
    // One or two leftover indices are dropped, and a triangle that points outside `vertices` is
    // skipped whole.
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
        if (indices[i] < vertices.size() && indices[i + 1] < vertices.size() && indices[i + 2] < vertices.size())
            for (size_t k = 0; k < 3; ++k) Indices.push_back(base + indices[i + k]);
}

float NavPath::Length() const {
    float length = 0;
    for (size_t i = 1; i < Corners.size(); ++i) length += Distance(Corners[i - 1], Corners[i]);
    return length;
}

// Defined where the Detour headers are included, since deleting a dtQueryFilter needs its full
// type.
NavMesh::~NavMesh() = default;

std::unique_ptr<NavMesh> NavMesh::Build(const TriangleList& triangles, const NavMeshBuildSettings& settings,
                                        std::string& error) {
    if (triangles.IsEmpty()) {
        error = "no triangles";
        return nullptr;
    }
    // False turns off the library's logging and timers.
    rcContext context(false);
    rcConfig config{};
    config.cs = settings.CellSize;
    config.ch = settings.CellHeight;
    config.walkableSlopeAngle = settings.AgentMaxSlope;
    // Recast counts in cells. Height and radius round up and climb rounds down, so the sampled
    // agent is never smaller or nimbler than the real one: with cells of .3, height 2 becomes 7,
    // climb .5 becomes 1 and radius .5 becomes 2.
    config.walkableHeight = static_cast<int>(std::ceil(settings.AgentHeight / config.ch));
    config.walkableClimb = static_cast<int>(std::floor(settings.AgentMaxClimb / config.ch));
    config.walkableRadius = static_cast<int>(std::ceil(settings.AgentRadius / config.cs));
    config.maxEdgeLen = static_cast<int>(settings.MaxEdgeLength / config.cs);
    config.maxSimplificationError = settings.MaxEdgeError;
    // Areas are counted in cells of the ground grid: 2 with cells of .3 is 2 / .09, so 22.
    config.minRegionArea = static_cast<int>(settings.MinRegionArea / (config.cs * config.cs));
    config.mergeRegionArea = static_cast<int>(settings.MergeRegionArea / (config.cs * config.cs));
    config.maxVertsPerPoly = VerticesPerPolygon;
    // 0 turns off height sampling inside polygons; otherwise the setting is a multiple of the cell
    // size.
    config.detailSampleDist = settings.DetailSampleDistance < .9f ? 0 : config.cs * settings.DetailSampleDistance;
    config.detailSampleMaxError = config.ch * settings.DetailMaxError;

    const float* vertices = Floats(triangles.Vertices.front());
    const int vertexCount = static_cast<int>(triangles.Vertices.size());
    const int triangleCount = static_cast<int>(triangles.Indices.size() / 3);
    std::vector<int> indices(triangles.Indices.begin(), triangles.Indices.begin() + triangleCount * 3);
    rcCalcBounds(vertices, vertexCount, config.bmin, config.bmax);
    // A margin of a cell keeps flat or upright input from making a grid of no cells, which the library cannot take.
    for (int axis : {0, 2}) {
        config.bmin[axis] -= config.cs;
        config.bmax[axis] += config.cs;
    }
    rcCalcGridSize(config.bmin, config.bmax, config.cs, &config.width, &config.height);

    // Walkable is decided here rather than by the library, which would take only one winding as facing up.
    const float flattest = std::cos(settings.AgentMaxSlope * DegToRad);
    // Steep triangles keep this area but are still rasterised, so walls take up space and block
    // the way.
    std::vector<unsigned char> areas(triangleCount, RC_NULL_AREA);
    for (int t = 0; t < triangleCount; ++t) {
        const Vec3 &a = triangles.Vertices[indices[t * 3]], &b = triangles.Vertices[indices[t * 3 + 1]],
                   &c = triangles.Vertices[indices[t * 3 + 2]];
        const Vec3 normal = Normalized(Cross(b - a, c - a));
        // The normal's y is the cosine of the slope. With a limit of 45 degrees `flattest` is
        // .707: a slope of 30 has .866 and passes, one of 60 has .5 and does not.
        if (std::abs(normal.y) >= flattest) areas[t] = RC_WALKABLE_AREA;
    }

    Owned<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
    Owned<rcCompactHeightfield, rcFreeCompactHeightfield> compact(rcAllocCompactHeightfield());
    Owned<rcContourSet, rcFreeContourSet> contours(rcAllocContourSet());
    Owned<rcPolyMesh, rcFreePolyMesh> polygons(rcAllocPolyMesh());
    Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> detail(rcAllocPolyMeshDetail());
    const auto fail = [&](const char* why) {
        error = why;
        return nullptr;
    };
    if (!rcCreateHeightfield(&context, *solid, config.width, config.height, config.bmin, config.bmax, config.cs,
                             config.ch))
        return fail("the area is too large for its cell size");
    if (!rcRasterizeTriangles(&context, vertices, vertexCount, indices.data(), areas.data(), triangleCount, *solid,
                              config.walkableClimb))
        return fail("the triangles could not be sampled");
    // The first filter can make low obstacles such as kerbs walkable; the next two only take spans
    // away, at ledges and under low ceilings. So it goes first, and they run before the compact
    // field is built from the result.
    rcFilterLowHangingWalkableObstacles(&context, config.walkableClimb, *solid);
    rcFilterLedgeSpans(&context, config.walkableHeight, config.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&context, config.walkableHeight, *solid);
    // Each step reads what the one before made, and || stops at the first failure. Eroding by the
    // radius lets queries treat the agent as a point; the distance field has to exist before
    // regions can be grown. The border of 0 fits a mesh of a single tile.
    if (!rcBuildCompactHeightfield(&context, config.walkableHeight, config.walkableClimb, *solid, *compact) ||
        !rcErodeWalkableArea(&context, config.walkableRadius, *compact) || !rcBuildDistanceField(&context, *compact) ||
        !rcBuildRegions(&context, *compact, 0, config.minRegionArea, config.mergeRegionArea) ||
        !rcBuildContours(&context, *compact, config.maxSimplificationError, config.maxEdgeLen, *contours) ||
        !rcBuildPolyMesh(&context, *contours, config.maxVertsPerPoly, *polygons) ||
        !rcBuildPolyMeshDetail(&context, *polygons, *compact, config.detailSampleDist, config.detailSampleMaxError,
                               *detail))
        return fail("the walkable area could not be outlined");
    // The steps above can succeed and still leave nothing.
    if (polygons->npolys == 0) return fail("nothing is walkable");
    // Detour indexes vertices with 16 bits and would refuse these anyway; testing here gives a
    // clearer message.
    if (polygons->nverts >= 0xffff) return fail("too many vertices for one mesh");
    // Recast leaves the flags at 0, which the query filter would reject.
    for (int i = 0; i < polygons->npolys; ++i)
        if (polygons->areas[i] == RC_WALKABLE_AREA) polygons->flags[i] = WalkableFlag;

    dtNavMeshCreateParams params{};
    params.verts = polygons->verts;
    params.vertCount = polygons->nverts;
    params.polys = polygons->polys;
    params.polyAreas = polygons->areas;
    params.polyFlags = polygons->flags;
    params.polyCount = polygons->npolys;
    params.nvp = polygons->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // These three are in world units, unlike the cell counts in `config`.
    params.walkableHeight = settings.AgentHeight;
    params.walkableRadius = settings.AgentRadius;
    params.walkableClimb = settings.AgentMaxClimb;
    rcVcopy(params.bmin, polygons->bmin);
    rcVcopy(params.bmax, polygons->bmax);
    params.cs = config.cs;
    params.ch = config.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return fail("the mesh data could not be made");

    std::unique_ptr<NavMesh> mesh(new NavMesh);
    mesh->_settings = settings;
    mesh->_mesh = {dtAllocNavMesh(), &dtFreeNavMesh};
    // The flag makes the mesh own `data`, but only once init succeeds; on failure it is still ours
    // to free.
    if (dtStatusFailed(mesh->_mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return fail("the mesh could not be set up");
    }
    // The query keeps a plain pointer to the mesh, so the mesh must outlive its use.
    mesh->_query = {dtAllocNavMeshQuery(), &dtFreeNavMeshQuery};
    if (dtStatusFailed(mesh->_query->init(mesh->_mesh.get(), MaxQueryNodes))) return fail("no query on the mesh");
    mesh->_filter = std::make_unique<dtQueryFilter>();
    mesh->_filter->setIncludeFlags(WalkableFlag);
    return mesh;
}

int NavMesh::PolygonCount() const {
    // The cast picks Detour's public const overload of getTile; the other is private. Tile 0 holds
    // the whole mesh.
    const dtMeshTile* tile = static_cast<const dtNavMesh&>(*_mesh).getTile(0);
    return tile && tile->header ? tile->header->polyCount : 0;
}

std::optional<Vec3> NavMesh::SamplePosition(const Vec3& point, float maxDistance) const {
    const Vec3 extents{maxDistance};
    dtPolyRef polygon = 0;
    Vec3 nearest;
    // The search covers a box, whose corners lie farther off than `maxDistance`: with 1, a hit at
    // (.9, .9, 0) is inside the box but 1.27 away and is refused. Detour reports success even when
    // it finds nothing, so the polygon is tested as well.
    if (dtStatusFailed(_query->findNearestPoly(Floats(point), Floats(extents), _filter.get(), &polygon, &nearest.x)) ||
        !polygon || Distance(nearest, point) > maxDistance)
        return std::nullopt;
    return nearest;
}

NavPath NavMesh::FindPath(const Vec3& from, const Vec3& to) const {
    NavPath path;
    // Half sizes: an end may lie up to 2 off the mesh sideways and 4 up or down. If either end
    // finds no polygon, the path comes back without corners.
    const Vec3 extents{2, 4, 2};
    dtPolyRef start = 0, end = 0;
    Vec3 startPoint, endPoint;
    _query->findNearestPoly(Floats(from), Floats(extents), _filter.get(), &start, &startPoint.x);
    _query->findNearestPoly(Floats(to), Floats(extents), _filter.get(), &end, &endPoint.x);
    if (!start || !end) return path;
    std::vector<dtPolyRef> polygons(MaxPathPolygons);
    int count = 0;
    const dtStatus status = _query->findPath(start, end, Floats(startPoint), Floats(endPoint), _filter.get(),
                                             polygons.data(), &count, MaxPathPolygons);
    if (dtStatusFailed(status) || count == 0) return path;
    Vec3 last = endPoint;
    // When the corridor stops short of the goal, the path ends at the point of its last polygon
    // closest to the goal.
    if (polygons[count - 1] != end) _query->closestPointOnPoly(polygons[count - 1], Floats(endPoint), &last.x, nullptr);
    std::vector<Vec3> corners(MaxPathPolygons);
    int cornerCount = 0;
    // Pulls the path tight through the corridor, leaving the start, the turns and the end. The
    // buffer is sized beforehand and cut to the count written.
    _query->findStraightPath(Floats(startPoint), Floats(last), polygons.data(), count, &corners.front().x, nullptr,
                             nullptr, &cornerCount, MaxPathPolygons);
    corners.resize(cornerCount);
    path.Corners = std::move(corners);
    // A corridor longer than MaxPathPolygons is cut off before the goal's polygon, so it counts as
    // Partial too.
    path.Status = polygons[count - 1] == end && !dtStatusDetail(status, DT_PARTIAL_RESULT) ? PathStatus::Complete
                                                                                           : PathStatus::Partial;
    return path;
}

}  // namespace bly
