#pragma once

#include "platform/core/Math.h"
#include "platform/render/Canvas.h"
#include "platform/scene/Component.h"
#include "platform/scene/EnumNames.h"

namespace bly {

class UIRoot;

enum class AnchorSide { Center, Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };
enum class AnchorStretch { None, Horizontal, Vertical, Both };

inline EnumNames<AnchorSide> NamesOf(AnchorSide) {
    return {{"Center", AnchorSide::Center},
            {"Left", AnchorSide::Left},
            {"Right", AnchorSide::Right},
            {"Top", AnchorSide::Top},
            {"Bottom", AnchorSide::Bottom},
            {"TopLeft", AnchorSide::TopLeft},
            {"TopRight", AnchorSide::TopRight},
            {"BottomLeft", AnchorSide::BottomLeft},
            {"BottomRight", AnchorSide::BottomRight}};
}
inline EnumNames<AnchorStretch> NamesOf(AnchorStretch) {
    return {{"None", AnchorStretch::None},
            {"Horizontal", AnchorStretch::Horizontal},
            {"Vertical", AnchorStretch::Vertical},
            {"Both", AnchorStretch::Both}};
}

/// Keeps its object at a side, corner or the centre of a container, so that a layout holds at every aspect. The
/// container is `Container`'s widget or clipping panel when given, else the nearest widget or clipping panel above,
/// else the screen. The object's position is that point plus `Offset`; with a stretch, the widget on the object also
/// spans the container less `Margin` on each side.
class UIAnchor final : public Component {
public:
    AnchorSide Side = AnchorSide::Center;
    Vec2 Offset{0, 0};  ///< UI units; positive goes right and up.
    Ref<SceneObject> Container;
    AnchorStretch Stretch = AnchorStretch::None;
    Vec2 Margin{0, 0};  ///< UI units left free at each stretched side.

    static void Describe(Schema& schema);

    /// The point of a rectangle that a side names.
    static Vec2 PointOf(const Rect& rect, AnchorSide side);
    /// Places the object in `container` (UI space of `root`).
    void Apply(const Rect& container, const UIRoot& root);
};

}  // namespace bly
