#pragma once

// The pedestrians' waypoints of a cell: loops along its pavements, written into the map documents' cell records.

#include <nlohmann/json.hpp>

#include "town/CellDesign.h"

namespace bly::town {

/// The cell record's "npcs" object ({"min", "max", "targets"}), or null for a cell where nobody walks: a bridge, a
/// tunnel, a quay, a toll gate, a road that narrows from four lanes to two, or a facility on a junction. Beside a
/// forecourt people walk the other pavement; round a roundabout they walk from arm to arm on the outer pavement. The
/// map keeps no heights: on a slope the game sets each waypoint down on the pavement.
nlohmann::ordered_json PedestrianWalks(const CellDesign& design);

}  // namespace bly::town
