#include "platform/ui/UIScrollView.h"

#include <cmath>

#include "platform/core/Clock.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Schema.h"
#include "platform/ui/UICenterOnChild.h"
#include "platform/ui/UIRoot.h"

namespace bly {
namespace {

constexpr float RestSpeed = .01f;  ///< UI units a second below which a glide has ended.
/// How much of the newest movement goes into the measured speed: the last few frames count.
constexpr float SpeedSmoothing = .5f;

}  // namespace

void UIScrollView::Describe(Schema& s) {
    UIControl::Describe(s);
    s.Field("Movement", &UIScrollView::Movement)
        .Field("Content", &UIScrollView::Content)
        .Field("Deceleration", &UIScrollView::Deceleration);
}

void UIScrollView::OnCreate() {
    if (!Content && !Object().Children().empty()) Content = Object().Children().front();
}

void UIScrollView::MoveBy(float amount) {
    SceneObject* content = Content.Get();
    const UIRoot* root = Object().GetInParents<UIRoot>();
    if (!content || !root) return;
    // UI units along the axis, through whatever scales lie between the root and the content.
    const Vec3 world = root->Object().TransformDirection(Vec3{Axis() * amount, 0}) * root->Object().WorldScale();
    content->SetPosition(content->Position() + world);
}

void UIScrollView::Pressed(bool down) {
    if (!down) {
        // A tap that caught a moving carousel lets it settle again.
        if (SceneObject* content = Content.Get(); content && !_draggedThisPress)
            if (auto* centring = content->Get<UICenterOnChild>(); centring && centring->CenteredObject())
                centring->Recenter(0);
        return;
    }
    // A finger on a moving carousel catches it.
    _draggedThisPress = false;
    _velocity = 0;
    _gliding = false;
    if (SceneObject* content = Content.Get())
        if (auto* centring = content->Get<UICenterOnChild>()) centring->CenterOn(nullptr);
}

void UIScrollView::DragStarted() {
    _dragging = true;
    _draggedThisPress = true;
    _velocity = 0;
}

void UIScrollView::Dragged(Vec2 delta) {
    const float amount = glm::dot(delta, Axis());
    MoveBy(amount);
    const float dt = std::max(Time().UnscaledDelta, 1e-3f);
    _velocity = Lerp(_velocity, amount / dt, SpeedSmoothing);
    _draggedFrame = Time().FrameCount;
}

void UIScrollView::DragEnded() {
    _dragging = false;
    if (SceneObject* content = Content.Get())
        if (auto* centring = content->Get<UICenterOnChild>()) {
            centring->Recenter(_velocity);
            _velocity = 0;
            return;
        }
    _gliding = true;
}

void UIScrollView::OnUpdate() {
    // A finger held still slows the content it holds: a release after a pause throws nothing.
    if (_dragging && _draggedFrame != Time().FrameCount) _velocity = Lerp(_velocity, 0, SpeedSmoothing);
    if (!_gliding || _dragging) return;
    const float dt = Time().UnscaledDelta;
    MoveBy(_velocity * dt);
    _velocity *= std::exp(-Deceleration * dt);
    if (std::abs(_velocity) < RestSpeed) _gliding = false, _velocity = 0;
}

}  // namespace bly
