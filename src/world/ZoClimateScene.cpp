// The climate's hands in the scene: the sun, the render settings, the camera and the weather particles.

#include "platform/scene/SceneObject.h"
#include "world/ZoClimate.h"
#include "world/ZoEffectManager.h"

namespace bly {

void ZoClimate::FindEffects() {
    ZoEffectManager* manager = ZoEffectManager::Instance();
    for (size_t i = 0; i < _effects.size(); ++i) {
        Effect& effect = _effects[i];
        effect.Object = manager && i < manager->Effects.size() ? manager->Effects[i] : nullptr;
        effect.BaseRate = 0;
        effect.Rate = 0;
        effect.Playing = false;
    }
}

bool ZoClimate::EffectPlaying(int effect) const {
    return _effects[effect].Playing;
}

void ZoClimate::SetEffectRate(int effect, float rate) {
    _effects[effect].Rate = rate;
}

void ZoClimate::PlayEffect(int effect, bool play) {
    _effects[effect].Playing = play;
}

void ZoClimate::ApplyToScene() {}

}  // namespace bly
