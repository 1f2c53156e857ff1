#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioGroup.h"
#include "platform/core/Math.h"
#include "platform/scene/Ref.h"
#include "platform/scene/System.h"

namespace bly {

class AudioClip;
class AudioListener;
class AudioSource;
class Voice;

/// The mixer's side of the game: `Shared<AudioSystem>()`. Each frame, once everything is in place, it puts the
/// sources where their objects are, as the listener hears them. Without a sound card the game runs silent.
class AudioSystem final : public System {
public:
    /// The game installs one for its presentation; made on first use, it plays on the speakers.
    explicit AudioSystem(AudioOutput output = AudioOutput::Speakers);
    ~AudioSystem() override;

    const std::shared_ptr<AudioDevice>& Device() const { return _device; }

    /// Pauses every sound until `ResumeAll`, while dialogs that stop the game are up. Sounds started meanwhile wait.
    void PauseAll();
    void ResumeAll();
    bool IsPausedAll() const { return _pausedAll; }

    /// Linear, 0..1, over the sources' own volumes.
    void SetVolume(AudioGroup group, float volume);
    float Volume(AudioGroup group) const { return _volumes[static_cast<size_t>(group)]; }

    /// Where the listener is: the last enabled `AudioListener`, else the origin.
    void ListenerPose(Vec3& position, Quat& rotation) const;
    /// True while nothing may be heard: all sound or the whole game is paused.
    bool IsHeld() const;

    // For the components.
    void Add(AudioSource& source);
    void Add(AudioListener& listener);
    void Remove(const AudioListener& listener);
    void PlayOneShot(AudioSource& owner, std::shared_ptr<AudioClip> clip, float volumeScale);
    /// Stops, pauses or resumes the one-shots of `owner`.
    void StopOneShots(const AudioSource& owner);
    void PauseOneShots(const AudioSource& owner, bool paused);

    void OnPrepareDraw() override;

private:
    struct OneShot {
        std::unique_ptr<Voice> Sound;
        Ref<AudioSource> Owner;
        float VolumeScale = 1;
    };

    void ApplyHold();

    std::shared_ptr<AudioDevice> _device;
    std::array<float, 2> _volumes{1, 1};
    bool _pausedAll = false;
    std::vector<Ref<AudioSource>> _sources;
    std::vector<Ref<AudioListener>> _listeners;  ///< Enabled ones, the last enabled last.
    std::vector<OneShot> _oneShots;
};

}  // namespace bly
