#pragma once

#include <cstdint>

namespace bly {

/// A seeded stream of numbers that is the same on every machine.
class RandomSource {
public:
    explicit RandomSource(uint64_t seed = 0) : _state(seed) {}

    uint64_t Next() {  // SplitMix64
        uint64_t z = _state += 0x9E3779B97F4A7C15;
        z = (z ^ z >> 30) * 0xBF58476D1CE4E5B9;
        z = (z ^ z >> 27) * 0x94D049BB133111EB;
        return z ^ z >> 31;
    }
    /// 0..1
    float Value() { return static_cast<float>(Next() >> 40) / (1 << 24); }
    /// `high` is excluded; an empty range answers `low`.
    int Range(int low, int high) {
        return high <= low ? low : static_cast<int>(low + static_cast<int64_t>(Next() % (int64_t{high} - low)));
    }
    float Range(float low, float high) { return low + (high - low) * Value(); }

private:
    uint64_t _state;
};

/// The game's stream. What is merely drawn or heard keeps a source of its own, so that drawing never changes a run.
RandomSource& Random();

}  // namespace bly
