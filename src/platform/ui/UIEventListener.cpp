/*
 * Describes the listener's signals to the schema, next to the fields every control has, and
 * attaches listeners to objects on demand.
 */
#include "platform/ui/UIEventListener.h"

#include "platform/scene/SceneObject.h"
#include "platform/scene/Schema.h"

namespace bly {

void UIEventListener::Describe(Schema& s) {
    UIControl::Describe(s);
    s.Field("OnPress", &UIEventListener::OnPress)
        .Field("OnClick", &UIEventListener::OnClick)
        .Field("OnDragStart", &UIEventListener::OnDragStart)
        .Field("OnDrag", &UIEventListener::OnDrag)
        .Field("OnDragEnd", &UIEventListener::OnDragEnd)
        .Field("TakesDrags", &UIEventListener::TakesDrags);
}

UIEventListener& UIEventListener::On(SceneObject& object) {
    // Repeated calls for one object reach the same listener, so handlers from several places share
    // its signals.
    return object.GetOrAdd<UIEventListener>();
}

}  // namespace bly
