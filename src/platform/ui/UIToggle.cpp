/*
 * Keeps a switch's value, its checkmark and its group in step. Clicks and game code both go
 * through `Set`.
 */
#include "platform/ui/UIToggle.h"

#include "platform/core/Shared.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Schema.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UIWidget.h"

namespace bly {

void UIToggle::Describe(Schema& s) {
    UIControl::Describe(s);
    s.Field("Value", &UIToggle::Value)
        .Field("Group", &UIToggle::Group)
        .Field("CanBeNone", &UIToggle::CanBeNone)
        .Field("Checkmark", &UIToggle::Checkmark)
        .Field("OnChange", &UIToggle::OnChange);
}

void UIToggle::OnCreate() {
    ShowValue();
}

UIToggle* UIToggle::Current() {
    return UIEvent::Sender<UIToggle>();
}

void UIToggle::Set(bool value) {
    // This also ends the recursion through a group: the others are set to false, and a false value
    // does not go on to the group.
    if (value == Value) return;
    Value = value;
    ShowValue();
    if (value && Group > 0) {
        // The others of the group under the same root, active or not, in a repeatable order.
        SceneObject& root =
            Object().GetInParents<UIRoot>() ? Object().GetInParents<UIRoot>()->Object() : Object().Root();
        for (UIToggle* other : root.GetAllInChildren<UIToggle>(true))
            if (other != this && other->Group == Group) other->Set(false);
    }
    // Keeps the details of the running event but names this toggle as sender, so `Current` is
    // right even when another toggle's click switched it off.
    UIEvent event = UIEvent::Current();
    event.Control = this;
    const UIEventScope scope(event);
    OnChange.Fire();
}

void UIToggle::Clicked() {
    if (Value && Group > 0 && !CanBeNone) return;
    Set(!Value);
}

void UIToggle::ShowValue() {
    if (UIWidget* mark = Checkmark.Get()) mark->Alpha = Value ? 1.f : 0.f;
}

}  // namespace bly
