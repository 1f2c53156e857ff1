#include "town/Objects.h"

#include <map>
#include <stdexcept>

namespace bly::town {

namespace {

/// The kit's models the town places, with what each is for.
struct KitUse {
    const char* Model;
    const char* Type;
    const char* Draw;
    const char* Role;
};

constexpr KitUse KitModels[] = {
    {"building_house", "Building", "Always", "house"},
    {"building_house_blue", "Building", "Always", "house"},
    {"building_flats", "Building", "Always", "flats"},
    {"building_brick", "Building", "Always", "flats"},
    {"building_shop", "Building", "Always", "shop"},
    {"building_shop_green", "Building", "Always", "shop"},
    {"building_office", "Building", "Always", "office"},
    {"building_warehouse", "Building", "Always", "industry"},
    {"hospital", "Building", "Always", "hospital"},
    {"garage", "Building", "Always", "garage"},
    {"fuel_station", "Building", "Always", "fuel"},
    {"fuel_station_red", "Building", "Always", "fuel"},
    {"tree_round", "Tree", "Medium", "tree"},
    {"tree_round_small", "Tree", "Medium", "tree"},
    {"tree_conifer", "Tree", "Medium", "conifer"},
    {"tree_snowy", "Tree", "Medium", "snowtree"},
    {"street_lamp", "Misc", "Medium", "lamp"},
    {"street_lamp_twin", "Misc", "Medium", "lamp_wide"},
    {"fence_picket", "Fence", "Near", "fence"},
    {"fence_rail", "Fence", "Near", "fence_rail"},
    {"fence_wall", "Fence", "Near", "fence_wall"},
    {"sign_speed", "Misc", "Near", "sign"},
    {"sign_warning", "Misc", "Near", "sign"},
    {"sign_stop", "Misc", "Near", "sign_stop"},
    {"sign_info", "Misc", "Near", "sign"},
    {"sign_direction", "Misc", "Near", "sign"},
    {"sign_priority", "Misc", "Near", "sign_priority"},
};

/// The districts' own pieces from the kit, with their solid boxes (width, height, depth; 0 for none); they come after
/// the town's own kinds so that the ids of those stay as they were.
struct DistrictUse {
    const char* Model;
    const char* Type;
    const char* Draw;
    const char* Role;
    float Width, Height, Depth;
};

constexpr DistrictUse DistrictModels[] = {
    {"building_barn", "Building", "Always", "barn", 0, 0, 0},
    {"building_chalet", "Building", "Always", "chalet", 0, 0, 0},
    {"building_factory", "Building", "Always", "industry", 0, 0, 0},
    {"building_harbour_shed", "Building", "Always", "shed", 0, 0, 0},
    {"silo", "Building", "Always", "silo", 4.4f, 13, 4.4f},
    {"chimney", "Building", "Always", "chimney", 3.2f, 24.6f, 3.2f},
    {"container_blue", "Building", "Always", "container", 2.44f, 2.6f, 6.06f},
    {"container_red", "Building", "Always", "container", 2.44f, 2.6f, 6.06f},
    {"container_green", "Building", "Always", "container", 2.44f, 2.6f, 6.06f},
    {"harbour_crane", "Building", "Always", "harbour_crane", 8.6f, 18.9f, 6.6f},
    {"haybale", "Misc", "Medium", "bale", 1.2f, 1.5f, 1.5f},
    {"bush", "Tree", "Medium", "bush", 0, 0, 0},
    {"bush_flowering", "Tree", "Medium", "bush", 0, 0, 0},
    {"rock", "Misc", "Medium", "rock", 2, 0.8f, 1.5f},
};

}  // namespace

ObjectCatalogue::ObjectCatalogue(const nlohmann::json& townRecipe) {
    std::map<std::string, nlohmann::json> items;
    for (const auto& item : townRecipe.at("items")) items[item.at("name").get<std::string>()] = item;
    int id = 1;
    for (const KitUse& use : KitModels) {
        const auto found = items.find(use.Model);
        if (found == items.end())
            throw std::runtime_error(std::string("the kit's town recipe has no model ") + use.Model);
        const nlohmann::json& item = found->second;
        ObjectKind kind;
        kind.Id = id++;
        kind.Name = use.Model;
        kind.Model = use.Model;
        kind.Type = use.Type;
        kind.Draw = use.Draw;
        kind.Role = use.Role;
        const std::string type = item.value("type", "");
        if (type == "building") {
            kind.Width = item.value("width", 10.f);
            kind.Depth = item.value("depth", 10.f);
            kind.Height = item.value("floors", 3) * item.value("floorHeight", 3.2f);
        } else if (type == "tree") {
            kind.Width = kind.Depth = 0.5f;
            kind.Height = 2.5f;
        } else if (type == "streetLamp") {
            kind.Width = kind.Depth = 0.3f;
            kind.Height = item.value("height", 6.f);
            // Under the lamp head, as the kit's lamp hangs it. A twin lamp's two heads share one light at the
            // post, which costs half and lights the road and the pavement alike.
            const float reach = item.value("reach", 1.4f), low = kind.Height - 0.35f;
            kind.Bulbs.push_back({0, low, item.value("twin", false) ? 0 : reach});
            kind.Class = "ZoStreetLight";
        } else if (type == "fuelStation") {
            // Its forecourt is where the tank is filled: a trigger, not a wall.
            kind.Width = item.value("width", 14.f);
            kind.Depth = item.value("depth", 9.f);
            kind.Height = 4;
            kind.Trigger = true;
        }
        _kinds.push_back(kind);
    }
    // The town's own: the objects the roadside services and the jobs hang on, and parked cars.
    const auto own = [&](std::string name, std::string model, std::string type, std::string draw, std::string role,
                         float w, float d, float h, bool trigger) {
        ObjectKind kind;
        kind.Id = id++;
        kind.Name = std::move(name);
        kind.Model = std::move(model);
        kind.Type = std::move(type);
        kind.Draw = std::move(draw);
        kind.Role = std::move(role);
        kind.Width = w;
        kind.Depth = d;
        kind.Height = h;
        kind.Trigger = trigger;
        _kinds.push_back(kind);
    };
    own("accident_site", "town/accident_site", "Misc", "Always", "site", 10, 8, 3, true);
    own("car_wash", "town/car_wash", "Building", "Always", "carwash", 7, 12, 5, true);
    own("toll_gate", "town/toll_gate", "Misc", "Always", "toll", 7, 2, 3, true);
    own("parked_sedan", "parked_sedan", "Vehicles", "Near", "parked", 1.8f, 4.5f, 1.5f, false);
    own("parked_hatch", "parked_hatch", "Vehicles", "Near", "parked", 1.7f, 3.9f, 1.5f, false);
    own("parked_estate", "parked_estate", "Vehicles", "Near", "parked", 1.8f, 4.7f, 1.5f, false);
    own("container", "town/container", "Building", "Always", "container", 2.5f, 6, 2.6f, false);
    own("crane", "town/crane", "Building", "Always", "crane", 6, 6, 24, false);
    own("haystack", "town/haystack", "Misc", "Medium", "farm", 2.4f, 2.4f, 2, false);
    for (const DistrictUse& use : DistrictModels) {
        const auto found = items.find(use.Model);
        if (found == items.end())
            throw std::runtime_error(std::string("the kit's town recipe has no model ") + use.Model);
        const nlohmann::json& item = found->second;
        float w = use.Width, h = use.Height, d = use.Depth;
        if (item.value("type", "") == "building") {
            w = item.value("width", 10.f);
            d = item.value("depth", 10.f);
            h = item.value("floors", 3) * item.value("floorHeight", 3.2f);
        } else if (item.value("type", "") == "tree") {
            w = d = 0.5f;
            h = 1;
        }
        own(use.Model, use.Model, use.Type, use.Draw, use.Role, w, d, h, false);
    }
    // The festive tree: its template brings the model and the string of bulbs; the box is its tub.
    own("xmas_tree", "", "Misc", "Medium", "festive", 1.8f, 1.8f, 1.2f, false);
    _kinds.back().Include = "climate/xmas_tree";
    // Where the weather changes as the van drives in: a tunnel's inside and outside, the edge of the snowy hills.
    // The zone spans a four-lane road and its pavements; its map record says which weather and whether indoors.
    own("effect_zone", "", "Misc", "Near", "effect", 22, 6, 5, true);
    _kinds.back().Class = "ZoEffectTrigger";
    // What stands on a roundabout's island, raised to its kerb's top: the tree in its middle and, in the centre's
    // square, a festive tree beside it.
    own("tree_island", "tree_island", "Tree", "Medium", "island_tree", 0.5f, 0.5f, 2.9f, false);
    own("xmas_tree_island", "", "Misc", "Medium", "festive", 1.8f, 1.8f, 1.55f, false);
    _kinds.back().Include = "climate/xmas_tree_island";
    own("sign_speed_60", "sign_speed_60", "Misc", "Near", "sign", 0, 0, 0, false);
    // Street furniture on the lots beside the pavements, solid to a van that leaves the road.
    own("bench", "bench", "Misc", "Near", "bench", 1.8f, 0.7f, 0.9f, false);
    own("bin", "bin", "Misc", "Near", "bin", 0.55f, 0.55f, 1, false);
    own("bus_stop", "bus_stop", "Misc", "Medium", "bus_stop", 3.6f, 1.4f, 2.6f, false);
    for (ObjectKind& kind : _kinds) {
        if (kind.Type == "Vehicles") kind.Class = "ZoVehicle";
        if (kind.Role == "site") kind.Include = "session/accident_site";
        if (kind.Role == "hospital") kind.Include = "session/hospital";
        // The boards' template brings the text on the plate, which the map record sets.
        if (kind.Name == "sign_direction" || kind.Name == "sign_info") kind.Include = "roadside/direction_sign";
        // The roadside stops: their triggers offer the HUD's fuel, toll and wash buttons.
        if (kind.Role == "fuel") kind.Class = "ZoFuelStation";
        if (kind.Role == "carwash") kind.Class = "ZoCarWash";
        if (kind.Role == "toll") kind.Class = "ZoTollGate";
        // The roadside's templates bring their own parts: the gate its barrier and the lane's trigger, the car wash
        // its walls, bay and brushes, the garage its walls, door, inside and entrance.
        if (kind.Role == "carwash") {
            kind.Include = "roadside/car_wash";
            kind.Model.clear();
            kind.Height = 0;
        }
        if (kind.Role == "toll") {
            kind.Include = "roadside/toll_gate";
            kind.Height = 0;
        }
        if (kind.Role == "garage") {
            kind.Include = "roadside/garage";
            kind.Model.clear();
            kind.Height = 0;
        }
    }
}

const ObjectKind& ObjectCatalogue::Get(const std::string& name) const {
    for (const ObjectKind& kind : _kinds)
        if (kind.Name == name) return kind;
    throw std::runtime_error("no placed object named " + name);
}

std::vector<const ObjectKind*> ObjectCatalogue::WithRole(const std::string& role) const {
    std::vector<const ObjectKind*> out;
    for (const ObjectKind& kind : _kinds)
        if (kind.Role == role) out.push_back(&kind);
    return out;
}

}  // namespace bly::town
