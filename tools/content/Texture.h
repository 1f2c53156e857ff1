#pragma once

// Small tiling textures and UI images, drawn from a few parameters and written as PNG.

#include <string>
#include <vector>

#include "Recipe.h"

namespace bly::content {

struct Image {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Rgba;  ///< sRGB, straight alpha, rows from the top.

    Image(int width, int height) : Width(width), Height(height), Rgba(size_t(width) * size_t(height) * 4, 0) {}
    void Set(int x, int y, const Vec4& srgb);
};

/// The texture that the recipe's `type` names. Throws `RecipeError`.
Image MakeTexture(Params& p);
/// PNG bytes; same image, same bytes.
std::vector<uint8_t> EncodePng(const Image& image);

}  // namespace bly::content
