#pragma once

// What the town plan's steps share: the cell keys and the deterministic dice of a cell.

#include <cstdint>
#include <utility>

#include "town/TownTypes.h"

namespace bly::town {

using Key = std::pair<int, int>;

/// The key of the cell across side `s`.
inline Key Across(const Key& k, Side s) {
    switch (s) {
        case Side::N:
            return {k.first, k.second + 1};
        case Side::S:
            return {k.first, k.second - 1};
        case Side::W:
            return {k.first + 1, k.second};
        default:
            return {k.first - 1, k.second};
    }
}

/// A small deterministic random source per cell.
struct Dice {
    uint32_t State;
    // Unsigned throughout: a signed product that overflows would let the compiler assume it never does.
    explicit Dice(int x, int y, uint32_t salt = 0)
        : State(static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^ salt * 83492791u ^
                0x9E3779B9u) {
        Next();
    }
    uint32_t Next() {
        State ^= State << 13;
        State ^= State >> 17;
        State ^= State << 5;
        return State;
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
    float Unit() { return static_cast<float>(Next() % 10000) / 10000.f; }
};

}  // namespace bly::town
