#pragma once

#include <string>
#include <vector>

#include "world/ZoAsset.h"

namespace bly {

/// A parked car placed by the map; its paint is one of `Mats`, chosen by its map record: [paint index], -1 at random.
class ZoVehicle : public ZoAsset {
public:
    int MaterialIndex = -1;
    std::vector<std::string> Mats;  ///< material names
    int MaterialSlot = 0;
    /// The body whose renderer takes the paint.
    Ref<SceneObject> VehicleMesh;

    static void Describe(Schema& s);

    Json SerializeCustom() const override;
    /// Without a custom element the car keeps the paint of its last placement.
    void DeSerializeCustom(const Json* custom) override;
    /// Below -1 or past the paints changes nothing; -1 draws one. With no paints nothing changes.
    void SetMaterial(int idx);
    /// The paint last put on, or -1 before the first.
    int AppliedPaint() const { return _applied; }

private:
    int _applied = -1;
};

}  // namespace bly
