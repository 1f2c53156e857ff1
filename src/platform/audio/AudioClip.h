#pragma once

#include <memory>
#include <string>

namespace bly {

class AudioDevice;
struct WavData;

/// A sound in the mixer's memory: the asset "sounds/<name>.wav", as `LoadAsset<AudioClip>(name)` or a field.
class AudioClip {
public:
    /// Throws `AssetError` for a missing or unplayable file.
    static std::shared_ptr<AudioClip> Load(const std::string& name);
    /// Made from samples in memory, for generated sounds and tests.
    AudioClip(std::string name, const WavData& data, std::shared_ptr<AudioDevice> device);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;

    const std::string& Name() const { return _name; }
    float Length() const { return _seconds; }  ///< Seconds at pitch 1.
    int Channels() const { return _channels; }
    int SampleRate() const { return _sampleRate; }
    /// The mixer's buffer, or 0 when the game runs silent.
    unsigned Buffer() const { return _buffer; }

private:
    std::string _name;
    float _seconds = 0;
    int _channels = 1;
    int _sampleRate = 0;
    unsigned _buffer = 0;
    std::shared_ptr<AudioDevice> _device;  ///< The buffer belongs to it.
};

}  // namespace bly
