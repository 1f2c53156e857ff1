#pragma once

// The town's templates in the scene format: the road cells, the placed objects, the route arrows and the world
// manager that lists them all.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "town/CellDesign.h"
#include "town/LaneGraph.h"
#include "town/Objects.h"
#include "town/RoadMesh.h"

namespace bly::town {

/// Which of the game's components the templates may use. A component that the game does not register yet would
/// make the template fail to load, so the build says which are there.
struct Components {
    bool Physics = false;  ///< Colliders and triggers.
    bool Models = false;   ///< Model instances.
};

/// Template names: "town/cells/<design>", "town/objects/<kind>", "town/arrows/<kind>".
std::string CellTemplateName(const CellDesign& design);

nlohmann::ordered_json CellTemplate(const CellDesign& design, int id, const LaneGraph& lanes, const CellShape& shape,
                                    const Components& use);
nlohmann::ordered_json ObjectTemplate(const ObjectKind& kind, const Components& use);
nlohmann::ordered_json ArrowTemplate(const std::string& kind, const Components& use);
nlohmann::ordered_json ManagerTemplate(const std::vector<CellDesign>& designs, const ObjectCatalogue& objects);
/// {"Vertices": [...], "Indices": [...]}
nlohmann::ordered_json CollisionDocument(const CellShape& shape);

}  // namespace bly::town
