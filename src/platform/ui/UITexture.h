#pragma once

#include <memory>

#include "platform/core/Math.h"
#include "platform/ui/UIWidget.h"

namespace bly {

class Texture;

/// Shows a whole texture: an asset ("textures/<name>"), or one the game hands over, such as a render target's
/// picture for the minimap or a mirror.
class UITexture final : public UIWidget {
public:
    std::shared_ptr<Texture> Picture;
    Vec4 Uv{0, 0, 1, 1};  ///< u0, v0, u1, v1.

    static void Describe(Schema& schema);

    bool BlocksTouches() const override;
    void Draw(UIDraw& draw) const override;
};

}  // namespace bly
