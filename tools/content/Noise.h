#pragma once

// Deterministic randomness for textures and sounds: the same seed gives the same numbers on every machine.

#include <cmath>
#include <cstdint>

namespace bly::content {

/// A small counter-based generator (SplitMix64).
class Rng {
public:
    explicit Rng(uint64_t seed) : _state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint64_t Next() {
        uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    /// 0..1
    float Unit() { return float(Next() >> 40) / float(1ull << 24); }
    /// -1..1
    float Signed() { return Unit() * 2 - 1; }
    float Range(float low, float high) { return low + (high - low) * Unit(); }

private:
    uint64_t _state;
};

/// 0..1 from integer lattice coordinates and a seed.
inline float Hash(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 0x8DA6B343u ^ uint32_t(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return float(h & 0xFFFFFF) / float(0xFFFFFF);
}

/// Smooth value noise that repeats every `period` lattice cells in both directions.
inline float TileNoise(float x, float y, int period, uint32_t seed) {
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float fx = x - float(x0), fy = y - float(y0);
    const auto wrap = [period](int v) { return ((v % period) + period) % period; };
    const float a = Hash(wrap(x0), wrap(y0), seed), b = Hash(wrap(x0 + 1), wrap(y0), seed);
    const float c = Hash(wrap(x0), wrap(y0 + 1), seed), d = Hash(wrap(x0 + 1), wrap(y0 + 1), seed);
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

/// Octaves of `TileNoise`, 0..1, tiling over `period` cells of the first octave.
inline float TileFractal(float x, float y, int period, int octaves, uint32_t seed) {
    float sum = 0, amplitude = 0.5f, total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += TileNoise(x, y, period, seed + uint32_t(i) * 101u) * amplitude;
        total += amplitude;
        x *= 2;
        y *= 2;
        period *= 2;
        amplitude *= 0.5f;
    }
    return sum / total;
}

}  // namespace bly::content
