/*
 * Keeps the lists of sources, listeners and one-shots and brings the voices up to date once a
 * frame. `OnPrepareDraw` finds the listener, asks each source for its mix and hands that to the
 * voice with the hold flag and the frame time. Sources and listeners are held by `Ref` and may
 * vanish between frames, so code outside that update checks them before use. One-shots own their
 * voice, so dropping one from the list ends its sound.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Voice.h"
#include "platform/core/Clock.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"

namespace bly {
namespace {

/// More one-shots at once cannot be told apart; the oldest gives way.
constexpr size_t MaxOneShots = 24;

template <class T>
void Prune(std::vector<Ref<T>>& list) {
    std::erase_if(list, [](const Ref<T>& item) { return !item; });
}

}  // namespace

AudioSystem::AudioSystem(AudioOutput output)
    : System(SystemOrder::Audio), _device(std::make_shared<AudioDevice>(output)) {}

AudioSystem::~AudioSystem() = default;

void AudioSystem::PauseAll() {
    _pausedAll = true;
    ApplyHold();
}

void AudioSystem::ResumeAll() {
    _pausedAll = false;
    ApplyHold();
}

void AudioSystem::ApplyHold() {
    // At once, not at the end of the frame: a dialog that stops the game must not let one more frame of sound out.
    const bool held = IsHeld();
    for (const Ref<AudioSource>& source : _sources)
        if (AudioSource* alive = source.Get()) alive->HoldVoice(held);
    for (OneShot& shot : _oneShots) shot.Sound->Hold(held);
}

void AudioSystem::SetVolume(AudioGroup group, float volume) {
    _volumes[static_cast<size_t>(group)] = Clamp01(volume);
}

// Without an `Application`, just the system's own flag counts.
bool AudioSystem::IsHeld() const {
    const Application* application = SharedStore::Find<Application>();
    return _pausedAll || (application && application->Paused);
}

// Walks from the newest listener back, skipping those that are gone; with none left the pose stays
// at the origin.
void AudioSystem::ListenerPose(Vec3& position, Quat& rotation) const {
    position = {};
    rotation = {};
    for (auto at = _listeners.rbegin(); at != _listeners.rend(); ++at) {
        if (const AudioListener* listener = at->Get()) {
            position = listener->Object().Position();
            rotation = listener->Object().Rotation();
            return;
        }
    }
}

void AudioSystem::Add(AudioSource& source) {
    _sources.emplace_back(&source);
}

void AudioSystem::Add(AudioListener& listener) {
    // Taken out first, so a listener enabled again moves to the end and appears once.
    Remove(listener);
    _listeners.emplace_back(&listener);
}

void AudioSystem::Remove(const AudioListener& listener) {
    std::erase_if(_listeners, [&](const Ref<AudioListener>& item) { return item.Get() == &listener || !item; });
}

void AudioSystem::PlayOneShot(AudioSource& owner, std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip) return;
    // Making room before adding keeps the list at 24 or fewer; the erased voice stops in its
    // destructor.
    if (_oneShots.size() >= MaxOneShots) _oneShots.erase(_oneShots.begin());
    OneShot& shot = _oneShots.emplace_back(OneShot{std::make_unique<Voice>(_device), &owner, volumeScale});
    Vec3 position;
    Quat rotation;
    ListenerPose(position, rotation);
    const SpatialMix mix = owner.MixFor(position, rotation);
    // Pitch is taken once here, while the gain follows the owner each frame: an owner's gain of .4
    // at scale .5 plays at .2.
    shot.Sound->SetPitch(owner.Pitch);
    shot.Sound->SetMix(mix.Gain * volumeScale, mix.Direction);
    shot.Sound->Hold(IsHeld());
    shot.Sound->Play(std::move(clip));
}

void AudioSystem::StopOneShots(const AudioSource& owner) {
    std::erase_if(_oneShots, [&](const OneShot& shot) { return shot.Owner.Get() == &owner; });
}

// A paused voice is not a stopped one, so the frame update does not take it for finished.
void AudioSystem::PauseOneShots(const AudioSource& owner, bool paused) {
    for (OneShot& shot : _oneShots) {
        if (shot.Owner.Get() != &owner) continue;
        paused ? shot.Sound->Pause() : shot.Sound->Resume();
    }
}

void AudioSystem::OnPrepareDraw() {
    // Must come first: the loop over `_sources` below uses each `Ref` without a check.
    Prune(_sources);
    Prune(_listeners);
    Vec3 position;
    Quat rotation;
    ListenerPose(position, rotation);
    const bool held = IsHeld();
    // Voices without a mixer source add this up themselves; the others take their time from the
    // mixer.
    const float seconds = Time().UnscaledDelta;
    for (const Ref<AudioSource>& source : _sources)
        source->UpdateVoice(source->MixFor(position, rotation), held, seconds);
    for (OneShot& shot : _oneShots) {
        if (const AudioSource* owner = shot.Owner.Get()) {
            const SpatialMix mix = owner->MixFor(position, rotation);
            shot.Sound->SetMix(mix.Gain * shot.VolumeScale, mix.Direction);
        }
        shot.Sound->Hold(held);
        shot.Sound->Update(seconds);
    }
    // A one-shot ends with its clip, or with the source that played it.
    std::erase_if(_oneShots,
                  [](const OneShot& shot) { return !shot.Owner || shot.Sound->GetState() == Voice::State::Stopped; });
}

}  // namespace bly
