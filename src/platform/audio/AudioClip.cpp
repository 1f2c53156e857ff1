/*
 * Copies decoded samples into a mixer buffer and owns that buffer until the clip goes. Name,
 * length and format are kept even when no buffer could be made, so voices can still time a silent
 * clip.
 */
#include "platform/audio/AudioClip.h"

#include <AL/al.h>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/WavFile.h"
#include "platform/core/Assets.h"

namespace bly {

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& name) {
    const std::string file = "sounds/" + name + ".wav";
    return std::make_shared<AudioClip>(name, ReadWav(ReadAsset(file), file), Shared<AudioSystem>().Device());
}

AudioClip::AudioClip(std::string name, const WavData& data, std::shared_ptr<AudioDevice> device)
    : _name(std::move(name)),
      _seconds(data.Seconds()),
      _channels(data.Channels),
      _sampleRate(data.SampleRate),
      _device(std::move(device)) {
    if (!_device || !_device->IsOpen() || data.Samples.empty()) return;
    // Clears any earlier error, so the check below speaks for these two calls alone.
    alGetError();
    alGenBuffers(1, &_buffer);
    alBufferData(_buffer, data.Channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, data.Samples.data(),
                 static_cast<ALsizei>(data.Samples.size() * sizeof(data.Samples[0])), data.SampleRate);
    if (alGetError() != AL_NO_ERROR) {
        // Out of mixer memory: this clip plays as silence rather than stopping the game.
        if (_buffer) alDeleteBuffers(1, &_buffer);
        _buffer = 0;
    }
}

// The body runs before `_device` is released, so the mixing context is still there to delete from.
AudioClip::~AudioClip() {
    if (_buffer) alDeleteBuffers(1, &_buffer);
}

}  // namespace bly
