#pragma once

#include <string>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace bly {

class UIControl;
class UIWidget;

/// The touch or key behind the handler that runs now. A handler asks `UIEvent::Current()` which control fired and
/// where the finger is; `UIEvent::Sender<UISlider>()` gives the slider, or none when something else fired.
struct UIEvent {
    static constexpr int KeyFinger = -100;  ///< The "finger" of a control pressed by its desktop key.

    UIControl* Control = nullptr;
    int Finger = KeyFinger;  ///< `Touch::MouseId` for the mouse.
    Vec2 Pixels;             ///< On the screen, from the bottom left.
    Vec2 Point;              ///< In the UI space of the control's root.
    Vec2 Delta;              ///< UI units moved since the last event of this finger.

    static const UIEvent& Current();
    template <class T>
    static T* Sender() {
        return dynamic_cast<T*>(Current().Control);
    }
};

/// Makes an event current while it lives; scopes nest.
class UIEventScope {
public:
    explicit UIEventScope(const UIEvent& event);
    ~UIEventScope();
    UIEventScope(const UIEventScope&) = delete;

private:
    UIEvent _outer;
};

/// Base of what reacts to touches: buttons, toggles, sliders, listeners, scroll views. Its touch area is the widget on
/// its object (or `Area`); a touch on a widget below the control's object that has no control of its own reaches it
/// too, so labels and icons on a button are part of the button. `Key` names the desktop keys that press it.
class UIControl : public Component {
public:
    std::string Key;  ///< SDL key names, separated by blanks ("Up W"), or empty.

    /// The names in `Key`.
    std::vector<std::string> Keys() const;
    Ref<UIWidget> Area;

    static void Describe(Schema& schema);
    void OnEnable() override;
    void OnDisable() override;

    /// The widget whose rectangle is touched: `Area`, else the widget on this object.
    UIWidget* TouchArea() const;
    /// False for what only shows a value, such as a progress bar.
    virtual bool IsTouchable() const { return true; }
    /// A control that moves with a drag (slider, scroll view). A drag that starts on a control without it goes on to
    /// the nearest one above that has it, and then the touch no longer clicks.
    virtual bool WantsDrag() const { return false; }

    // What the UI system tells it. `UIEvent::Current()` holds the details.
    virtual void Pressed(bool /*down*/) {}
    virtual void Clicked() {}
    virtual void Hovered(bool /*over*/) {}
    virtual void DragStarted() {}
    virtual void Dragged(Vec2 /*delta*/) {}
    virtual void DragEnded() {}
};

}  // namespace bly
