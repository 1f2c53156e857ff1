/*
 * Places a flare's sprites on the canvas each frame. DrawSprites finds the light's point on the
 * screen, asks the shared renderer whether it is hidden, moves the strength toward shown or
 * hidden, and queues one quad per sprite. The strength carries over between calls, so the fade
 * advances only as DrawSprites is called. Enabling and disabling add the component to the renderer
 * and take it out.
 */
#include "platform/render/LensFlare.h"

#include "platform/core/Clock.h"
#include "platform/render/Camera.h"
#include "platform/render/Canvas.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/Schema.h"

namespace bly {
namespace {

constexpr int GlowSize = 64;         ///< Texels on a side of the default sprite.
constexpr float SunDistance = .95f;  ///< Of the camera's far plane: where the sun is taken to stand.
constexpr int FlareDepth = -1000;    ///< Under the HUD on the canvas.

// Alpha is the squared distance in from the rim: 1 at the centre, .25 halfway out, 0 at the rim
// and in the corners. The half texel samples each texel at its middle, which keeps the glow
// symmetric.
Image MakeGlow() {
    Image image(GlowSize, GlowSize);
    for (int y = 0; y < GlowSize; ++y) {
        for (int x = 0; x < GlowSize; ++x) {
            const float dx = (static_cast<float>(x) + .5f) / GlowSize * 2 - 1;
            const float dy = (static_cast<float>(y) + .5f) / GlowSize * 2 - 1;
            const float falloff = Clamp01(1 - std::sqrt(dx * dx + dy * dy));
            image.SetPixel(x, y, Color::White.WithAlpha(falloff * falloff));
        }
    }
    return image;
}

}  // namespace

void FlareSprite::Describe(Schema& s) {
    s.Field("Image", &FlareSprite::Image)
        .Field("Position", &FlareSprite::Position)
        .Field("Size", &FlareSprite::Size)
        .Field("Color", &FlareSprite::Tint);
}

void LensFlare::Describe(Schema& s) {
    // The strings are the keys used in scene data, and "Light" fills Source.
    s.Field("Light", &LensFlare::Source)
        .Field("Sprites", &LensFlare::Sprites)
        .Field("Brightness", &LensFlare::Brightness)
        .Field("FadeSpeed", &LensFlare::FadeSpeed);
}

void LensFlare::OnEnable() {
    Shared<Renderer>().Add(*this);
}

void LensFlare::OnDisable() {
    if (Renderer* renderer = SharedStore::Find<Renderer>()) renderer->Remove(*this);
    // A flare enabled again fades in from nothing.
    _strength = 0;
}

void LensFlare::DrawSprites(Canvas& canvas, const Camera& camera, std::span<const LightData> lights) {
    // Where the light stands: its own place, or far along the way toward the sun.
    const Vec3 eye = camera.Object().Position();
    const Light* source = Source.Get();
    Vec3 point;
    float distance;
    if (source && source->Type != LightType::Directional) {
        point = source->Object().Position();
        distance = Distance(point, eye);
    } else {
        // A light's direction runs from the sun into the scene, hence the minus. Without a Source
        // only the first light is looked at, so a sun has to lead the list.
        const Vec3 towardSun =
            source ? -source->Object().Forward()
                   : (!lights.empty() && lights[0].Type == LightType::Directional ? -lights[0].Direction : Vec3{});
        // No sun leaves a zero vector, which has no direction to normalise.
        if (LengthSq(towardSun) < 1e-6f) return;
        distance = camera.Far * SunDistance;
        point = eye + Normalized(towardSun) * distance;
    }

    const Vec3 screen = camera.WorldToScreenPoint(point);
    const IVec2 size = camera.PixelSize();
    const bool inView = screen.z > 0 && screen.x >= 0 && screen.y >= 0 && screen.x <= static_cast<float>(size.x) &&
                        screen.y <= static_cast<float>(size.y);
    const Ray ray{eye, Normalized(point - eye)};
    // A spot shows its flare only to an eye inside its cone, brightest on its axis.
    float facing = 1;
    if (source && source->Type == LightType::Spot) {
        // For a 45 degree cone the edge is cos 22.5 = .924. Brightness climbs from 0 there to full
        // at .970, about 14 degrees off the axis.
        const float edge = std::cos(source->SpotAngle * .5f * DegToRad);
        facing =
            SmoothStep(0, 1, InverseLerp(edge, Lerp(edge, 1.f, .6f), Dot(source->Object().Forward(), -ray.Direction)));
    }
    // The occlusion test comes last, so it is skipped when the light is out of view or faces away.
    const bool shows = inView && facing > 0 && !Shared<Renderer>().IsOccluded(camera, ray, distance);
    // At a FadeSpeed of 4 a full fade takes a quarter of a second. A negative speed counts as 0
    // and holds the strength.
    const float step = std::max(FadeSpeed, 0.f) * Time().UnscaledDelta;
    _strength = MoveTowards(_strength, shows ? 1.f : 0.f, step);
    // Checked after the strength has moved, so a flare out of view goes on fading though nothing
    // is drawn.
    if (_strength <= 0 || !inView) return;

    if (!_glow) _glow = Texture::FromImage(MakeGlow(), TextureWrap::Clamp);
    const Vec2 from{screen.x, screen.y};
    const Vec2 centre{static_cast<float>(size.x) * .5f, static_cast<float>(size.y) * .5f};
    canvas.SetDepth(FlareDepth);
    for (const FlareSprite& sprite : Sprites) {
        // With the light at x 200 and the centre at 960, a Position of 1.4 lands at 1264, on the
        // far side.
        const Vec2 at = from + (centre - from) * sprite.Position;
        const float side = sprite.Size * static_cast<float>(size.y);
        Color tint = sprite.Tint;
        // The clamp keeps a Brightness above 1 from exceeding the sprite's own alpha; at 2, full
        // alpha is reached at half strength.
        tint.A *= Clamp01(_strength * Brightness * facing);
        Texture* image = sprite.Image ? sprite.Image.get() : _glow.get();
        canvas.DrawQuad({at.x - side * .5f, at.y - side * .5f, side, side}, tint, image);
    }
    // The canvas keeps its depth between calls, so it is put back for whoever draws next.
    canvas.SetDepth(0);
}

}  // namespace bly
