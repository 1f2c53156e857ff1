#pragma once

#include "platform/scene/Signal.h"
#include "platform/ui/UIControl.h"

namespace bly {

/// Hands the touches of its object to handlers: press and release, click, and drags.
class UIEventListener final : public UIControl {
public:
    Signal<bool> OnPress;  ///< True when a finger comes down, false when it comes up.
    Signal<> OnClick;
    Signal<> OnDragStart;
    Signal<Vec2> OnDrag;  ///< UI units moved.
    Signal<> OnDragEnd;
    /// Take drags here rather than passing them to a scroll view above.
    bool TakesDrags = false;

    static void Describe(Schema& schema);
    /// The listener on an object, added when missing.
    static UIEventListener& On(SceneObject& object);

    bool WantsDrag() const override { return TakesDrags || !OnDrag.IsEmpty(); }
    void Pressed(bool down) override { OnPress.Fire(down); }
    void Clicked() override { OnClick.Fire(); }
    void DragStarted() override { OnDragStart.Fire(); }
    void Dragged(Vec2 delta) override { OnDrag.Fire(delta); }
    void DragEnded() override { OnDragEnd.Fire(); }
};

}  // namespace bly
