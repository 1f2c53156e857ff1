#pragma once

#include <vector>

#include "platform/scene/Component.h"

namespace bly {

class AudioSource;
struct DepotProperties;

/// The depot model, in the menu's garage and at the hospital: shows the objects of the owned extensions and ramps
/// the depot's ambience toward a target volume. A lower target is reached within a second.
class DepotConfigurator : public Component {
public:
    std::vector<Ref<AudioSource>> DepotAudios;

    static constexpr float FadeOutPerSecond = 1;  ///< Volume units a second when the ambience falls.

    static void Describe(Schema& s);

    /// Each extension's objects are shown exactly when it is owned.
    void SetProperties(const std::vector<DepotProperties>& props);
    void SetSoundVolume(float vol) { _sfxvolume = vol; }
    void PlayAudio(bool play);
    /// Every source at half the volume given.
    void ApplyVolume(float vol);

    float TargetVolume() const { return _sfxvolume; }
    float CurrentVolume() const { return _sfxcurvolume; }

private:
    void OnUpdate() override;

    float _sfxvolume = 0;
    float _sfxcurvolume = 0;
};

}  // namespace bly
