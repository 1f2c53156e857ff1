#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/render/Gl.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Shader.h"

namespace bly {

class RenderTarget;
class Texture;

/// Settings that the quality level picks.
struct QualitySettings {
    /// Texels on a side: 7 cm over the box of a 60 m shadow distance, as soft as the one-tap filter makes them anyway.
    int ShadowMapSize = 1024;
    int MaxLightsPerObject = 8;
    bool Clouds = true;
    /// How far, in pixels, a mesh seen small may be drawn from its own shape by a coarser copy of its triangles.
    float DetailPixels = 1;
    /// The screen's cameras draw at this part of the screen's size, stretched to fit; the canvas stays sharp.
    float RenderScale = 1;
};

/// Draws one view of a list of items: culling, the sun's near shadow map, opaque front to back, the sky, then blended
/// items back to front. Plain data in, pixels out; needs a current GL context.
class SceneRenderer {
public:
    static constexpr int MaxLights = 8;  ///< Point and spot lights on one object; as in lit.frag.
    static constexpr int MaxBones = 48;  ///< As in skinning.glsl.

    SceneRenderer();
    ~SceneRenderer();

    ShaderLibrary& Shaders() { return _shaders; }
    Texture& White() { return *_white; }
    QualitySettings Quality;

    /// Marks `visible[item.Owner]` for every item that passed culling. `target` is where a view without one draws.
    FrameStats Draw(const ViewData& view, std::span<const DrawItem> items, std::span<const LightData> lights,
                    const Environment& environment, RenderTarget& target, std::vector<uint8_t>* visible = nullptr);
    /// Draws the sun's shadow map for `view` now, for its `Draw` of the same items to use. A draw that reads the map
    /// waits until every pixel handed to the driver before it is shaded, so a map drawn just before the view waits for
    /// the map's own texels; drawn ahead, before the caller waits for the frame before anyway, its texels are shaded
    /// with that frame's last pixels. Views drawn in between that cast no sun shadows leave it in place.
    void DrawShadowsAhead(const ViewData& view, std::span<const DrawItem> items, std::span<const LightData> lights);
    /// Compiles every program that drawing can ask for under linear fog or none; a scene with exponential fog, which
    /// no scene of the game has, compiles its own at its first draw.
    void WarmUp();

    /// True when the bounds are (partly) inside the view; for tests and for callers that cull alone.
    static bool InFrustum(const Mat4& viewProj, const Bounds& bounds);

private:
    struct Frame;

    /// The sun's box around the part of the view nearest the camera, as the shadow map covers it.
    struct ShadowBox {
        Mat4 ViewProj{1};
        float Texel = 0;  ///< Metres a texel of the map covers.
        bool operator==(const ShadowBox&) const = default;
    };

    ShadowBox ShadowBoxFor(const ViewData& view, const LightData& sun);
    /// Draws the map for the box unless the one drawn ahead is it; answers the triangles it took.
    int64_t UseShadowMap(const ViewData& view, const ShadowBox& box, std::span<const DrawItem> items);
    void DrawItems(Frame& frame, std::span<const DrawItem> items, const std::vector<uint32_t>& order);
    void DrawSky(Frame& frame);
    void ApplyFrameUniforms(Frame& frame, ShaderProgram& program);
    void BindShadowMap(const Frame& frame, const ShaderProgram& program);
    /// Fills the frame's lamp arrays for the item; answers how many.
    int PickLights(Frame& frame, const DrawItem& item);
    void UploadLights(Frame& frame, ShaderProgram& program, int count);

    ShaderLibrary _shaders;
    std::shared_ptr<Texture> _white;
    gl::Texture _shadowMap;
    gl::Framebuffer _shadowFramebuffer;
    int _shadowMapSize = 0;
    std::optional<ShadowBox> _aheadBox;  ///< What the map holds, drawn by `DrawShadowsAhead` and not used yet.
    int64_t _aheadTriangles = 0;
    gl::VertexArray _emptyVao;
    uint64_t _frameSerial = 0;
};

}  // namespace bly
