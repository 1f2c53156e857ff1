#pragma once

#include "platform/render/RenderTypes.h"
#include "platform/scene/Component.h"
#include "platform/scene/EnumNames.h"

namespace bly {

class Light;

inline EnumNames<FogMode> NamesOf(FogMode) {
    return {{"None", FogMode::None},
            {"Linear", FogMode::Linear},
            {"Exponential", FogMode::Exponential},
            {"ExponentialSquared", FogMode::ExponentialSquared}};
}

/// The scene's ambient light, fog and sky; one a scene (the first that is enabled counts). The day-night cycle
/// changes its fields as time goes on. Without one, a clear noon is drawn.
///     {"type": "RenderSettings", "Sun": "#Sun", "FogMode": "Linear", "FogStart": 40, "FogEnd": 160, "Stars": 0}
class RenderSettings final : public Component {
public:
    static void Describe(Schema& s);

    Color Ambient = Color::FromRgb(0x8A9BB0);        ///< Light from above on what no lamp reaches.
    Color AmbientGround = Color::FromRgb(0x5E5A50);  ///< From below.
    FogMode Fog = FogMode::Linear;
    Color FogColor = Color::FromRgb(0xBFD4E6);
    float FogDensity = .01f;  ///< Per metre, for the exponential modes.
    float FogStart = 60;      ///< Metres, for the linear mode.
    float FogEnd = 250;
    Color SkyTop = Color::FromRgb(0x3F7FD1);
    Color SkyHorizon = Color::FromRgb(0xBFD4E6);
    Color SkyGround = Color::FromRgb(0x8C8A80);
    float SunSize = 1;   ///< 1 is a little larger than the real sun looks.
    float Clouds = .4f;  ///< Cover, 0..1.
    Color CloudColor = Color::White;
    float Stars = 0;  ///< 0 by day, 1 at full night.
    /// A strip of far hills and blocks for the horizon, drawn as its colour is by a horizon of "#CFE0F0" and as much
    /// darker as the scene's horizon is; transparent where the sky shows through. None leaves the horizon bare.
    std::shared_ptr<Texture> Skyline;
    /// The light whose direction the sky's sun follows, and which casts the shadows. None takes the first
    /// directional light.
    Ref<Light> Sun;

    /// What the renderer draws with; `Time` is seconds of game time, for the clouds.
    Environment MakeEnvironment(float time) const;

private:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace bly
