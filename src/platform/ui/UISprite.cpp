/*
 * Draws a named skin picture as a plain, partly filled or sliced quad. The frame comes from the
 * shared UISkin on each draw, and one without a picture paints nothing.
 */
#include "platform/ui/UISprite.h"

#include "platform/core/Shared.h"
#include "platform/scene/Schema.h"
#include "platform/ui/UISkin.h"

namespace bly {

void UISprite::Describe(Schema& s) {
    UIWidget::Describe(s);
    s.Field("Sprite", &UISprite::Sprite)
        .Field("Type", &UISprite::Type)
        .Field("Fill", &UISprite::Fill)
        .Field("FillAmount", &UISprite::FillAmount)
        .Field("Corner", &UISprite::Corner)
        .Field("Blocks", &UISprite::Blocks);
}

bool UISprite::BlocksTouches() const {
    return Blocks || UIWidget::BlocksTouches();
}

void UISprite::Draw(UIDraw& draw) const {
    const SpriteFrame& frame = Shared<UISkin>().Frame(Sprite);
    if (!frame.Picture) return;
    // A turned sprite, such as a steering wheel, is drawn whole along its corners.
    if (Vec2 corners[4]; Type == SpriteType::Simple && draw.TurnedCorners(*this, corners))
        return draw.Target.DrawQuad(corners, Tint, frame.Picture.get());
    const Rect rect = draw.PixelRect(*this);
    // An empty box ends here, before its size can reach the corner arithmetic.
    if (rect.Width <= 0 || rect.Height <= 0) return;
    switch (Type) {
        case SpriteType::Simple:
            draw.Target.DrawQuad(rect, Tint, frame.Picture.get());
            break;
        case SpriteType::Filled:
            draw.Target.DrawFilled(rect, frame.Picture.get(), Clamp01(FillAmount), Fill, Tint);
            break;
        case SpriteType::Sliced: {
            // At least 1, because a frame without a border would make the division below divide by
            // zero.
            const float texels = std::max(frame.Border.x, 1.f);
            // The corners keep their size on the screen, but never take more than half the box.
            float corner = (Corner >= 0 ? Corner : frame.Corner) * draw.PixelsPerUnit * UiScale();
            // A negative Corner takes the frame's own. With .05 units at 360 pixels per unit and
            // scale 1 the corner is 18 pixels, but a box 20 high cuts it to 10.
            corner = std::min({corner, rect.Width * .5f, rect.Height * .5f});
            draw.Target.DrawSliced(rect, *frame.Picture, frame.Border, Tint, corner / texels);
            break;
        }
    }
}

}  // namespace bly
