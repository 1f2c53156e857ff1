/*
 * Publishes the scene's light, fog and sky fields to the schema and turns them into the plain
 * Environment that the renderer draws with. Enabling the component puts it on the shared
 * renderer's list and disabling takes it off; in between, the renderer calls MakeEnvironment at
 * each gathering, so field changes show without further notice.
 */
#include "platform/render/RenderSettings.h"

#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/Schema.h"

namespace bly {

void RenderSettings::Describe(Schema& s) {
    s.Field("Ambient", &RenderSettings::Ambient)
        .Field("AmbientGround", &RenderSettings::AmbientGround)
        .Field("FogMode", &RenderSettings::Fog)
        .Field("FogColor", &RenderSettings::FogColor)
        .Field("FogDensity", &RenderSettings::FogDensity)
        .Field("FogStart", &RenderSettings::FogStart)
        .Field("FogEnd", &RenderSettings::FogEnd)
        .Field("SkyTop", &RenderSettings::SkyTop)
        .Field("SkyHorizon", &RenderSettings::SkyHorizon)
        .Field("SkyGround", &RenderSettings::SkyGround)
        .Field("SunSize", &RenderSettings::SunSize)
        .Field("Clouds", &RenderSettings::Clouds)
        .Field("CloudColor", &RenderSettings::CloudColor)
        .Field("Stars", &RenderSettings::Stars)
        .Field("Skyline", &RenderSettings::Skyline)
        .Field("Sun", &RenderSettings::Sun);
}

Environment RenderSettings::MakeEnvironment(float time) const {
    Environment env;
    env.Ambient = Ambient;
    env.AmbientGround = AmbientGround;
    env.Fog = Fog;
    env.FogColor = FogColor;
    env.FogDensity = std::max(FogDensity, 0.f);
    env.FogStart = FogStart;
    // Keeps the end beyond the start, so the linear fog's range does not shrink to zero or turn
    // round: a start of 60 with an end of 50 gives 60.01.
    env.FogEnd = std::max(FogEnd, FogStart + .01f);
    env.SkyTop = SkyTop;
    env.SkyHorizon = SkyHorizon;
    env.SkyGround = SkyGround;
    env.SunSize = std::max(SunSize, 0.f);
    env.Clouds = Clamp01(Clouds);
    env.CloudColor = CloudColor;
    env.Stars = Clamp01(Stars);
    env.Time = time;
    env.Skyline = Skyline;
    return env;
}

void RenderSettings::OnEnable() {
    Shared<Renderer>().Add(*this);
}

void RenderSettings::OnDisable() {
    // Find may give null, unlike the reference used in OnEnable; with no renderer there is no list
    // to leave.
    if (Renderer* renderer = SharedStore::Find<Renderer>()) renderer->Remove(*this);
}

}  // namespace bly
