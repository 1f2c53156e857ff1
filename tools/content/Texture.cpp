/*
 * Paints small RGBA images from a recipe's parameters and packs them as PNG. MakeTexture picks a
 * painter by the recipe's type. The painter reads its settings from Params, works out each pixel
 * from its position (plus seeded noise for the tiles and the skyline) and stores it through
 * Image::Set. Colours stay in sRGB from the hex text to the stored byte, so shading and mixing
 * here act on sRGB values, not on linear light. EncodePng is a separate last step that only reads
 * the finished image.
 */
#include "Texture.h"

#include <stb_image_write.h>

#include "Noise.h"

namespace bly::content {

namespace {

// LinearFromHex does the parsing but returns linear light, so the sRGB curve is applied again to
// get back the values as written. Alpha never had a curve and passes straight through.
Vec4 Srgb(const std::string& hex) {
    const Vec4 linear = LinearFromHex(hex);
    const auto back = [](float c) { return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f; };
    return {back(linear.r), back(linear.g), back(linear.b), linear.a};
}

Vec4 Colour(Params& p, const std::string& key, const std::string& fallback) {
    try {
        return Srgb(p.Text(key, fallback));
    } catch (const std::invalid_argument& e) {
        // Turns the parser's exception into a recipe error that names the key. No return follows,
        // so this relies on Fail not coming back.
        p.Fail(key, e.what());
    }
}

// Distance from a point to a rounded rectangle's edge: negative inside.
float RoundedBox(const Vec2& p, const Vec2& half, float radius) {
    // Measures from a box shrunk by the radius, then takes the radius off again, which rounds the
    // corners. With half size (10, 5) and radius 2, the centre gives q = (-8, -3) and so -3 - 2 =
    // -5: the nearest edge is 5 away.
    const Vec2 q = glm::abs(p) - half + Vec2(radius);
    return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.f) - radius;
}

Image Tiling(Params& p, const std::string& type) {
    const int size = p.Integer("size", 128);
    const uint32_t seed = uint32_t(p.Integer("seed", 1));
    const Vec4 base = Colour(p, "color", "#808080"), other = Colour(p, "color2", "#606060");
    const float grain = p.Number("grain", 0.12f);
    Image img(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = float(x) / float(size), v = float(y) / float(size);
            // The coordinates span 32 units over the tile, the same as the period passed, so the
            // noise meets itself at the edges; the broad layer does so with 4. At a grain of 0.12,
            // a fine value of 0.5 brightens by 0.12 and a broad one by 0.06.
            const float fine = TileFractal(u * 32, v * 32, 32, 2, seed) - 0.5f;
            const float broad = TileFractal(u * 4, v * 4, 4, 3, seed + 7) - 0.5f;
            Vec4 c = base;
            float shade = 1 + fine * grain * 2 + broad * grain;
            if (type == "asphalt") {
                // Speckled aggregate: a few light and dark stones.
                const float stone = Hash(x, y, seed + 3);
                if (stone > 0.985f) shade += 0.25f;
                if (stone < 0.01f) shade -= 0.2f;
            } else if (type == "paving") {
                // Slabs of a quarter of the tile with mortar joints; alternate rows are offset.
                const int cells = p.Integer("cells", 4);
                const float cu = u * float(cells), cv = v * float(cells);
                const float shifted = cu + (int(cv) % 2 ? 0.5f : 0);
                // Joints lie on whole numbers, so the distance to the nearest one is the distance
                // to a joint, turned into pixels below. With 128 pixels and 4 cells, pixels 31, 0
                // and 1 fall under 1.2, a joint three pixels wide.
                const float du = std::abs(shifted - std::round(shifted)), dv = std::abs(cv - std::round(cv));
                const float joint = std::min(du, dv) * float(size) / float(cells);
                if (joint < 1.2f) c = other;
                // The modulo gives the two halves of a slab cut by the tile's edge one shade: with
                // 4 cells in an offset row, 3.75 shifts to 4.25 and wraps to slab 0, as 0.25 does
                // at 0.75.
                shade += (Hash(int(shifted) % cells, int(cv), seed + 9) - 0.5f) * 0.12f;
            } else if (type == "grass") {
                // Four times as many units across as down makes the noise narrow and upright, like
                // blades.
                const float blades = TileFractal(u * 64, v * 16, 16, 2, seed + 5);
                c = glm::mix(other, base, Clamp01(blades * 1.4f - 0.2f + broad));
            } else if (type == "brick") {
                const int rows = p.Integer("cells", 8);
                // A brick is two rows wide, hence the halved u. Doubling du below puts both
                // distances in row heights, so upright and level joints come out equally thick.
                const float cv = v * float(rows), cu = u * float(rows) / 2 + (int(cv) % 2 ? 0.5f : 0);
                const float du = std::abs(cu - std::round(cu)) * 2, dv = std::abs(cv - std::round(cv));
                if (std::min(du, dv) * float(size) / float(rows) < 1.0f) c = other;
                shade += (Hash(int(cu) % rows, int(cv), seed + 11) - 0.5f) * 0.2f;
            } else if (type == "facade") {
                // Plaster with faint horizontal courses.
                const float course = std::abs(std::sin(v * Pi * 8));
                // The sine crosses zero at each eighth of the tile, which gives eight thin lines.
                if (course < 0.04f) shade -= 0.08f;
            } else if (type == "plain") {
            } else {
                p.Fail("type", "unknown texture type");
            }
            // Shade can push a channel past 1, so it is clamped here. Alpha is fixed at 1,
            // whatever the recipe's colours say.
            img.Set(x, y, Vec4(glm::clamp(Vec3(c) * shade, Vec3(0), Vec3(1)), 1));
        }
    return img;
}

Image Skyline(Params& p) {
    // A strip of distant hills and blocks against clear sky, repeating sideways, for the horizon.
    const int width = p.Integer("width", 512), height = p.Integer("height", 128);
    const uint32_t seed = uint32_t(p.Integer("seed", 1));
    const Vec4 near = Colour(p, "color", "#8FA6B8"), far = Colour(p, "color2", "#B5C6D3");
    Image img(width, height);
    for (int x = 0; x < width; ++x) {
        const float u = float(x) / float(width);
        const float hill = 0.25f + 0.35f * TileFractal(u * 3, 0.5f, 3, 4, seed);
        const int block = int(u * 64);
        // The strip holds 64 whole blocks, so none is cut at the seam. A block whose first hash is
        // 0.55 or less has no height and leaves a gap.
        const float tall = Hash(block, 0, seed + 2) > 0.55f ? 0.2f + 0.5f * Hash(block, 1, seed + 2) : 0;
        for (int y = 0; y < height; ++y) {
            const float up = 1 - float(y) / float(height - 1);  // 0 at the bottom
            // Blocks are tested before hills and so stand in front of them. Pixels that match
            // neither keep the zero alpha the image starts with.
            if (up < tall * 0.9f) {
                const bool window = (x % 4 == 1) && (y % 6 == 2) && Hash(x, y, seed + 3) > 0.6f;
                img.Set(x, y, window ? glm::mix(near, Vec4(1, 0.95f, 0.8f, 1), 0.35f) : near);
            } else if (up < hill) {
                img.Set(x, y, far);
            }
        }
    }
    return img;
}

Image Glow(Params& p) {
    // A round soft spot: lamp halos, beacon flares, light pools.
    const int size = p.Integer("size", 64);
    const Vec4 c = Colour(p, "color", "#FFFFFF");
    const float hardness = p.Number("hardness", 2);
    Image img(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const Vec2 at((float(x) + 0.5f) / float(size) * 2 - 1, (float(y) + 0.5f) / float(size) * 2 - 1);
            // Only alpha falls off; the colour stays full to the rim, as straight alpha needs. At
            // hardness 2, halfway out gives 0.5 squared, or 0.25.
            const float fall = std::pow(Clamp01(1 - glm::length(at)), hardness);
            img.Set(x, y, Vec4(Vec3(c), fall * c.a));
        }
    return img;
}

Image Segments(Params& p) {
    // The digits 0 to 9 of a seven-segment display side by side, then a blank, each in a cell of the strip: the
    // lit segments white (a material tints them), the others faint, on black.
    const int cell = p.Integer("cell", 32), height = p.Integer("height", 48), cells = 16;
    const Vec4 lit = Colour(p, "color", "#FFFFFF"), dim = Colour(p, "color2", "#2A2624"), back{0.04f, 0.04f, 0.05f, 1};
    // Segments a to g: top, top right, bottom right, bottom, bottom left, top left, middle.
    constexpr uint8_t Shapes[11] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F, 0x00};
    const float w = float(cell) * 0.62f, h = float(height) * 0.8f, t = float(cell) * 0.12f;
    // Each segment's centre and half size, from the digit's middle, y down.
    const Vec2 across(w * 0.5f - t * 0.5f, t * 0.5f), upright(t * 0.5f, h * 0.25f - t * 0.5f);
    const std::pair<Vec2, Vec2> bars[7] = {{{0, -h * 0.5f + t * 0.5f}, across},
                                           {{w * 0.5f - t * 0.5f, -h * 0.25f}, upright},
                                           {{w * 0.5f - t * 0.5f, h * 0.25f}, upright},
                                           {{0, h * 0.5f - t * 0.5f}, across},
                                           {{-w * 0.5f + t * 0.5f, h * 0.25f}, upright},
                                           {{-w * 0.5f + t * 0.5f, -h * 0.25f}, upright},
                                           {{0, 0}, across}};
    Image img(cell * cells, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < cell * cells; ++x) {
            const int digit = x / cell;
            const Vec2 at(float(x % cell) + 0.5f - float(cell) * 0.5f, float(y) + 0.5f - float(height) * 0.5f);
            Vec4 c = back;
            for (int s = 0; s < 7; ++s) {
                // Half a pixel either side of the edge becomes a ramp from 1 to 0, which smooths
                // it. Shrinking the bar by 0.6 leaves a dark gap between neighbours.
                const float inside =
                    Clamp01(0.5f - RoundedBox(at - bars[s].first, bars[s].second - Vec2(0.6f), t * 0.3f));
                if (inside <= 0) continue;
                // Bit s belongs to bars[s], so both tables must keep one order. The test against
                // 11 stops cells 11 to 15 from reading past Shapes; they look like the blank.
                const bool on = digit < 11 && (Shapes[digit] >> s & 1);
                c = glm::mix(c, on ? lit : dim, inside);
            }
            img.Set(x, y, c);
        }
    return img;
}

}  // namespace

// There is no bounds check: x and y must lie inside the image. Channels are clamped and rounded,
// so 0.5 becomes 128.
void Image::Set(int x, int y, const Vec4& srgb) {
    uint8_t* px = &Rgba[(size_t(y) * size_t(Width) + size_t(x)) * 4];
    for (int k = 0; k < 4; ++k) px[k] = uint8_t(std::lround(Clamp01(srgb[k]) * 255));
}

Image MakeTexture(Params& p) {
    const std::string type = p.Text("type");
    if (type == "glow") return Glow(p);
    if (type == "skyline") return Skyline(p);
    if (type == "segments") return Segments(p);
    // Any other name lands here, and Tiling rejects those it doesn't know.
    return Tiling(p, type);
}

std::vector<uint8_t> EncodePng(const Image& image) {
    std::vector<uint8_t> out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            // The context is the output vector itself, so each chunk the library hands over is
            // appended in order.
            auto* bytes = static_cast<std::vector<uint8_t>*>(context);
            bytes->insert(bytes->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &out, image.Width, image.Height, 4, image.Rgba.data(), image.Width * 4);
    return out;
}

}  // namespace bly::content
