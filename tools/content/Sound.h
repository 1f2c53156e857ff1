#pragma once

// Synthesised sounds: 16-bit PCM mono WAV at 44.1 kHz. Loops are cross-faded so their end runs into their start;
// every sound is scaled so its peak stays below -1 dBFS.

#include <vector>

#include "Recipe.h"

namespace bly::content {

inline constexpr int SampleRate = 44100;
inline constexpr float PeakLimit = 0.84f;  ///< About -1.5 dBFS.

struct Sound {
    std::vector<float> Samples;  ///< -1..1
    bool Loop = false;
    int Rate = SampleRate;  ///< Of the file: a sound with nothing above 5 kHz worth keeping is stored at half.
};

/// The sound that the recipe's `type` names. Throws `RecipeError`.
Sound MakeSound(Params& p);
/// Joins the tail of `body` (which must be `fade` samples longer than the loop) onto its head, so that the result
/// repeats without a click.
std::vector<float> CloseLoop(const std::vector<float>& body, size_t fade);
/// Scales to `peak` and, for one-shots, fades the ends to silence.
void Finish(Sound& sound, float peak = PeakLimit);
std::vector<uint8_t> EncodeWav(const Sound& sound);

}  // namespace bly::content
