#pragma once

#include <cmath>
#include <memory>
#include <span>

#include "platform/audio/AudioClip.h"
#include "platform/audio/WavFile.h"

namespace bly::test {

/// A sine of `amplitude` (0..1 of full scale) at `hertz`.
inline WavData SineWav(float seconds, float amplitude = .5f, float hertz = 440, int channels = 1) {
    WavData wav;
    wav.Channels = channels;
    wav.SampleRate = 48000;
    const int frames = static_cast<int>(seconds * static_cast<float>(wav.SampleRate));
    for (int i = 0; i < frames; ++i) {
        const double value = amplitude * std::sin(2 * 3.14159265358979 * hertz * i / wav.SampleRate);
        for (int c = 0; c < channels; ++c) wav.Samples.push_back(static_cast<int16_t>(std::lround(value * 32767)));
    }
    return wav;
}

/// Root mean square of one channel of interleaved stereo, or of both together (`channel` -1), as the power sum.
inline float Rms(std::span<const float> stereo, int channel = -1) {
    double sum = 0;
    for (size_t i = 0; i < stereo.size(); ++i)
        if (channel < 0 || static_cast<int>(i % 2) == channel) sum += stereo[i] * stereo[i];
    return static_cast<float>(std::sqrt(sum / static_cast<double>(stereo.size() / 2)));
}

}  // namespace bly::test
