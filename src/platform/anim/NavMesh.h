#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace bly {

class Schema;

/// How a navigation mesh is made from the ground's triangles. Lengths in metres, angles in degrees.
struct NavMeshBuildSettings {
    float CellSize = .2f;       ///< Of the grid the triangles are sampled on, across.
    float CellHeight = .1f;     ///< Likewise, up.
    float AgentRadius = .4f;    ///< The mesh keeps this far from walls.
    float AgentHeight = 1.8f;   ///< Less headroom is not walkable.
    float AgentMaxClimb = .4f;  ///< Higher steps are not walkable.
    float AgentMaxSlope = 45;   ///< Steeper ground is not walkable.
    float MinRegionArea = 1;    ///< m²; smaller islands are dropped.
    float MergeRegionArea = 8;  ///< m²; smaller regions join a neighbour.
    float MaxEdgeLength = 12;
    float MaxEdgeError = 1.3f;       ///< How far an outline may stray from the walkable edge, in cells.
    float DetailSampleDistance = 6;  ///< In cells; 0 keeps only the outline's heights.
    float DetailMaxError = 1;        ///< In cell heights.

    static void Describe(Schema&);
};

/// Triangles in the world, three indices each. Either winding is taken: ground is ground whichever way it faces.
struct TriangleList {
    std::vector<Vec3> Vertices;
    std::vector<uint32_t> Indices;

    void Append(const std::vector<Vec3>& vertices, const std::vector<uint32_t>& indices, const Mat4& toWorld);
    bool IsEmpty() const { return Indices.size() < 3; }
};

enum class PathStatus {
    Complete,  ///< It reaches the destination.
    Partial,   ///< It ends as near the destination as the mesh allows.
    Invalid,   ///< There is none.
};

struct NavPath {
    std::vector<Vec3> Corners;  ///< From the start to the end, where the straight legs meet.
    PathStatus Status = PathStatus::Invalid;

    float Length() const;
};

/// Walkable ground as polygons, built once from triangles, with the queries on it.
class NavMesh {
public:
    /// None, with the reason in `error`, when nothing walkable comes of the triangles.
    static std::unique_ptr<NavMesh> Build(const TriangleList& triangles, const NavMeshBuildSettings& settings,
                                          std::string& error);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;

    /// The nearest point of the mesh within `maxDistance` of `point`.
    std::optional<Vec3> SamplePosition(const Vec3& point, float maxDistance) const;
    NavPath FindPath(const Vec3& from, const Vec3& to) const;
    int PolygonCount() const;
    const NavMeshBuildSettings& Settings() const { return _settings; }

    dtNavMesh& Mesh() const { return *_mesh; }
    dtNavMeshQuery& Query() const { return *_query; }
    const dtQueryFilter& Filter() const { return *_filter; }

private:
    NavMesh() = default;

    NavMeshBuildSettings _settings;
    std::unique_ptr<dtNavMesh, void (*)(dtNavMesh*)> _mesh{nullptr, nullptr};
    std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> _query{nullptr, nullptr};
    std::unique_ptr<dtQueryFilter> _filter;
};

}  // namespace bly
