#pragma once

#include <optional>
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Math.h"
#include "platform/render/Canvas.h"
#include "platform/scene/Component.h"

namespace bly {

class UIDraw;
class UIRoot;
class UIPanel;

/// A rectangle of the UI on its object: size, pivot, tint, alpha and depth. The plain widget draws nothing; it lays out
/// children, and is the touch area of a control on its object. Sprites, labels and textures derive from it.
///
/// Sizes and positions are in UI units: the screen is 2 units high and its centre is at 0, so at 16:9 x runs from
/// -1.78 to 1.78. A widget's alpha multiplies those of the widgets and panels above it.
class UIWidget : public Component {
public:
    Vec2 Size{.5f, .5f};   ///< UI units.
    Vec2 Pivot{.5f, .5f};  ///< 0..1 of the size: where the object's position lies in the rectangle.
    Color Tint = Color::White;
    float Alpha = 1;
    int Depth = 0;  ///< Within its panel; higher covers lower.
    /// Names a colour of the skin's palette ("Primary", "Panel" ...) that replaces `Tint`'s colour at creation.
    std::string Palette;
    /// While visible, this widget takes every new touch on the screen wherever it lands: the full-screen fader.
    bool CatchAllTouches = false;
    /// While visible, this widget's parent is a dialog that takes the keys and new touches: only the controls inside
    /// the topmost such dialog get them. A dialog's dimmed backdrop carries it.
    bool Modal = false;

    static void Describe(Schema& schema);
    void OnCreate() override;

    /// The rectangle in its object's own space.
    Rect LocalRect() const { return {-Pivot.x * Size.x, -Pivot.y * Size.y, Size.x, Size.y}; }

    // Worked out by the UI system each frame (and on `UISystem::Layout`), in the UI space of its root.
    /// Bottom left, bottom right, top right, top left.
    const Vec2 (&Corners() const)[4] { return _corners; }
    /// The box that holds the corners.
    Rect UiRect() const;
    Vec2 UiCentre() const { return (_corners[0] + _corners[2]) * .5f; }
    /// How much larger than its own units it shows, through the scales above it: text and corners follow it.
    float UiScale() const;
    /// Its alpha times those above it.
    float FinalAlpha() const { return _finalAlpha; }
    /// Active, enabled, not wholly transparent, not clipped away, and laid out under a root this frame.
    bool IsVisible() const;
    UIRoot* Root() const { return _root.Get(); }
    /// Where it comes in drawing order among all widgets; higher covers lower.
    int64_t DrawRank() const { return _drawRank; }
    /// The clip of its panels in UI space, or none.
    const std::optional<Rect>& Clip() const { return _clip; }

    /// Whether a touch that lands here stops: only what draws something, or carries a control, stops a touch.
    virtual bool BlocksTouches() const;
    virtual void Draw(UIDraw&) const {}
    /// Called by the layout before the corners are worked out; a label that sizes itself does it here.
    virtual void PrepareLayout(Canvas& /*measure*/, float /*pixelsPerUnit*/) {}

private:
    friend class UISystem;

    Vec2 _corners[4];
    float _finalAlpha = 1;
    std::optional<Rect> _clip;
    Ref<UIRoot> _root;
    int64_t _drawRank = -1;
    int64_t _layoutFrame = -1;
};

/// What a widget draws with: the canvas and the mapping from UI units to pixels.
class UIDraw {
public:
    UIDraw(Canvas& canvas, float pixelsPerUnit, Vec2 originPixels)
        : Target(canvas), PixelsPerUnit(pixelsPerUnit), _origin(originPixels) {}

    Canvas& Target;
    const float PixelsPerUnit;

    Vec2 ToPixels(Vec2 ui) const { return _origin + ui * PixelsPerUnit; }
    Rect ToPixels(const Rect& ui) const;
    /// The widget's box in pixels, snapped to whole pixels so that edges stay sharp.
    Rect PixelRect(const UIWidget& widget) const;
    /// Its corners in pixels when it is turned; false when it stands square, and `PixelRect` is the better choice.
    bool TurnedCorners(const UIWidget& widget, Vec2 (&pixels)[4]) const;

private:
    Vec2 _origin;
};

}  // namespace bly
