#pragma once

#include <memory>

#include "platform/audio/AudioGroup.h"
#include "platform/audio/SpatialMix.h"
#include "platform/scene/Component.h"

namespace bly {

class AudioClip;
class Voice;

/// Plays clips from its object's position. The audio system moves it with the object each frame.
class AudioSource final : public Component {
public:
    std::shared_ptr<AudioClip> Clip;
    float Volume = 1;  ///< Linear, 0..1.
    float Pitch = 1;   ///< Playback speed: 2 is an octave up and twice as fast.
    bool Loop = false;
    bool Mute = false;
    float SpatialBlend = 0;   ///< 0 flat, as music and clicks; 1 positional, as the world's sounds.
    float MinDistance = 1;    ///< Metres within which a positional sound is at full volume.
    float MaxDistance = 500;  ///< Metres beyond which it grows no quieter.
    bool PlayOnAwake = true;  ///< Plays `Clip` each time the source is enabled.
    AudioGroup Group = AudioGroup::Effects;

    static void Describe(Schema& schema);
    AudioSource();
    ~AudioSource() override;

    /// Starts `Clip` from the beginning; the source must be running.
    void Play();
    /// Also ends the one-shots that this source started.
    void Stop();
    void Pause();
    void UnPause();
    /// True from `Play` until the clip ends or is stopped, and while all sound is paused; false while paused.
    bool IsPlaying() const;
    /// Plays `clip` once over whatever else plays here, at `volumeScale` of the source's volume.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1);
    /// Seconds into the clip.
    float Time() const;
    void SetTime(float seconds);

    /// The gain and direction for a listener at this pose, with the group's volume in.
    SpatialMix MixFor(const Vec3& listenerPosition, const Quat& listenerRotation) const;
    /// The audio system's side: brings the voice in line with the fields and the listener.
    void UpdateVoice(const SpatialMix& mix, bool held, float seconds);
    void HoldVoice(bool held);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Voice& GetVoice();

    std::unique_ptr<Voice> _voice;  ///< Made on the first play.
};

}  // namespace bly
