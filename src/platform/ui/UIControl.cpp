/*
 * Keeps the event that handlers can ask about and ties controls to the UI system. A UIEventScope
 * swaps its event into one shared slot and puts the previous one back when it ends, while controls
 * join the system on enable and leave it on disable.
 */
#include "platform/ui/UIControl.h"

#include <sstream>

#include "platform/core/Shared.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Schema.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/UIWidget.h"

namespace bly {
namespace {

/// The event of the handler that runs now; one a game.
struct CurrentEvent {
    // Outside any scope its Control is null, so Sender gives null.
    UIEvent Event;
};

}  // namespace

const UIEvent& UIEvent::Current() {
    return Shared<CurrentEvent>().Event;
}

UIEventScope::UIEventScope(const UIEvent& event) : _outer(Shared<CurrentEvent>().Event) {
    Shared<CurrentEvent>().Event = event;
}

UIEventScope::~UIEventScope() {
    // Looked up rather than demanded: if the slot is gone, there is nothing to restore.
    if (CurrentEvent* current = SharedStore::Find<CurrentEvent>()) current->Event = _outer;
}

std::vector<std::string> UIControl::Keys() const {
    std::vector<std::string> names;
    std::istringstream words(Key);
    // Any run of blanks separates names: "Up W" gives two, an empty Key none.
    for (std::string name; words >> name;) names.push_back(name);
    return names;
}

void UIControl::Describe(Schema& s) {
    s.Field("Key", &UIControl::Key).Field("Area", &UIControl::Area);
}

void UIControl::OnEnable() {
    Shared<UISystem>().Join(*this);
}

void UIControl::OnDisable() {
    if (UISystem* system = SharedStore::Find<UISystem>()) system->Leave(*this);
}

UIWidget* UIControl::TouchArea() const {
    if (UIWidget* area = Area.Get()) return area;
    return Get<UIWidget>();
}

}  // namespace bly
