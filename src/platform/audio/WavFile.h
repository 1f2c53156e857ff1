#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bly {

/// 16-bit PCM sound as a RIFF WAVE file holds it.
struct WavData {
    int Channels = 1;        ///< 1 or 2, interleaved.
    int SampleRate = 44100;  ///< Frames a second.
    std::vector<int16_t> Samples;

    size_t Frames() const { return Samples.size() / static_cast<size_t>(Channels); }
    float Seconds() const { return static_cast<float>(Frames()) / static_cast<float>(SampleRate); }
};

/// Reads mono or stereo 16-bit PCM. Throws `AssetError` naming `file` for anything else or a damaged file.
WavData ReadWav(std::string_view bytes, const std::string& file);
/// The file for `data`, as the content tools and tests write it.
std::string WriteWav(const WavData& data);

}  // namespace bly
