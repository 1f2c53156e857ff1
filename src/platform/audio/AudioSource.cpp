/*
 * Ties a scene object to a voice in the mixer. `Play` sets the voice up from the fields and starts
 * it; after that the audio system calls `MixFor` and `UpdateVoice` each frame, so a changed
 * volume, pitch or position is heard while the clip runs. One-shots live in the audio system,
 * which is why stopping and pausing go to both the voice and the system. Before the first play
 * there is no voice, and `SetTime` has no effect.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/Voice.h"
#include "platform/core/Log.h"
#include "platform/scene/Schema.h"

namespace bly {

void AudioSource::Describe(Schema& schema) {
    schema.Field("Clip", &AudioSource::Clip)
        .Field("Volume", &AudioSource::Volume)
        .Field("Pitch", &AudioSource::Pitch)
        .Field("Loop", &AudioSource::Loop)
        .Field("Mute", &AudioSource::Mute)
        .Field("SpatialBlend", &AudioSource::SpatialBlend)
        .Field("MinDistance", &AudioSource::MinDistance)
        .Field("MaxDistance", &AudioSource::MaxDistance)
        .Field("PlayOnAwake", &AudioSource::PlayOnAwake)
        .Field("Group", &AudioSource::Group)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop)
        .Method("Pause", &AudioSource::Pause)
        .Method("UnPause", &AudioSource::UnPause);
}

// Defined here, where `Voice` is a complete type, as `unique_ptr` needs for deleting it.
AudioSource::AudioSource() = default;
AudioSource::~AudioSource() = default;

// Nothing here removes the source again: the system holds a `Ref` and drops it once the source is
// gone.
void AudioSource::OnCreate() {
    Shared<AudioSystem>().Add(*this);
}

void AudioSource::OnEnable() {
    if (PlayOnAwake && Clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
    _voice.reset();
}

Voice& AudioSource::GetVoice() {
    if (!_voice) _voice = std::make_unique<Voice>(Shared<AudioSystem>().Device());
    return *_voice;
}

void AudioSource::Play() {
    if (!IsRunning()) {
        Log::Debug("{}: a source that is switched off does not play", Object().Path());
        return;
    }
    if (!Clip) return;
    AudioSystem& system = Shared<AudioSystem>();
    Vec3 position;
    Quat rotation;
    system.ListenerPose(position, rotation);
    Voice& voice = GetVoice();
    // Mixed as it will be heard before it starts, so no loud first moment slips out.
    const SpatialMix mix = MixFor(position, rotation);
    voice.SetMix(mix.Gain, mix.Direction);
    voice.SetLoop(Loop);
    voice.SetPitch(Pitch);
    // Set before `Play`, so a sound started while everything is held waits instead of slipping
    // out.
    voice.Hold(system.IsHeld());
    voice.Play(Clip);
}

void AudioSource::Stop() {
    if (_voice) _voice->Stop();
    // `Find` rather than `Shared`, so that stopping does not make a system just to ask it.
    if (AudioSystem* system = SharedStore::Find<AudioSystem>()) system->StopOneShots(*this);
}

void AudioSource::Pause() {
    if (_voice) _voice->Pause();
    if (AudioSystem* system = SharedStore::Find<AudioSystem>()) system->PauseOneShots(*this, true);
}

void AudioSource::UnPause() {
    if (_voice) _voice->Resume();
    if (AudioSystem* system = SharedStore::Find<AudioSystem>()) system->PauseOneShots(*this, false);
}

bool AudioSource::IsPlaying() const {
    return _voice && _voice->GetState() == Voice::State::Playing;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!IsRunning() || !clip) return;
    Shared<AudioSystem>().PlayOneShot(*this, std::move(clip), volumeScale);
}

float AudioSource::Time() const {
    return _voice ? _voice->Time() : 0;
}

void AudioSource::SetTime(float seconds) {
    if (_voice) _voice->SetTime(seconds);
}

// Turning the offset by the inverse rotation puts it in the listener's space, as `MixAt` expects.
// Gains multiply: at 4 m with `MinDistance` 1 and full blend the distance gives .25, and `Volume`
// .5 in a group at .5 makes that .0625.
SpatialMix AudioSource::MixFor(const Vec3& listenerPosition, const Quat& listenerRotation) const {
    const Vec3 offset = Inverse(listenerRotation) * (Object().Position() - listenerPosition);
    SpatialMix mix = MixAt(offset, SpatialBlend, MinDistance, MaxDistance);
    const AudioSystem* system = SharedStore::Find<AudioSystem>();
    mix.Gain *= Mute ? 0 : Clamp01(Volume) * (system ? system->Volume(Group) : 1);
    return mix;
}

void AudioSource::UpdateVoice(const SpatialMix& mix, bool held, float seconds) {
    if (!_voice) return;
    // Fields may change between frames: a siren's pitch, an engine's volume.
    _voice->SetMix(mix.Gain, mix.Direction);
    _voice->SetLoop(Loop);
    _voice->SetPitch(Pitch);
    _voice->Hold(held);
    // Last, because a voice without a mixer source counts its time with the pitch and loop flag
    // set above.
    _voice->Update(seconds);
}

void AudioSource::HoldVoice(bool held) {
    if (_voice) _voice->Hold(held);
}

}  // namespace bly
