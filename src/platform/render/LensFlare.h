#pragma once

#include <memory>
#include <span>
#include <vector>

#include "platform/core/Color.h"
#include "platform/render/RenderTypes.h"
#include "platform/scene/Component.h"

namespace bly {

class Camera;
class Canvas;
class Light;
class Texture;

/// One sprite of a flare.
struct FlareSprite {
    std::shared_ptr<Texture> Image;  ///< None is a soft round glow.
    float Position = 0;              ///< Along the line from the light (0) through the screen's centre (1) and beyond.
    float Size = .1f;                ///< Parts of the screen's height.
    Color Tint = Color::White;
    static void Describe(Schema& s);
};

/// Sprites strung along the line from a light's place on the screen through its centre, as a lens shows the sun. It
/// fades out while something opaque stands between the camera and the light, or the light leaves the view; a spot
/// light's flare shows only to an eye inside its cone.
///     {"type": "LensFlare", "Light": ".", "Sprites": [{"Position": 0, "Size": 0.3}, {"Position": 1.4, "Size": 0.05}]}
class LensFlare final : public Component {
public:
    static void Describe(Schema& s);

    /// None is the scene's sun.
    Ref<Light> Source;
    std::vector<FlareSprite> Sprites;
    float Brightness = 1;
    float FadeSpeed = 4;  ///< Of the full strength a second.

    /// 0..1, how much of it shows now.
    float Strength() const { return _strength; }

    /// Puts the sprites on the canvas for this frame; the renderer calls it after drawing the main camera.
    void DrawSprites(Canvas& canvas, const Camera& camera, std::span<const LightData> lights);

private:
    void OnEnable() override;
    void OnDisable() override;

    float _strength = 0;
    std::shared_ptr<Texture> _glow;
};

}  // namespace bly
