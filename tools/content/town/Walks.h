#pragma once

// The pedestrians' waypoints of a cell: loops along its pavements, written into the map documents' cell records.

#include <nlohmann/json.hpp>

#include "town/CellDesign.h"

namespace bly::town {

/// The cell record's "npcs" object ({"min", "max", "targets"}), or null for a cell where nobody walks: one that is
/// not flat, or whose pavements are broken by a ring or a quay. Beside a forecourt people walk the other pavement.
nlohmann::ordered_json PedestrianWalks(const CellDesign& design);

}  // namespace bly::town
