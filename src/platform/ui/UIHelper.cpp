/*
 * Keeps a list of touch widgets with their hit boxes and tests points against it. Objects enter
 * through the touch area of their control, widgets directly, and Raycast walks the records in the
 * order they were added. A cached box is measured once at registration, so a widget that moves
 * later must be removed and added again to be hit at its new place.
 */
#include "platform/ui/UIHelper.h"

#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UIWidget.h"

namespace bly {
namespace {

/// The touch area of an object's control, if it has a touchable one.
UIWidget* ControlArea(const SceneObject& object) {
    // A control that is not touchable or has no area is passed over, and the search goes on to the
    // object's next component.
    for (const auto& component : object.Components())
        if (const auto* control = dynamic_cast<const UIControl*>(component.get()); control && control->IsTouchable())
            if (UIWidget* area = control->TouchArea()) return area;
    return nullptr;
}

}  // namespace

void UIHelper::AddWidget(UIWidget* widget, bool cache, std::optional<Rect> box) {
    if (!widget) return;
    Record record{widget, box, cache, {}};
    // The box is stored in UI space, as the widget stands now.
    if (cache) record.Cached = CalculateBounds(*widget, box);
    _records.push_back(record);
}

void UIHelper::Add(SceneObject* object) {
    if (object) AddWidget(ControlArea(*object), true);
}

void UIHelper::Remove(SceneObject* object) {
    if (object) RemoveWidget(ControlArea(*object));
}

void UIHelper::RemoveWidget(UIWidget* widget) {
    if (!widget) return;
    // Records whose widget no longer exists are swept out in the same pass.
    std::erase_if(_records, [&](const Record& r) { return r.Widget.Get() == widget || !r.Widget; });
}

void UIHelper::AddAll(SceneObject& root, bool cache) {
    if (UIWidget* area = ControlArea(root)) {
        AddWidget(area, cache);
        Log::Debug("UIHelper: {}", root.Name);
    }
    // Walks a copy of the child list, so the loop does not depend on the list staying unchanged.
    for (SceneObject* child : std::vector<SceneObject*>(root.Children())) AddAll(*child, cache);
}

void UIHelper::RemoveAll(SceneObject& root) {
    RemoveWidget(ControlArea(root));
    for (SceneObject* child : std::vector<SceneObject*>(root.Children())) RemoveAll(*child);
}

Rect UIHelper::CalculateBounds(const UIWidget& widget, std::optional<Rect> box) {
    const UIRoot* root = widget.Object().GetInParents<UIRoot>();
    if (!root) return widget.UiRect();
    const Rect local = box.value_or(widget.LocalRect());
    Vec2 low{1e9f}, high{-1e9f};
    // All four corners are needed because the widget may be turned: a square of side 2 at 45
    // degrees needs a box about 2.83 wide. The result is the upright box around them, larger than
    // the turned widget itself.
    for (const Vec2& corner : {Vec2{local.X, local.Y}, Vec2{local.Right(), local.Y}, Vec2{local.Right(), local.Top()},
                               Vec2{local.X, local.Top()}}) {
        const Vec2 ui = root->UiPoint(widget.Object(), Vec3{corner, 0});
        low = glm::min(low, ui), high = glm::max(high, ui);
    }
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

size_t UIHelper::Raycast(Vec2 uiPoint, const UIRoot& root, std::span<UIHelperHit> hits) {
    size_t count = 0;
    for (const Record& record : _records) {
        // Stops at a full buffer, so later records go untested; an empty span gives 0.
        if (count == hits.size()) break;
        UIWidget* widget = record.Widget.Get();
        if (!widget || widget->Root() != &root || !widget->IsVisible()) continue;
        const Rect bounds = record.Cache ? record.Cached : CalculateBounds(*widget, record.Box);
        if (!bounds.Contains(uiPoint)) continue;
        // A point on a part of the widget that its clip cuts away is no hit.
        if (widget->Clip() && !widget->Clip()->Contains(uiPoint)) continue;
        // A widget registered twice can fill two entries.
        hits[count++] = {uiPoint, &widget->Object(), widget};
    }
    return count;
}

}  // namespace bly
