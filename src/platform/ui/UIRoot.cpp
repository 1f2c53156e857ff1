/*
 * Joins the UI system while enabled and converts between object space, UI units and pixels.
 */
#include "platform/ui/UIRoot.h"

#include "platform/core/Shared.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Schema.h"
#include "platform/ui/UISystem.h"

namespace bly {

void UIRoot::Describe(Schema& s) {
    s.Field("Depth", &UIRoot::Depth).Field("UseRegistry", &UIRoot::UseRegistry);
}

void UIRoot::OnEnable() {
    Shared<UISystem>().Join(*this);
}

void UIRoot::OnDisable() {
    if (UISystem* system = SharedStore::Find<UISystem>()) system->Leave(*this);
}

Vec2 UIRoot::UiPoint(const SceneObject& object, Vec3 local) const {
    const Vec3 point = Object().InverseTransformPoint(object.TransformPoint(local));
    return {point.x, point.y};
}

void UIRoot::Fit(IVec2 screen) {
    // At least one pixel each way keeps the divisions below from dividing by zero. A 1280 by 720
    // screen gives 360 pixels per unit and a half width of about 1.78.
    screen = glm::max(screen, IVec2{1, 1});
    _pixelsPerUnit = static_cast<float>(screen.y) / Height;
    _halfWidth = static_cast<float>(screen.x) / static_cast<float>(screen.y);
}

}  // namespace bly
