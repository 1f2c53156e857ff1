#include "platform/ui/UICenterOnChild.h"

#include <cmath>
#include <limits>

#include "platform/core/Clock.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Schema.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UIScrollView.h"

namespace bly {
namespace {

constexpr float Arrived = 5e-4f;  ///< UI units from the centre that count as there.

}  // namespace

void UICenterOnChild::Describe(Schema& s) {
    s.Field("Strength", &UICenterOnChild::Strength)
        .Field("OnCenter", &UICenterOnChild::OnCenter)
        .Field("OnFinished", &UICenterOnChild::OnFinished)
        .Method("Recenter", &UICenterOnChild::RecenterNow);
}

UIScrollView* UICenterOnChild::View() const {
    return Object().GetInParents<UIScrollView>();
}

float UICenterOnChild::GapTo(const SceneObject& child) const {
    const UIScrollView* view = View();
    const UIRoot* root = Object().GetInParents<UIRoot>();
    if (!view || !root) return 0;
    // The middle of the view: its clip when it has one, else its own origin.
    Vec2 centre = root->UiPoint(view->Object());
    if (const UIPanel* panel = view->Get<UIPanel>(); panel && panel->Clipping)
        centre = root->UiPoint(view->Object(), Vec3{panel->ClipCentre, 0});
    return glm::dot(centre - root->UiPoint(child), view->Axis());
}

void UICenterOnChild::CenterOn(SceneObject* child) {
    if (!child) {
        _moving = false;
        return;
    }
    const bool changed = child != _centered.Get();
    _centered = child;
    _moving = true;
    if (changed) OnCenter.Fire();
}

void UICenterOnChild::Recenter(float velocity) {
    UIScrollView* view = View();
    if (!view) return;
    // Where a free glide would stop: speed over the rate at which it dies away.
    const float glide = view->Deceleration > 0 ? velocity / view->Deceleration : 0;
    SceneObject* best = nullptr;
    float bestGap = std::numeric_limits<float>::max();
    for (SceneObject* child : Object().Children()) {
        if (!child->IsActive()) continue;
        const float gap = std::abs(GapTo(*child) - glide);
        if (gap < bestGap) bestGap = gap, best = child;
    }
    CenterOn(best);
}

void UICenterOnChild::OnUpdate() {
    SceneObject* target = _centered.Get();
    UIScrollView* view = View();
    if (!_moving || !target || !view || view->IsDragging()) return;
    const float gap = GapTo(*target);
    // An exponential spring: the same share of the gap closes each second, whatever the frame rate.
    const float step = std::abs(gap) < Arrived ? gap : gap * (1 - std::exp(-Strength * Time().UnscaledDelta));
    view->MoveBy(step);
    if (std::abs(gap - step) < Arrived) {
        view->MoveBy(gap - step);
        _moving = false;
        OnFinished.Fire();
    }
}

}  // namespace bly
