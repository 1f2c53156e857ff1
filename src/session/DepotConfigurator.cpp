/*
 * Shows the parts of a depot model by ownership and moves its sound volume toward a target, one
 * step a frame. `SetSoundVolume` changes the target alone; `OnUpdate` moves the current volume and
 * passes it to the sources until the two are equal.
 */
#include "session/DepotConfigurator.h"

#include <algorithm>

#include "data/ItemProperties.h"
#include "data/RuTools.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Clock.h"
#include "platform/scene/Schema.h"

namespace bly {

void DepotConfigurator::Describe(Schema& s) {
    s.Field("DepotAudios", &DepotConfigurator::DepotAudios);
}

void DepotConfigurator::SetProperties(const std::vector<DepotProperties>& props) {
    // An entry with ID 0 is shown without being owned; a name with no matching child is skipped.
    for (const DepotProperties& mod : props)
        for (const std::string& name : mod.ObjectName)
            if (SceneObject* part = RuTools::FindChildTransform(name, Object(), true))
                part->SetActive(mod.ID == 0 || mod.Owned());
}

void DepotConfigurator::PlayAudio(bool /*play*/) {
    for (const auto& source : DepotAudios)
        if (source) source->Play();
}

void DepotConfigurator::ApplyVolume(float vol) {
    for (const auto& source : DepotAudios)
        if (source) source->Volume = vol * .5f;
}

void DepotConfigurator::OnUpdate() {
    if (_sfxcurvolume == _sfxvolume) return;
    if (_sfxcurvolume < _sfxvolume) {
        // Rises slowly at first and faster the longer the game has run.
        const float step = static_cast<float>(Time().Real) * _sfxvolume / 1000;
        _sfxcurvolume = std::min(_sfxvolume, _sfxcurvolume + step);
    } else {
        // The second term is 0 when the target is 0, so the fixed rate alone brings silence: from
        // .8 in .8 seconds.
        const float step =
            std::max(FadeOutPerSecond * Time().UnscaledDelta, static_cast<float>(Time().Real) * _sfxvolume / 1000);
        _sfxcurvolume = std::max(_sfxvolume, _sfxcurvolume - step);
    }
    ApplyVolume(_sfxcurvolume);
}

}  // namespace bly
