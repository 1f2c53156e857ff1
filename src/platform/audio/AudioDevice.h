#pragma once

#include <memory>
#include <string>
#include <vector>

namespace bly {

/// Where the game's sound goes.
enum class AudioOutput {
    Speakers,  ///< The default sound card; silence when there is none, or when SDL_AUDIODRIVER is "dummy".
    Loopback,  ///< Mixed only when asked, for a test to listen to.
    None,      ///< Silence: sources keep time but nothing is mixed.
};

/// The sound card and its mixing context. Clips and sources hold it, so it closes after the last of them.
/// Only one can be current in a process, as only one game runs at a time.
class AudioDevice {
public:
    /// Never throws: a device that cannot be opened means silence, with a debug line.
    explicit AudioDevice(AudioOutput output);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;

    /// False when there is nothing to play on: sources then keep time without sound.
    bool IsOpen() const { return _context != nullptr; }
    AudioOutput Output() const { return _output; }
    /// Samples a second of the loopback mix.
    static constexpr int LoopbackRate = 48000;
    /// The next `frames` frames of the loopback mix, two floats a frame (left, right). Empty for other outputs.
    std::vector<float> Render(int frames);

private:
    AudioOutput _output;
    // The mixer's handles, opaque here so that only the sources include the mixer's headers.
    void* _device = nullptr;
    void* _context = nullptr;
};

}  // namespace bly
