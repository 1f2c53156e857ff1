/*
 * Finds the area a panel covers in its own space: its clip rectangle, or without clipping the
 * screen carried over from the root's space.
 */
#include "platform/ui/UIPanel.h"

#include "platform/scene/SceneObject.h"
#include "platform/scene/Schema.h"
#include "platform/ui/UIRoot.h"

namespace bly {

void UIPanel::Describe(Schema& s) {
    s.Field("Alpha", &UIPanel::Alpha)
        .Field("Depth", &UIPanel::Depth)
        .Field("Clipping", &UIPanel::Clipping)
        .Field("ClipSize", &UIPanel::ClipSize)
        .Field("ClipCentre", &UIPanel::ClipCentre);
}

Rect UIPanel::LocalArea() const {
    if (Clipping) return LocalClip();
    const UIRoot* root = Object().GetInParents<UIRoot>();
    if (!root) return LocalClip();
    // A width of 0 means no layout has filled _uiRect yet, so the root's screen stands in.
    const Rect screen = _uiRect.Width > 0 ? _uiRect : root->ScreenRect();
    const Vec3 low = Object().InverseTransformPoint(root->Object().TransformPoint({screen.X, screen.Y, 0}));
    const Vec3 high = Object().InverseTransformPoint(root->Object().TransformPoint({screen.Right(), screen.Top(), 0}));
    // A negative scale can swap the corners, hence the minimum and the absolute differences.
    return {std::min(low.x, high.x), std::min(low.y, high.y), std::abs(high.x - low.x), std::abs(high.y - low.y)};
}

}  // namespace bly
