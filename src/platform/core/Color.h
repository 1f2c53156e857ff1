#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace bly {

/// A colour as an artist picks it: sRGB channels and straight alpha, each 0..1.
struct Color {
    float R = 1, G = 1, B = 1, A = 1;

    static const Color White, Black, Clear, Grey, Red, Green, Blue, Yellow;

    /// From 0xRRGGBB.
    static constexpr Color FromRgb(unsigned rgb, float alpha = 1) {
        return {(rgb >> 16 & 255) / 255.f, (rgb >> 8 & 255) / 255.f, (rgb & 255) / 255.f, alpha};
    }
    /// From RRGGBB or RRGGBBAA, with or without a leading '#'.
    static std::optional<Color> Parse(std::string_view hex);
    /// RRGGBB or RRGGBBAA in upper case.
    std::string ToHex(bool withAlpha = false) const;
    /// Linear light, for shading; alpha is kept.
    Vec4 ToLinear() const;

    constexpr Color WithAlpha(float alpha) const { return {R, G, B, alpha}; }
    constexpr Color operator*(const Color& o) const { return {R * o.R, G * o.G, B * o.B, A * o.A}; }
    constexpr Color operator*(float k) const { return {R * k, G * k, B * k, A * k}; }
    constexpr Color operator+(const Color& o) const { return {R + o.R, G + o.G, B + o.B, A + o.A}; }
    bool operator==(const Color&) const = default;
};

inline constexpr Color Color::White{1, 1, 1, 1}, Color::Black{0, 0, 0, 1}, Color::Clear{0, 0, 0, 0},
    Color::Grey{.5f, .5f, .5f, 1}, Color::Red{1, 0, 0, 1}, Color::Green{0, 1, 0, 1}, Color::Blue{0, 0, 1, 1},
    Color::Yellow{1, .92f, .016f, 1};

constexpr Color Lerp(const Color& from, const Color& to, float t) {
    return {Lerp(from.R, to.R, t), Lerp(from.G, to.G, t), Lerp(from.B, to.B, t), Lerp(from.A, to.A, t)};
}

}  // namespace bly
