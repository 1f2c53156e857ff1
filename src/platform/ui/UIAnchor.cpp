/*
 * Places an object at a named point of a container rectangle and can stretch its widget to the
 * container first. Apply takes the container in the root's UI space, so the caller picks the
 * container and the moment. The position then goes from UI space through world space into the
 * space of the object's parent.
 */
#include "platform/ui/UIAnchor.h"

#include "platform/scene/SceneObject.h"
#include "platform/scene/Schema.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UIWidget.h"

namespace bly {

void UIAnchor::Describe(Schema& s) {
    s.Field("Side", &UIAnchor::Side)
        .Field("Offset", &UIAnchor::Offset)
        .Field("Container", &UIAnchor::Container)
        .Field("Stretch", &UIAnchor::Stretch)
        .Field("Margin", &UIAnchor::Margin);
}

Vec2 UIAnchor::PointOf(const Rect& r, AnchorSide side) {
    const float left = r.X, right = r.Right(), bottom = r.Y, top = r.Top();
    const float midX = r.X + r.Width * .5f, midY = r.Y + r.Height * .5f;
    switch (side) {
        case AnchorSide::Left:
            return {left, midY};
        case AnchorSide::Right:
            return {right, midY};
        case AnchorSide::Top:
            return {midX, top};
        case AnchorSide::Bottom:
            return {midX, bottom};
        case AnchorSide::TopLeft:
            return {left, top};
        case AnchorSide::TopRight:
            return {right, top};
        case AnchorSide::BottomLeft:
            return {left, bottom};
        case AnchorSide::BottomRight:
            return {right, bottom};
        case AnchorSide::Center:
            // The centre shares the return after the switch.
            break;
    }
    return {midX, midY};
}

void UIAnchor::Apply(const Rect& container, const UIRoot& root) {
    SceneObject& object = Object();
    if (UIWidget* widget = Get<UIWidget>(); widget && Stretch != AnchorStretch::None) {
        // The container's size in the object's own units, whatever the scales above it.
        const Vec3 scale = object.WorldScale() / root.Object().WorldScale();
        // Both axes work alike: a container 4 wide with Margin.x .5 and a relative scale of 2
        // gives (4 - 1) / 2 = 1.5. Margins wider than the container give 0, and the 1e-6 floor
        // keeps a zero scale from dividing by zero.
        if (Stretch != AnchorStretch::Vertical)
            widget->Size.x = std::max(0.f, container.Width - 2 * Margin.x) / std::max(scale.x, 1e-6f);
        if (Stretch != AnchorStretch::Horizontal)
            widget->Size.y = std::max(0.f, container.Height - 2 * Margin.y) / std::max(scale.y, 1e-6f);
    }
    const Vec2 ui = PointOf(container, Side) + Offset;
    const Vec3 world = root.Object().TransformPoint(Vec3{ui, 0});
    const SceneObject* parent = object.Parent();
    const Vec3 local = parent ? parent->InverseTransformPoint(world) : world;
    // Only x and y are anchored; the object keeps its own local z.
    object.SetLocalPosition({local.x, local.y, object.LocalPosition().z});
}

}  // namespace bly
