/*
 * Declares the stored fields of placed objects and the default behaviour that subclasses override.
 */
#include "world/ZoAsset.h"

#include <nlohmann/json.hpp>

#include "platform/scene/Schema.h"

namespace bly {

void ZoAsset::Describe(Schema& s) {
    // PrefabId must be present; the other fields are declared as optional.
    s.Required("PrefabId", &ZoAsset::PrefabId)
        .Field("Type", &ZoAsset::Type)
        .Field("DrawDistance", &ZoAsset::DrawDistance)
        .Field("FreeSnap", &ZoAsset::FreeSnap);
}

Json ZoAsset::SerializeCustom() const {
    return nullptr;
}

void ZoAsset::DeSerializeCustom(const Json*) {}

void ZoAsset::Show(bool visible) {
    Object().SetActive(visible);
}

}  // namespace bly
