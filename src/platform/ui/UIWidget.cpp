/*
 * Turns the corner points that the layout stores in a widget into a box, a scale and a visibility
 * answer, and maps them to pixels for drawing. The layout has to run first: until it does, the
 * frame mark is negative and the widget counts as invisible. `UIDraw` works from the same corners,
 * either as a box on whole pixels or as four turned points.
 */
#include "platform/ui/UIWidget.h"

#include "platform/core/Log.h"
#include "platform/core/Shared.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Schema.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UISkin.h"

namespace bly {

void UIWidget::Describe(Schema& s) {
    s.Field("Size", &UIWidget::Size)
        .Field("Pivot", &UIWidget::Pivot)
        .Field("Color", &UIWidget::Tint)
        .Field("Alpha", &UIWidget::Alpha)
        .Field("Depth", &UIWidget::Depth)
        .Field("Palette", &UIWidget::Palette)
        .Field("CatchAllTouches", &UIWidget::CatchAllTouches)
        .Field("Modal", &UIWidget::Modal);
}

void UIWidget::OnCreate() {
    if (Palette.empty()) return;
    // Only the colour comes from the skin; the tint keeps its own alpha. An unknown name leaves
    // the tint as it was.
    if (const std::optional<Color> color = Shared<UISkin>().PaletteColor(Palette))
        Tint = color->WithAlpha(Tint.A);
    else
        Log::Error("{}: the skin has no colour \"{}\"", Object().Path(), Palette);
}

Rect UIWidget::UiRect() const {
    Vec2 low = _corners[0], high = _corners[0];
    for (const Vec2& corner : _corners) low = glm::min(low, corner), high = glm::max(high, corner);
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

float UIWidget::UiScale() const {
    const float side = glm::length(_corners[3] - _corners[0]);
    // A widget .5 high whose left edge measures 1 gives 2. With almost no height the width is
    // used, and its divisor is kept above zero.
    return Size.y > 1e-6f ? side / Size.y : glm::length(_corners[1] - _corners[0]) / std::max(Size.x, 1e-6f);
}

bool UIWidget::IsVisible() const {
    if (!IsRunning() || !_root || !_root->IsRunning() || _layoutFrame < 0 || _finalAlpha <= .001f) return false;
    if (!_clip) return true;
    const Rect overlap = _clip->Intersect(UiRect());
    return overlap.Width > 0 && overlap.Height > 0;
}

bool UIWidget::BlocksTouches() const {
    for (const auto& component : Object().Components())
        if (const auto* control = dynamic_cast<const UIControl*>(component.get()))
            if (control->IsRunning() && control->IsTouchable()) return true;
    return false;
}

Rect UIDraw::ToPixels(const Rect& ui) const {
    const Vec2 low = ToPixels(Vec2{ui.X, ui.Y}), high = ToPixels(Vec2{ui.Right(), ui.Top()});
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

Rect UIDraw::PixelRect(const UIWidget& widget) const {
    const Rect exact = ToPixels(widget.UiRect());
    const float left = std::round(exact.X), bottom = std::round(exact.Y);
    // The edges are rounded, not the size: 10.4 to 20.6 becomes 10 to 21, so widgets that share an
    // edge still meet.
    return {left, bottom, std::round(exact.Right()) - left, std::round(exact.Top()) - bottom};
}

bool UIDraw::TurnedCorners(const UIWidget& widget, Vec2 (&pixels)[4]) const {
    const auto& c = widget.Corners();
    if (std::abs(c[0].y - c[1].y) < 1e-5f && std::abs(c[0].x - c[3].x) < 1e-5f) return false;
    for (int i = 0; i < 4; ++i) pixels[i] = ToPixels(c[i]);
    return true;
}

}  // namespace bly
