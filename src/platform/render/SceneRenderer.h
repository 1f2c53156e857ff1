#pragma once

#include <memory>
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
    /// Compiles every program that drawing can ask for under linear fog or none; a scene with exponential fog, which
    /// no scene of the game has, compiles its own at its first draw.
    void WarmUp();

    /// True when the bounds are (partly) inside the view; for tests and for callers that cull alone.
    static bool InFrustum(const Mat4& viewProj, const Bounds& bounds);

private:
    struct Frame;

    void DrawShadowMap(Frame& frame, std::span<const DrawItem> items);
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
    gl::VertexArray _emptyVao;
    uint64_t _frameSerial = 0;
};

}  // namespace bly
