#pragma once

// The placed objects of the town: one template each, made from the content kit's town models (read by name from
// their recipe file, so the colliders fit the buildings) and from the few the town makes itself.

#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace bly::town {

struct ObjectKind {
    int Id = 0;
    std::string Name;   ///< Template name under templates/town/objects/.
    std::string Model;  ///< Model asset name, as in "models/<name>.gltf"; empty for none.
    std::string Type;   ///< The game's object kind: "Building", "Tree", ...
    std::string Draw;   ///< "Always", "Medium" or "Near".
    std::string Class = "ZoAsset";
    float Width = 0, Depth = 0, Height = 0;  ///< The solid box, metres; 0 for none.
    bool Trigger = false;                    ///< The box is a trigger (a site, a station, a gate), not a wall.
    std::string Role;                        ///< "house", "shop", "office", "industry", "tree", "conifer", "lamp", ...
    /// A template of the game's own that the object starts from (the accident site's and the hospital's, whose
    /// parts the session knows); it takes the id, kind and draw distance. Empty for none.
    std::string Include;
    /// Where a street lamp's bulbs hang, in the template's space (x across, y up, z along its arm); none elsewhere.
    std::vector<std::array<float, 3>> Bulbs;
};

class ObjectCatalogue {
public:
    /// From the kit's town recipe (sizes of the buildings) and the town's own list.
    explicit ObjectCatalogue(const nlohmann::json& townRecipe);

    const std::vector<ObjectKind>& All() const { return _kinds; }
    const ObjectKind& Get(const std::string& name) const;
    /// Every kind with a role, in id order.
    std::vector<const ObjectKind*> WithRole(const std::string& role) const;

private:
    std::vector<ObjectKind> _kinds;
};

}  // namespace bly::town
