#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Color.h"

namespace bly {

/// Pixels in memory: 8-bit RGBA, sRGB, rows from the top. What read-back gives and what textures are made from.
class Image {
public:
    Image() = default;
    Image(int width, int height, Color fill = Color::Clear);

    int Width() const { return _width; }
    int Height() const { return _height; }
    bool Empty() const { return _pixels.empty(); }
    /// Width x height x 4 bytes.
    const std::vector<uint8_t>& Pixels() const { return _pixels; }
    std::vector<uint8_t>& Pixels() { return _pixels; }

    /// `y` counts from the top row.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& color);
    /// Upside down: GL rows start at the bottom.
    void FlipRows();

    /// PNG or JPEG, by their first bytes. None, with the reason in `error`, for anything else or a broken file.
    static std::optional<Image> Decode(std::string_view bytes, std::string* error = nullptr);
    std::string EncodePng() const;
    /// Quality 1..100. Alpha is dropped.
    std::string EncodeJpeg(int quality = 90) const;
    /// A PNG on disk; false on failure.
    bool SavePng(const std::string& path) const;

private:
    int _width = 0;
    int _height = 0;
    std::vector<uint8_t> _pixels;
};

}  // namespace bly
