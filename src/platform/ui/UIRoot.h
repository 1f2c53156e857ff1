#pragma once

#include "platform/core/Math.h"
#include "platform/render/Canvas.h"
#include "platform/scene/Component.h"

namespace bly {

/// The top of a UI: maps its UI space (2 units high, 0 at the centre of the screen, y up) to the screen's pixels at
/// any aspect and resolution. Everything below it is laid out, drawn and touched by the UI system.
class UIRoot final : public Component {
public:
    int Depth = 0;  ///< Roots of higher depth are drawn over lower ones and are touched first.
    /// Touches reach only the widgets registered with `UIHelper`, as in the drive; otherwise every widget below.
    bool UseRegistry = false;

    static constexpr float Height = 2;  ///< UI units from the bottom of the screen to the top.

    static void Describe(Schema& schema);
    void OnEnable() override;
    void OnDisable() override;

    /// Half the screen's width in UI units: the aspect ratio.
    float HalfWidth() const { return _halfWidth; }
    float PixelsPerUnit() const { return _pixelsPerUnit; }
    /// The whole screen in UI units.
    Rect ScreenRect() const { return {-_halfWidth, -1, 2 * _halfWidth, Height}; }
    Vec2 ToPixels(Vec2 ui) const { return (ui + Vec2{_halfWidth, 1}) * _pixelsPerUnit; }
    Vec2 ToUi(Vec2 pixels) const { return pixels / _pixelsPerUnit - Vec2{_halfWidth, 1}; }
    /// A point of an object in this root's UI space.
    Vec2 UiPoint(const SceneObject& object, Vec3 local = {}) const;

private:
    friend class UISystem;
    void Fit(IVec2 screen);

    float _halfWidth = 16.f / 9;
    float _pixelsPerUnit = 360;
};

}  // namespace bly
