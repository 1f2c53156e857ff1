/*
 * Converts colours between hex text, channel values and linear light.
 */
#include "platform/core/Color.h"

#include <fmt/format.h>

#include <charconv>

namespace bly {

std::optional<Color> Color::Parse(std::string_view hex) {
    if (hex.starts_with('#')) hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) return {};
    unsigned value = 0;
    const char* end = hex.data() + hex.size();
    // Parsing stops at the first character that is not a hex digit, so `12G456` ends early and is
    // refused.
    if (std::from_chars(hex.data(), end, value, 16).ptr != end) return {};
    // Eight digits end in alpha: `FF000080` gives FF0000 with 128/255.
    return hex.size() == 6 ? FromRgb(value) : FromRgb(value >> 8, (value & 255) / 255.f);
}

std::string Color::ToHex(bool withAlpha) const {
    // Clamping keeps a channel of 1.2 at FF, within two digits.
    const auto byte = [](float channel) { return RoundToInt(Clamp01(channel) * 255); };
    const std::string rgb = fmt::format("{:02X}{:02X}{:02X}", byte(R), byte(G), byte(B));
    return withAlpha ? fmt::format("{}{:02X}", rgb, byte(A)) : rgb;
}

Vec4 Color::ToLinear() const {
    // The sRGB transfer curve, linear near black; alpha passes through unchanged.
    const auto decode = [](float c) { return c <= .04045f ? c / 12.92f : std::pow((c + .055f) / 1.055f, 2.4f); };
    return {decode(R), decode(G), decode(B), A};
}

}  // namespace bly
