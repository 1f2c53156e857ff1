// The climate's hands in the scene: the sun, the render settings, the camera and the weather particles.

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Scene.h"
#include "world/ZoClimate.h"
#include "world/ZoEffectManager.h"

namespace bly {
namespace {

// Gives null both for an empty reference and for an object with no particle system under it, so
// callers test a single pointer.
ParticleSystem* ParticlesOf(const Ref<SceneObject>& object) {
    return object ? object->GetInChildren<ParticleSystem>(true) : nullptr;
}

}  // namespace

// Pairs the climate's effect slots with the manager's list by index. A slot with no manager, no
// entry or no particles ends up with base rate 0 and not playing, which the other effect methods
// accept.
void ZoClimate::FindEffects() {
    ZoEffectManager* manager = ZoEffectManager::Instance();
    for (size_t i = 0; i < _effects.size(); ++i) {
        Effect& effect = _effects[i];
        effect.Object = manager && i < manager->Effects.size() ? manager->Effects[i] : nullptr;
        const ParticleSystem* particles = ParticlesOf(effect.Object);
        // Read from the same field that SetEffectRate writes, so calling this again after a rate
        // change takes the changed rate as the new base.
        effect.BaseRate = particles ? particles->RateOverTime : 0;
        effect.Rate = 0;
        effect.Playing = particles && particles->IsPlaying();
    }
}

// The particle system's own state wins; the flag PlayEffect stored last answers only when there
// are no particles. `effect` must be a valid index, as it is not checked.
bool ZoClimate::EffectPlaying(int effect) const {
    const ParticleSystem* particles = ParticlesOf(_effects[effect].Object);
    return particles ? particles->IsPlaying() : _effects[effect].Playing;
}

// The rate is remembered even without particles, so the climate's bookkeeping does not depend on
// the effect object being there.
void ZoClimate::SetEffectRate(int effect, float rate) {
    _effects[effect].Rate = rate;
    if (ParticleSystem* particles = ParticlesOf(_effects[effect].Object)) particles->RateOverTime = rate;
}

void ZoClimate::PlayEffect(int effect, bool play) {
    _effects[effect].Playing = play;
    ParticleSystem* particles = ParticlesOf(_effects[effect].Object);
    if (!particles) return;
    if (play) {
        particles->Play();
    } else {
        particles->Stop();
    }
}

void ZoClimate::ApplyToScene() {
    const ZoClimateData& c = _current;
    if (Light* sun = SunLight ? SunLight->Get<Light>() : nullptr) {
        // At or below the threshold the light is only switched off; its intensity, tint and
        // rotation keep their last values until the sun is back.
        if (c.SunIntensity > SunOffIntensity) {
            sun->SetEnabled(true);
            sun->Intensity = c.SunIntensity;
            sun->Tint = c.SunColor;
            SunLight->SetRotation(FromEuler(c.SunAngle));
        } else {
            sun->SetEnabled(false);
        }
    }
    // Looked up on first use and tried again on later calls for as long as nothing is found.
    if (!_settings) _settings = FindComponent<RenderSettings>();
    // A limit of 0 or less means no limit. With a limit of 400, a far clip of 1000 and fog from
    // 300 to 800, `far` and the fog's end become 400 and its start min(300, 200) = 200, so the fog
    // still thickens gradually and closes at the clip distance.
    const bool limited = FarClipLimit > 0 && c.CameraFarClip > FarClipLimit;
    const float far = limited ? FarClipLimit : c.CameraFarClip;
    const float fogEnd = std::min(c.FogEnd, far);
    if (RenderSettings* settings = _settings.Get()) {
        settings->Ambient = c.AmbientColor;
        settings->AmbientGround = c.AmbientGround;
        settings->FogColor = c.FogColor;
        settings->FogStart = limited ? std::min(c.FogStart, fogEnd * .5f) : c.FogStart;
        settings->FogEnd = limited ? fogEnd : c.FogEnd;
        settings->SkyTop = c.SkyColor;
        settings->SkyHorizon = c.FogColor;      // the fog fades into the horizon, not into a band of another colour
        settings->SkyGround = c.AmbientGround;  // below the horizon, as dark as the ground's own light
        settings->Clouds = c.Clouds;
        settings->CloudColor = c.CloudColor;
        settings->Stars = c.Stars;
    }
    // The scene's main camera is asked for only when `MainCam` is unset.
    Camera* camera = MainCam ? MainCam->Get<Camera>() : Camera::Main();
    if (camera) camera->Far = far;
}

}  // namespace bly
