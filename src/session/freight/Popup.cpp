/*
 * Draws a drop-down list in one immediate-mode pass: it reads the event of the pass, updates the
 * caller's open flag and then draws whatever that flag now calls for. Nothing is kept between
 * passes, so the caller has to hand back the same `show` and `selected` each time.
 */
#include "session/freight/Popup.h"

#include <functional>
#include <string_view>

namespace bly::Popup {

bool List(const Rect& rect, bool& show, int& selected, const std::vector<std::string>& entries, ImmediateUI& ui) {
    const int id = ui.ControlId(std::hash<std::string_view>{}("PopupList"));
    bool done = false;
    const Vec2 mouse = ui.MousePosition();
    const bool inside = rect.Contains(mouse);
    switch (ui.Event()) {
        case ImmediateUI::EventType::MouseDown:
            if (inside) {
                ui.SetHotControl(id);
                show = true;
            }
            break;
        case ImmediateUI::EventType::MouseUp:
            if (show) done = true;
            break;
        default:
            break;
    }
    if (selected >= 0 && static_cast<size_t>(selected) < entries.size()) ui.Label(rect, entries[selected]);
    if (show) {
        // Below the rectangle: the UI's y grows upward.
        const float height = (rect.Height + EntryPadding) * static_cast<float>(entries.size());
        // With a rectangle 30 high and four entries the list is (30 + 20) * 4 = 200 high, and its
        // upper edge touches the rectangle.
        const Rect list{rect.X, rect.Y - height, rect.Width, height};
        ui.Box(list);
        selected = ui.SelectionGrid(list, selected, entries, 1);
    }
    // Dropped only after the grid has run, so the pass that brings the release can still pick an
    // entry.
    if (done) show = false;
    return done;
}

}  // namespace bly::Popup
