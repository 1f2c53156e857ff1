#pragma once

// The look and the solid shape of a cell template, made from its description: ground, carriageways with their
// markings, kerbs and pavements, the walls that close the cell, and the kind's own structures (a bridge, a tunnel,
// a quay). The solid surfaces go both into the model and into the collision mesh, so what is seen is what is hit.

#include <cstdint>
#include <vector>

#include "Recipe.h"
#include "town/CellDesign.h"

namespace bly::town {

/// A solid box in the template's space, axis-aligned: a wall, a pier, a tunnel side.
struct SolidBox {
    Vec3 Centre;
    Vec3 Size;
};

struct CellShape {
    content::Model Visual;
    std::vector<Vec3> Vertices;  ///< Collision triangles in the template's space.
    std::vector<uint32_t> Indices;
    std::vector<SolidBox> Boxes;
};

CellShape BuildCellShape(const CellDesign& design, const content::Palette& palette);

/// The plain route arrows and the facility chevron: "arrow_left", "arrow_right", "arrow_straight", "arrow_uturn".
content::Model BuildArrow(const std::string& kind, const content::Palette& palette);

}  // namespace bly::town
