#include "platform/render/MeshDetail.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace bly {
namespace {

/// Meshes with fewer triangles are drawn as they are at any distance.
constexpr size_t MinTriangles = 48;
/// The finest grid has this many cells across the mesh's box, and each coarser one half as many.
constexpr float FinestCells = 128;
constexpr float CoarsestCells = 4;
constexpr float MinSaving = .25f;     ///< Of the triangles of the level before.
constexpr float AreaTolerance = .1f;  ///< The share of a part's area that a level may lose or gain.
/// Parts are told apart by colours this coarse: the soft shading baked into a tree's crown is one part, a window's
/// pane and its wall are two.
constexpr int PartToneBits = 2;
constexpr float MinPart = .002f;  ///< Of the whole area: a part smaller may go.

/// Which way a corner faces, as the nearest of the six axis directions: corners on either side of a crease stay
/// apart, so a box keeps its flat faces' normals.
uint32_t Facing(const Vec3& n) {
    const Vec3 a = glm::abs(n);
    if (a.x >= a.y && a.x >= a.z) return n.x < 0 ? 0 : 1;
    if (a.y >= a.z) return n.y < 0 ? 2 : 3;
    return n.z < 0 ? 4 : 5;
}

/// Half texture repeats: the corners at a seam of the texture (a sphere's, a tiled facade's) stay apart.
uint64_t UvPatch(float uv) {
    return static_cast<uint64_t>(static_cast<int32_t>(std::floor(uv * 2))) & 0x3FFF;
}

/// The colour to `bits` a channel: a window's dark pane and the wall around it stay apart.
uint64_t Tone(const std::array<uint8_t, 4>& c, int bits = 4) {
    const int drop = 8 - bits;
    return uint64_t{c[0]} >> drop | uint64_t{c[1]} >> drop << 4 | uint64_t{c[2]} >> drop << 8;
}

float Area(const Vec3& a, const Vec3& b, const Vec3& c) {
    return Length(glm::cross(b - a, c - a)) * .5f;
}

/// Triangles are counted by submesh and colour: what a level may not lose is the area of any one of them, so that the
/// dark panes of a facade's windows do not merge away into its wall.
struct Parts {
    std::vector<uint32_t> Of;  ///< Each triangle's part.
    std::vector<float> Area;   ///< Each part's.
    float Total = 0;
};

struct Level {
    float Error = 0;
    std::vector<float> Area;  ///< Each part's.
    std::vector<Vertex> Vertices;
    std::vector<std::vector<uint32_t>> Triangles;  ///< Each submesh's, numbering `Vertices` from zero.
};

Level Cluster(std::span<const Vertex> vertices, std::span<const uint32_t> indices, std::span<const Submesh> submeshes,
              const Parts& parts, const Bounds& bounds, float cell) {
    Level level;
    level.Area.assign(parts.Area.size(), 0.f);
    const size_t count = vertices.size();
    std::vector<uint32_t> cellOf(count);
    std::unordered_map<uint64_t, uint32_t> cells;
    std::vector<Vec3> sums;
    std::vector<float> members;
    cells.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const Vec3 at = glm::floor((vertices[i].Position - bounds.Min) / cell);
        const uint64_t key =
            static_cast<uint64_t>(at.x) | static_cast<uint64_t>(at.y) << 21 | static_cast<uint64_t>(at.z) << 42;
        const auto [found, added] = cells.try_emplace(key, static_cast<uint32_t>(sums.size()));
        if (added) {
            sums.emplace_back(0);
            members.push_back(0);
        }
        cellOf[i] = found->second;
        sums[found->second] += vertices[i].Position;
        members[found->second] += 1;
    }
    for (size_t c = 0; c < sums.size(); ++c) sums[c] /= members[c];

    // One corner for each cell, facing, colour and texture patch; it takes the attributes of its member nearest the
    // middle.
    std::vector<uint32_t> corner(count);
    std::unordered_map<uint64_t, uint32_t> corners;
    std::vector<float> nearest;
    corners.reserve(sums.size() * 2);
    for (size_t i = 0; i < count; ++i) {
        const Vertex& v = vertices[i];
        const uint64_t key = uint64_t{cellOf[i]} << 43 | uint64_t{Facing(v.Normal)} << 40 | Tone(v.Color) << 28 |
                             UvPatch(v.Uv.x) << 14 | UvPatch(v.Uv.y);
        const Vec3& middle = sums[cellOf[i]];
        const float moved = LengthSq(v.Position - middle);
        level.Error = std::max(level.Error, moved);
        const auto [found, added] = corners.try_emplace(key, static_cast<uint32_t>(level.Vertices.size()));
        if (added) {
            level.Vertices.push_back(v);
            level.Vertices.back().Position = middle;
            nearest.push_back(moved);
        } else if (moved < nearest[found->second]) {
            nearest[found->second] = moved;
            level.Vertices[found->second] = v;
            level.Vertices[found->second].Position = middle;
        }
        corner[i] = found->second;
    }
    level.Error = std::sqrt(level.Error);

    // A triangle with two corners in one cell has folded to a line or a point. Of the rest, each once.
    std::unordered_set<uint64_t> seen;
    for (const Submesh& range : submeshes) {
        std::vector<uint32_t>& out = level.Triangles.emplace_back();
        for (uint32_t i = range.FirstIndex; i + 2 < range.FirstIndex + range.IndexCount; i += 3) {
            const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
            if (cellOf[a] == cellOf[b] || cellOf[b] == cellOf[c] || cellOf[a] == cellOf[c]) continue;
            uint32_t t[3] = {corner[a], corner[b], corner[c]};
            std::rotate(t, std::min_element(t, t + 3), t + 3);  // the same triangle, wound the same way
            if (!seen.insert(uint64_t{t[0]} | uint64_t{t[1]} << 21 | uint64_t{t[2]} << 42).second) continue;
            out.insert(out.end(), t, t + 3);
            level.Area[parts.Of[i / 3]] +=
                Area(level.Vertices[t[0]].Position, level.Vertices[t[1]].Position, level.Vertices[t[2]].Position);
        }
    }

    // Only the corners that a triangle still uses are kept.
    std::vector<uint32_t> renumbered(level.Vertices.size(), UINT32_MAX);
    std::vector<Vertex> used;
    for (auto& list : level.Triangles) {
        for (uint32_t& index : list) {
            if (renumbered[index] == UINT32_MAX) {
                renumbered[index] = static_cast<uint32_t>(used.size());
                used.push_back(level.Vertices[index]);
            }
            index = renumbered[index];
        }
    }
    level.Vertices = std::move(used);
    return level;
}

}  // namespace

DetailLevels MakeDetailLevels(std::span<const Vertex> vertices, std::span<const uint32_t> indices,
                              std::span<const Submesh> submeshes, float below) {
    DetailLevels result;
    if (indices.size() / 3 < MinTriangles || vertices.empty()) return result;
    Bounds bounds{vertices[0].Position, vertices[0].Position};
    for (const Vertex& v : vertices) bounds.Enclose(v.Position);
    const float size = Length(bounds.Size());
    if (size <= 0 || vertices.size() >= (size_t{1} << 21)) return result;
    Parts parts;
    parts.Of.assign(indices.size() / 3, 0);
    std::unordered_map<uint64_t, uint32_t> partOf;
    for (size_t s = 0; s < submeshes.size(); ++s) {
        const Submesh& range = submeshes[s];
        for (uint32_t i = range.FirstIndex; i + 2 < range.FirstIndex + range.IndexCount; i += 3) {
            const Vertex& a = vertices[indices[i]];
            const auto [found, added] = partOf.try_emplace(uint64_t{s} << 12 | Tone(a.Color, PartToneBits),
                                                           static_cast<uint32_t>(parts.Area.size()));
            if (added) parts.Area.push_back(0);
            const float area = Area(a.Position, vertices[indices[i + 1]].Position, vertices[indices[i + 2]].Position);
            parts.Of[i / 3] = found->second;
            parts.Area[found->second] += area;
            parts.Total += area;
        }
    }
    const auto keepsItsParts = [&](const Level& level) {
        for (size_t p = 0; p < parts.Area.size(); ++p)
            if (std::abs(level.Area[p] - parts.Area[p]) >
                std::max(parts.Area[p] * AreaTolerance, parts.Total * MinPart))
                return false;
        return true;
    };

    size_t triangles = indices.size() / 3;
    const auto firstVertex = static_cast<uint32_t>(vertices.size());
    const auto firstIndex = static_cast<uint32_t>(indices.size());
    for (float cells = FinestCells; cells >= CoarsestCells; cells *= .5f) {
        Level level = Cluster(vertices, indices, submeshes, parts, bounds, size / cells);
        if (!keepsItsParts(level) || level.Error >= below) break;  // coarser cells lose more
        size_t kept = 0;
        for (const auto& list : level.Triangles) kept += list.size() / 3;
        if (static_cast<float>(kept) > static_cast<float>(triangles) * (1 - MinSaving)) continue;
        triangles = kept;
        DetailLevel& out = result.Levels.emplace_back();
        out.Error = level.Error;
        const auto base = firstVertex + static_cast<uint32_t>(result.Vertices.size());
        for (const auto& list : level.Triangles) {
            out.Ranges.push_back(
                {firstIndex + static_cast<uint32_t>(result.Indices.size()), static_cast<uint32_t>(list.size())});
            for (const uint32_t index : list) result.Indices.push_back(base + index);
        }
        result.Vertices.insert(result.Vertices.end(), level.Vertices.begin(), level.Vertices.end());
    }
    return result;
}

DetailLevels StandInLevels(std::span<const Vertex> vertices, std::span<const uint32_t> indices,
                           std::span<const Submesh> submeshes, const StandIn& far) {
    DetailLevels result = MakeDetailLevels(vertices, indices, submeshes, far.Error);
    const auto first = static_cast<uint32_t>(indices.size() + result.Indices.size());
    const auto moreVertices = static_cast<uint32_t>(result.Vertices.size());
    DetailLevel& standIn = result.Levels.emplace_back();
    standIn.Error = far.Error;
    for (const Submesh& range : far.Submeshes) standIn.Ranges.push_back({first + range.FirstIndex, range.IndexCount});
    result.Indices.insert(result.Indices.end(), far.Indices.begin(), far.Indices.end());
    // Their corners are numbered on from the mesh's, their indices on from the stand-in's.
    DetailLevels coarser = MakeDetailLevels(vertices, far.Indices, far.Submeshes);
    for (DetailLevel& level : coarser.Levels) {
        level.Error += far.Error;
        for (Submesh& range : level.Ranges) range.FirstIndex += first;
        result.Levels.push_back(std::move(level));
    }
    for (const uint32_t index : coarser.Indices) result.Indices.push_back(index + moreVertices);
    result.Vertices.insert(result.Vertices.end(), coarser.Vertices.begin(), coarser.Vertices.end());
    return result;
}

}  // namespace bly
