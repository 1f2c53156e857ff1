#pragma once

#include <string>
#include <vector>

#include "platform/scene/Ref.h"

namespace bly {

class SceneObject;
class Schema;

/// One swap of a map's materials: `Base` takes the shader and every property of `Override`.
struct ZoMaterialSwap {
    std::string Base;  ///< material names
    std::string Override;
    static void Describe(Schema& s);
};

/// The swaps of the maps whose name is part of `LevelName`.
struct ZoLevelMaterial {
    std::string LevelName;
    std::vector<ZoMaterialSwap> Swap;
    static void Describe(Schema& s);
};

/// What the world asks of the renderer's shared materials. The renderer implements it and makes itself the scene's
/// one: `Current<MaterialEditor>() = Ref<MaterialEditor>(this, Life());`. Without one, nothing is changed.
class MaterialEditor {
public:
    /// `base` takes the shader and every property of `source`, so whatever draws with `base` looks like `source`.
    virtual void CopyMaterial(const std::string& base, const std::string& source) = 0;
    /// Puts a material into one slot of the renderer on `object`; false when it has no such renderer or slot.
    virtual bool SetSharedMaterial(SceneObject& object, int slot, const std::string& material) = 0;

protected:
    ~MaterialEditor() = default;
};

}  // namespace bly
