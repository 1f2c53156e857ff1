/*
 * Builds the UI's pictures and palette, and hands them out by name. The constructor reads colours
 * and the corner size from JSON, then computes the built-in shapes as white textures whose alpha
 * is a coverage value, so that a tint can colour them. Frame serves those from _frames and loads
 * icons into the same map on first request. References it returns stay valid as more icons arrive,
 * since a std::map does not move its elements.
 */
#include "platform/ui/UISkin.h"

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/render/Image.h"
#include "platform/render/Texture.h"

namespace bly {
namespace {

constexpr int ShapeTexels = 128;     ///< Each drawn shape is this many texels on a side.
constexpr float RoundedRadius = 60;  ///< Texels of the rounded shape's corners.
constexpr float RingWidth = 12;

/// A white picture whose alpha is the coverage that `inside` gives each texel centre (x right, y up, in texels).
std::shared_ptr<Texture> Shape(const std::function<float(float x, float y)>& coverage) {
    Image image(ShapeTexels, ShapeTexels);
    // Coverage functions see y pointing up, so y = 0 is written to image row 127.
    for (int y = 0; y < ShapeTexels; ++y)
        for (int x = 0; x < ShapeTexels; ++x)
            image.SetPixel(
                x, ShapeTexels - 1 - y,
                Color::White.WithAlpha(Clamp01(coverage(static_cast<float>(x) + .5f, static_cast<float>(y) + .5f))));
    return Texture::FromImage(std::move(image), TextureWrap::Clamp);
}

/// Distance outside a box with rounded corners centred in the picture; negative inside.
float RoundedDistance(float x, float y, float half, float radius) {
    // Folding around the centre lets one corner stand for all four. With half 63 and radius 60,
    // the centre gives qx = qy = -3 and a distance of -3 - 60 = -63.
    const float c = ShapeTexels * .5f;
    const float qx = std::abs(x - c) - (half - radius), qy = std::abs(y - c) - (half - radius);
    const float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
    return outside + std::min(std::max(qx, qy), 0.f) - radius;
}

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    // Clamping keeps the nearest point between the two ends, which gives strokes round caps. The
    // ends must differ, or this divides by zero.
    const float t = Clamp01(glm::dot(p - a, ab) / glm::dot(ab, ab));
    return glm::length(p - (a + ab * t));
}

}  // namespace

UISkin::UISkin() {
    try {
        const Json skin = ReadJsonAsset("ui/skin.json");
        // A missing Palette throws, which also skips Corner and leaves its default. A string that
        // is no colour costs only its own entry. The shapes below are built in either case.
        for (const auto& [name, value] : skin.at("Palette").items())
            if (const std::optional<Color> color = Color::Parse(value.get<std::string>()))
                _palette[name] = *color;
            else
                Log::Error("ui/skin.json: Palette.{}: not a colour", name);
        _corner = skin.value("Corner", _corner);
    } catch (const std::exception& error) {
        Log::Error("ui/skin.json: {}", error.what());
    }
    // One texel stays free around the shapes, leaving room for their soft edge.
    const float half = ShapeTexels * .5f - 1;
    const Vec4 border{RoundedRadius + 2};
    _frames["White"] = {Shape([](float, float) { return 1.f; }), Vec4{0}, 0};
    _frames["Empty"] = {};
    // Half a texel inside the edge gives full coverage, the edge itself .5, and half a texel
    // outside 0, which smooths the outline.
    auto rounded = Shape([=](float x, float y) { return .5f - RoundedDistance(x, y, half, RoundedRadius); });
    _frames["Rounded"] = {rounded, border, _corner};
    _frames["Pill"] = {rounded, border, 10};  // As round as the box lets it be.
    // The box is drawn 20 texels smaller to leave room for the blur. Alpha is .55 from 4 texels
    // inside its edge and falls smoothly to 0 at 20 outside, which along the sides is 43 + 20 =
    // 63, the extent of the other shapes.
    _frames["Shadow"] = {Shape([=](float x, float y) {
                             const float d = RoundedDistance(x, y, half - 20, RoundedRadius - 20);
                             const float t = Clamp01(1 - (d + 4) / 24);
                             return t * t * (3 - 2 * t) * .55f;
                         }),
                         border, _corner * 2};
    _frames["Circle"] = {Shape([=](float x, float y) {
                             return .5f - (std::hypot(x - ShapeTexels * .5f, y - ShapeTexels * .5f) - half);
                         }),
                         Vec4{0}, 0};
    // The smaller of two coverages keeps what lies both inside radius 63 and outside radius 51.
    _frames["Ring"] = {Shape([=](float x, float y) {
                           const float r = std::hypot(x - ShapeTexels * .5f, y - ShapeTexels * .5f);
                           return std::min(.5f - (r - half), .5f - (half - RingWidth - r));
                       }),
                       Vec4{0}, 0};
    _frames["Check"] = {Shape([](float x, float y) {
                            const Vec2 p{x, y}, a{26, 66}, b{54, 36}, c{104, 96};
                            return .5f - (std::min(SegmentDistance(p, a, b), SegmentDistance(p, b, c)) - 9);
                        }),
                        Vec4{0}, 0};
}

UISkin::~UISkin() = default;

std::optional<Color> UISkin::PaletteColor(const std::string& name) const {
    const auto found = _palette.find(name);
    if (found == _palette.end()) return {};
    return found->second;
}

bool UISkin::Has(const std::string& name) const {
    return _frames.contains(name) || Shared<AssetFolder>().Exists("icons/" + name + ".png");
}

const SpriteFrame& UISkin::Frame(const std::string& name) {
    if (const auto found = _frames.find(name); found != _frames.end()) return found->second;
    // The entry is made before loading, so a failed icon is remembered too: its file is read and
    // its message logged once, not on every draw.
    SpriteFrame& frame = _frames[name];
    const std::string file = "icons/" + name + ".png";
    std::string error = "missing";
    if (const std::optional<std::string> bytes = Shared<AssetFolder>().Read(file))
        if (std::optional<Image> image = Image::Decode(*bytes, &error)) {
            frame.Picture = Texture::FromImage(std::move(*image), TextureWrap::Clamp);
            return frame;
        }
    // Until the icon exists, a plain shape in the sprite's colour keeps the layout readable.
    Log::Debug("UISkin: {}: {}; drawn as a rounded shape", file, error);
    frame = _frames.at("Rounded");
    return frame;
}

}  // namespace bly
