#pragma once

#include "platform/scene/EnumNames.h"
#include "platform/ui/UIControl.h"

namespace bly {

enum class ScrollMovement { Horizontal, Vertical };

inline EnumNames<ScrollMovement> NamesOf(ScrollMovement) {
    return {{"Horizontal", ScrollMovement::Horizontal}, {"Vertical", ScrollMovement::Vertical}};
}

/// Moves its `Content` with a finger's drag along one axis, and lets it glide on after the release, slowing down.
/// Put it on a clipping panel with a widget as its touch area; a `UICenterOnChild` on the content snaps it after.
class UIScrollView final : public UIControl {
public:
    ScrollMovement Movement = ScrollMovement::Horizontal;
    Ref<SceneObject> Content;  ///< The first child when unset.
    float Deceleration = 6;    ///< Per second: how fast a glide dies away.

    static void Describe(Schema& schema);
    void OnCreate() override;
    void OnUpdate() override;

    SceneObject* ContentObject() const { return Content.Get(); }
    /// The axis of movement in UI space.
    Vec2 Axis() const { return Movement == ScrollMovement::Horizontal ? Vec2{1, 0} : Vec2{0, 1}; }
    /// UI units a second along the axis; 0 at rest.
    float Velocity() const { return _velocity; }
    bool IsDragging() const { return _dragging; }
    /// Moves the content by UI units along the axis.
    void MoveBy(float amount);
    void Stop() { _velocity = 0; }

    bool WantsDrag() const override { return true; }
    void Pressed(bool down) override;
    void DragStarted() override;
    void Dragged(Vec2 delta) override;
    void DragEnded() override;

private:
    float _velocity = 0;
    int64_t _draggedFrame = -1;
    bool _dragging = false;
    bool _draggedThisPress = false;
    bool _gliding = false;
};

}  // namespace bly
