#pragma once

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Ref.h"
#include "platform/scene/System.h"
#include "platform/ui/UIHelper.h"

namespace bly {

class Canvas;
class RenderTarget;
class SceneObject;
class ShaderLibrary;
class UIControl;
class UIRoot;
class UIWidget;

/// Lays out, draws and touches every active UI: `Shared<UISystem>()`, made by the first root.
///
/// Each frame it takes the fingers (the mouse is finger -1) and the controls' keys, lays every root out after the
/// after-frame hooks, and puts the widgets on the renderer's overlay in depth order: roots by depth, then panels, then
/// widgets; the renderer draws it over the 3D scene. Without a renderer it draws onto the screen itself, through a
/// canvas of its own, except where frames are not shown (`DisplayMode::OnDemand`).
class UISystem final : public System {
public:
    /// Pixels a finger must move before a press becomes a drag, at 720 lines; more on taller screens.
    static constexpr float DragThreshold = 12;

    UISystem();
    ~UISystem() override;

    void OnInput() override;
    void OnPrepareDraw() override;
    void OnDraw() override;

    /// Brings every root's layout up to date now, for the screen or a picture of that size.
    void Layout();
    void Layout(IVec2 screen);
    /// Lays out and draws every root into `target` now, on nothing else. The caller clears it first.
    void Render(RenderTarget& target);

    /// What a new touch at this point of the screen would reach: the object whose controls get it, or none when
    /// nothing or a widget without a control takes it. `blocker`, when given, gets the widget that took it.
    SceneObject* HitTest(Vec2 pixels, UIWidget** blocker = nullptr);
    /// The first object from the widget's up to its root that has a touchable control: what a touch on it reaches.
    SceneObject* ControlObject(const UIWidget& widget) const;
    /// Every widget laid out in the last layout, lowest first.
    /// As last laid out, less any that have been destroyed since.
    const std::vector<UIWidget*>& Widgets() {
        if (AnyGone()) Layout();
        return _drawn;
    }
    /// The root of higher depth first.
    std::vector<UIRoot*> Roots() const;
    /// The widget that takes every new touch now, if any.
    UIWidget* TouchCatcher() const;
    /// The dialog that takes the keys and new touches now: the parent of the topmost visible modal widget, if any.
    SceneObject* ModalDialog() const;

    // Kept by the roots and controls themselves.
    void Join(UIRoot& root);
    void Leave(UIRoot& root);
    void Join(UIControl& control);
    void Leave(UIControl& control);

private:
    struct Finger {
        Ref<SceneObject> Pressed;
        Ref<SceneObject> Dragging;  ///< The object whose drag control moves with it.
        Vec2 Start, Last;
        bool Dragged = false;  ///< Past the threshold: no click at the end.
    };

    struct Context;
    struct Item;

    void LayoutRoot(UIRoot& root, IVec2 screen, Canvas& measure);
    /// `HitTest` below the fader and without the dialog's rule.
    SceneObject* HitWidgets(Vec2 pixels, UIWidget** blocker);
    void LayoutObject(SceneObject& object, UIRoot& root, const Mat4& toUi, Context context, Canvas& measure,
                      std::vector<Item>& items);
    void Dispatch(SceneObject& object, int finger, Vec2 pixels, Vec2 delta, void (*call)(UIControl&));
    IVec2 ScreenSize() const;
    void HandleTouches();
    void HandleKeys();
    void HandleHover();
    void Begin(int id, Vec2 pixels);
    void Move(int id, Vec2 pixels);
    void End(int id, Vec2 pixels, bool lost);
    void Draw(Canvas& canvas);

    std::vector<Ref<UIRoot>> _roots;
    std::vector<Ref<UIControl>> _controls;
    bool AnyGone() const;

    std::vector<UIWidget*> _drawn;
    std::vector<Lifetime> _drawnLives;  ///< Of `_drawn`: widgets die between layouts, at the end of a frame.
    struct Range {
        Ref<UIRoot> Root;
        size_t Begin, End;  ///< Of `_drawn`.
    };
    std::vector<Range> _ranges;  ///< Lowest root first.
    int64_t _order = 0;          ///< Counts objects in a layout, for ties.
    std::map<int, Finger> _fingers;
    Ref<SceneObject> _hovered;
    std::vector<Ref<UIControl>> _keyDown;
    /// Controls whose key went down while they could not take it (hidden, under a fader or a dialog, switched off).
    std::vector<Ref<UIControl>> _keyWaiting;
    std::array<UIHelperHit, UIHelper::MaxHits> _hits;
    std::unique_ptr<ShaderLibrary> _shaders;
    bool _drawPending = false;
};

}  // namespace bly
