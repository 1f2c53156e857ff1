/*
 * Opens the mixer on a sound card or on a loopback device and closes it again. The constructor
 * settles the output, opens the device and then makes its context current; where a step fails it
 * undoes the earlier ones and leaves both handles null, which `IsOpen` reports as silence.
 * `Render` pulls mixed samples out of a loopback device, whose mix moves on as it is called.
 */
#include "platform/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cstdlib>
#include <string_view>

#include "platform/core/Log.h"

namespace bly {
namespace {

// The loopback calls belong to an extension, so they are looked up at run time; null here ends in
// a silent game.
ALCdevice* OpenLoopback() {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return nullptr;
    const auto open =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    return open ? open(nullptr) : nullptr;
}

ALCdevice* DeviceOf(void* handle) {
    return static_cast<ALCdevice*>(handle);
}

ALCcontext* ContextOf(void* handle) {
    return static_cast<ALCcontext*>(handle);
}

}  // namespace

AudioDevice::AudioDevice(AudioOutput output) : _output(output) {
    // The checks run with SDL told to use no sound card; the mixer is told the same way.
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (output == AudioOutput::Speakers && driver && std::string_view(driver) == "dummy") _output = AudioOutput::None;
    if (_output == AudioOutput::None) return;
    // The mixer's own chatter about missing sound cards is no error of the game's.
    if (!Log::IsVerbose()) ::setenv("ALSOFT_LOGLEVEL", "0", 0);
    ALCdevice* device = output == AudioOutput::Loopback ? OpenLoopback() : alcOpenDevice(nullptr);
    _device = device;
    if (!_device) {
        Log::Debug("no sound device: the game runs silent");
        return;
    }
    // Stereo floats at `LoopbackRate`, the layout that `Render` sizes its buffer for. A sound card
    // gets no such list.
    const ALCint loopbackFormat[] = {ALC_FORMAT_CHANNELS_SOFT,
                                     ALC_STEREO_SOFT,
                                     ALC_FORMAT_TYPE_SOFT,
                                     ALC_FLOAT_SOFT,
                                     ALC_FREQUENCY,
                                     LoopbackRate,
                                     0};
    ALCcontext* context = alcCreateContext(device, output == AudioOutput::Loopback ? loopbackFormat : nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        Log::Debug("the sound device would not mix: the game runs silent");
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        _device = nullptr;
        return;
    }
    _context = context;
    // Distance and direction are worked out by the audio system, in the listener's space.
    alDistanceModel(AL_NONE);
    Log::Debug("sound device: {}", alcGetString(device, ALC_DEVICE_SPECIFIER));
}

// The context must stop being current before it is destroyed, and the device can close once it has
// no context left.
AudioDevice::~AudioDevice() {
    if (_context) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(ContextOf(_context));
    }
    if (_device) alcCloseDevice(DeviceOf(_device));
}

std::vector<float> AudioDevice::Render(int frames) {
    if (_output != AudioOutput::Loopback || !_context || frames <= 0) return {};
    const auto render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(DeviceOf(_device), "alcRenderSamplesSOFT"));
    // Two floats a frame: 480 frames fill 960 floats and move the mix on by 10 ms.
    std::vector<float> samples(static_cast<size_t>(frames) * 2);
    render(DeviceOf(_device), samples.data(), frames);
    return samples;
}

}  // namespace bly
