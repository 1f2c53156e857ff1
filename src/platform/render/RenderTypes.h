#pragma once

// What the drawing core takes in: plain data, filled each frame from the components (or directly, by tests and
// benchmarks). Nothing here knows of scene objects.

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/core/Color.h"
#include "platform/core/Math.h"

namespace bly {

class Material;
class Mesh;
class RenderTarget;
class Texture;

enum class LightType { Directional, Point, Spot };
enum class FogMode { None, Linear, Exponential, ExponentialSquared };

struct LightData {
    LightType Type = LightType::Point;
    Vec3 Position;
    Vec3 Direction = Axis::Forward;  ///< Where the light shines; for the sun, away from it.
    Color Tint = Color::White;
    float Intensity = 1;
    float Range = 10;      ///< Metres; the light fades to nothing there.
    float SpotAngle = 45;  ///< Degrees, the whole cone.
    uint32_t CullingMask = ~0u;
    bool Shadows = false;  ///< Only the sun casts them, into one near map.
};

/// The scene's light, fog and sky.
struct Environment {
    Color Ambient = Color::FromRgb(0x8A9BB0);        ///< From above.
    Color AmbientGround = Color::FromRgb(0x5E5A50);  ///< From below.
    FogMode Fog = FogMode::Linear;
    Color FogColor = Color::FromRgb(0xBFD4E6);
    float FogDensity = .01f;  ///< Per metre, for the exponential modes.
    float FogStart = 60;      ///< Metres, for the linear mode.
    float FogEnd = 250;
    Color SkyTop = Color::FromRgb(0x3F7FD1);
    Color SkyHorizon = Color::FromRgb(0xBFD4E6);
    Color SkyGround = Color::FromRgb(0x8C8A80);
    float SunSize = 1;   ///< The disc's size, 1 about as large as the real sun looks, a little larger.
    float Clouds = .4f;  ///< Cover, 0..1.
    Color CloudColor = Color::White;
    float Stars = 0;  ///< 0 by day, 1 at full night.
    float Time = 0;   ///< Seconds, moves the clouds.
    /// Far hills and blocks standing on the horizon, repeating around it; none draws a bare horizon.
    std::shared_ptr<Texture> Skyline;
};

/// One submesh to draw.
struct DrawItem {
    Mesh* Geometry = nullptr;
    uint32_t Submesh = 0;
    Material* Surface = nullptr;
    Mat4 World{1};
    Bounds WorldBounds;
    int Layer = 0;
    bool CastShadows = true;
    bool ReceiveShadows = true;
    const Mat4* Bones = nullptr;  ///< Skinning: each bone's world matrix times its inverse bind, `BoneCount` of them.
    int BoneCount = 0;
    /// Culling ignores the bounds (a sky dome, particles that fill the view).
    bool NeverCull = false;
    /// Who to tell when it turns visible; the caller's index.
    uint32_t Owner = 0;
};

/// One camera's view of the scene.
struct ViewData {
    Mat4 View{1};
    Mat4 Projection{1};
    Vec3 Position;
    Vec3 Forward = Axis::Forward;
    float Near = .3f, Far = 1000;
    bool Orthographic = false;
    uint32_t CullingMask = ~0u;
    std::optional<Color> ClearColor;  ///< None draws the sky.
    bool ClearDepthOnly = false;      ///< Draws over what an earlier camera left.
    RenderTarget* Target = nullptr;   ///< None is the screen.
    Vec4 Rect{0, 0, 1, 1};            ///< x, y, width, height, as parts of the target, from the bottom left.
    bool Shadows = true;
    float ShadowDistance = 60;  ///< Metres in front of the camera that the near shadow map covers.
};

/// What a frame cost, for the benchmark and the playtest's `frames`.
struct FrameStats {
    int DrawCalls = 0;
    int64_t Triangles = 0;
    int64_t ShadowTriangles = 0;
    void Add(const FrameStats& o) {
        DrawCalls += o.DrawCalls;
        Triangles += o.Triangles;
        ShadowTriangles += o.ShadowTriangles;
    }
};

}  // namespace bly
