/*
 * Reads a parked car's paint index from its map record and has the MaterialEditor put the material
 * of that name on the body.
 */
#include "world/ZoVehicle.h"

#include <nlohmann/json.hpp>

#include "platform/core/Random.h"
#include "platform/scene/Schema.h"
#include "world/MaterialEditor.h"
#include "world/ZoCellData.h"

namespace bly {

void ZoVehicle::Describe(Schema& s) {
    ZoAsset::Describe(s);
    s.Field("MaterialIndex", &ZoVehicle::MaterialIndex)
        .Field("Mats", &ZoVehicle::Mats)
        .Field("MaterialSlot", &ZoVehicle::MaterialSlot)
        .Field("VehicleMesh", &ZoVehicle::VehicleMesh);
}

Json ZoVehicle::SerializeCustom() const {
    return Json::array({MaterialIndex});
}

void ZoVehicle::DeSerializeCustom(const Json* custom) {
    if (!custom || custom->is_null()) return;
    // A bare 2 counts the same as [2]; an empty array is read as null.
    const Json first = custom->is_array() ? (custom->empty() ? Json() : (*custom)[0]) : *custom;
    MaterialIndex = MapJson::TolerantInt(first, MaterialIndex);
    // A random pick is not written back to `MaterialIndex`, so -1 is saved as -1 again.
    SetMaterial(MaterialIndex);
}

void ZoVehicle::SetMaterial(int idx) {
    const int count = static_cast<int>(Mats.size());
    // With three paints, -1 to 2 pass. The test for no paints matters for -1, which would
    // otherwise draw from an empty range.
    if (idx < -1 || idx >= count || count == 0) return;
    const int chosen = idx == -1 ? Random().Range(0, count) : idx;
    _applied = chosen;
    MaterialEditor* editor = Current<MaterialEditor>().Get();
    SceneObject* body = VehicleMesh ? VehicleMesh.Get() : &Object();
    if (editor) editor->SetSharedMaterial(*body, MaterialSlot, Mats[chosen]);
}

}  // namespace bly
