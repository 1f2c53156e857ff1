/*
 * Plays one clip at a time through a mixer source, or keeps time in silence when it has none.
 * `_state` is what the caller asked for and `_held` a pause laid over it; `Apply` brings the mixer
 * in line with both, so lifting a hold does not wake a paused voice. `Update` has to run each
 * frame to notice the end of a clip, from the mixer's state or from `_silentTime`.
 */
#include "platform/audio/Voice.h"

#include <AL/al.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"

namespace bly {
namespace {

constexpr float MinPitch = .01f;  ///< The mixer refuses 0 and below.
constexpr float MaxPitch = 4;

}  // namespace

Voice::Voice(std::shared_ptr<AudioDevice> device) : _device(std::move(device)) {
    if (!_device || !_device->IsOpen()) return;
    alGetError();
    alGenSources(1, &_source);
    if (alGetError() != AL_NO_ERROR) {
        _source = 0;  // The mixer has run out of sources: this one keeps time in silence.
        return;
    }
    // Relative to the listener, as `SetMix` passes directions that are already in the listener's
    // space.
    alSourcei(_source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(_source, AL_POSITION, 0, 0, 0);
}

// Runs before the members go, so the source has let go of the buffer when the clip is released.
Voice::~Voice() {
    if (!_source) return;
    alSourceStop(_source);
    alDeleteSources(1, &_source);
}

void Voice::Play(std::shared_ptr<AudioClip> clip) {
    // The mixer refuses a new buffer on a source that is playing or paused, so stop first.
    Stop();
    _clip = std::move(clip);
    if (!_clip) return;
    _silentTime = 0;
    if (_source) alSourcei(_source, AL_BUFFER, static_cast<ALint>(_clip->Buffer()));
    _state = State::Playing;
    Apply();
}

void Voice::Stop() {
    _state = State::Stopped;
    _silentTime = 0;
    if (!_source) return;
    alSourceStop(_source);
    alSourceRewind(_source);
}

void Voice::Pause() {
    if (_state != State::Playing) return;
    _state = State::Paused;
    Apply();
}

void Voice::Resume() {
    if (_state != State::Paused) return;
    _state = State::Playing;
    Apply();
}

void Voice::Hold(bool held) {
    if (_held == held) return;
    _held = held;
    Apply();
}

void Voice::Apply() {
    if (!_source || _state == State::Stopped) return;
    ALint playing = 0;
    alGetSourcei(_source, AL_SOURCE_STATE, &playing);
    const bool wanted = _state == State::Playing && !_held;
    // Playing a source that already plays would restart it from the beginning, hence the look at
    // its state.
    if (wanted && playing != AL_PLAYING) alSourcePlay(_source);
    if (!wanted && playing == AL_PLAYING) alSourcePause(_source);
}

float Voice::Time() const {
    if (!_source) return _silentTime;
    ALfloat seconds = 0;
    alGetSourcef(_source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void Voice::SetTime(float seconds) {
    const float length = _clip ? _clip->Length() : 0;
    seconds = Clamp(seconds, 0, length);
    _silentTime = seconds;
    if (_source && _clip) alSourcef(_source, AL_SEC_OFFSET, seconds);
}

void Voice::SetLoop(bool loop) {
    // Kept for `Update` as well, which loops silent voices itself.
    _loop = loop;
    if (_source) alSourcei(_source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void Voice::SetPitch(float pitch) {
    _pitch = Clamp(pitch, MinPitch, MaxPitch);
    if (_source) alSourcef(_source, AL_PITCH, _pitch);
}

void Voice::SetMix(float gain, const Vec3& direction) {
    if (!_source) return;
    alSourcef(_source, AL_GAIN, std::max(gain, 0.f));
    // The mixer's space is right-handed: forward is -z.
    alSource3f(_source, AL_POSITION, direction.x, direction.y, -direction.z);
}

void Voice::Update(float seconds) {
    if (_state != State::Playing || _held) return;
    if (_source) {
        ALint state = 0;
        alGetSourcei(_source, AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED) _state = State::Stopped;  // The clip came to its end.
        return;
    }
    const float length = _clip ? _clip->Length() : 0;
    _silentTime += seconds * _pitch;
    if (_silentTime < length) return;
    if (_loop && length > 0) {
        // With length 2, time 1.9 and pitch 1.5, a step of .1 reaches 2.05 and wraps to .05.
        _silentTime = Repeat(_silentTime, length);
    } else {
        Stop();
    }
}

}  // namespace bly
