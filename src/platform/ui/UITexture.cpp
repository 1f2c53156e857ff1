/*
 * Draws the picture through its turned corners when the widget has them, otherwise over its pixel
 * rectangle, and makes a widget with a picture take touches.
 */
#include "platform/ui/UITexture.h"

#include "platform/render/Texture.h"
#include "platform/scene/Schema.h"

namespace bly {

void UITexture::Describe(Schema& s) {
    UIWidget::Describe(s);
    s.Field("Texture", &UITexture::Picture).Field("Uv", &UITexture::Uv);
}

bool UITexture::BlocksTouches() const {
    return Picture != nullptr || UIWidget::BlocksTouches();
}

void UITexture::Draw(UIDraw& draw) const {
    // Without a picture nothing is drawn, tint included.
    if (!Picture) return;
    if (Vec2 corners[4]; draw.TurnedCorners(*this, corners))
        return draw.Target.DrawQuad(corners, Tint, Picture.get(), Uv);
    const Rect rect = draw.PixelRect(*this);
    if (rect.Width > 0 && rect.Height > 0) draw.Target.DrawQuad(rect, Tint, Picture.get(), Uv);
}

}  // namespace bly
