#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/GameEnums.h"
#include "platform/scene/Component.h"

namespace bly {

class Material;
class Mesh;
class MeshRenderer;

/// One accessory the model carries: the node that shows it, its catalogue id and slot. Two items may share a node's
/// shape: the second gets a copy of the node, in its own colour and size.
struct RigAccessory {
    std::string Node;
    int ID = 0;
    AccessoryType Type = AccessoryType::eExhaust;
    std::string Tint;  ///< "#RRGGBB" for a copy's own colour; empty keeps the model's.
    float Scale = 1;
    static void Describe(Schema& s);
};

/// Puts an ambulance model to work. It stands after the `ModelInstance` on the vehicle's root and before the vehicle's
/// own components: from the node names that every ambulance model shares, it fits the wheels to the hubs, tags the
/// camera points, hangs the rear doors, gives each lamp its own material, light and flare, sorts the equipment into
/// the order the catalogue fits it in, names the accessories, and sets the cockpit going: needles, mirrors, and the
/// rain and wipers on the windscreen.
class VehicleRig : public Component {
public:
    std::string WheelModel = "wheel_0";  ///< The stock wheel.
    float WheelScale = 1;                ///< Of the wheel models, to the hub's size.
    std::vector<RigAccessory> Accessories;

    static void Describe(Schema& s);

    /// The renderers and materials of a wheel model ("wheel_3" or "wheel_3/wheel_3"); false when it has none.
    static bool WheelMesh(const std::string& name, std::shared_ptr<Mesh>& mesh,
                          std::vector<std::shared_ptr<Material>>& materials);

    void OnCreate() override;

private:
    void Wheels();
    void Cameras();
    void Lamps();
    void Doors();
    void Equipment();
    void Fittings();
    void Instruments();
    void Mirrors();
    void Windscreen();
    SceneObject* Node(std::string_view name) const;
};

}  // namespace bly
