/*
 * Registers the swap records with the scene schema: `LevelName`, `Base` and `Override` as
 * required, `Swap` as a plain field.
 */
#include "world/MaterialEditor.h"

#include "platform/scene/Schema.h"

namespace bly {

void ZoMaterialSwap::Describe(Schema& s) {
    s.Required("Base", &ZoMaterialSwap::Base).Required("Override", &ZoMaterialSwap::Override);
}

void ZoLevelMaterial::Describe(Schema& s) {
    s.Required("LevelName", &ZoLevelMaterial::LevelName).Field("Swap", &ZoLevelMaterial::Swap);
}

}  // namespace bly
