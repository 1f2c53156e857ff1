#pragma once

#include <cmath>
#include <span>
#include <vector>

#include "platform/render/Mesh.h"

namespace bly {

/// The corners and triangles that the coarser copies add after a mesh's own.
struct DetailLevels {
    std::vector<DetailLevel> Levels;  ///< The finest first.
    std::vector<Vertex> Vertices;     ///< Numbered on from the mesh's own.
    std::vector<uint32_t> Indices;    ///< The ranges count on from the end of the mesh's own indices.
};

/// Coarser copies of a mesh, every corner within one cell of a grid merged into one at the cell's middle and the
/// triangles that fold to nothing left out, with cells that double from one to the next. A copy is kept only if it
/// saves a quarter of the triangles of the one before and keeps the area of each submesh's surface of each colour
/// within a tenth: a thin pole folding to a line, or a window's pane merging into the wall, would vanish, where a
/// sphere of fewer, larger faces looks the same from afar. Only copies whose corners moved less than `below` are made.
DetailLevels MakeDetailLevels(std::span<const Vertex> vertices, std::span<const uint32_t> indices,
                              std::span<const Submesh> submeshes, float below = INFINITY);

/// The levels of a mesh with a stand-in: its own coarser copies that stray less than the stand-in, the stand-in,
/// then coarser copies of the stand-in, whose errors count on from its own.
DetailLevels StandInLevels(std::span<const Vertex> vertices, std::span<const uint32_t> indices,
                           std::span<const Submesh> submeshes, const StandIn& far);

}  // namespace bly
