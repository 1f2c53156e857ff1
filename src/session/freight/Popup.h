#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Canvas.h"

namespace bly {

/// The least an immediate-mode UI offers a drop-down list: the event of this pass, control ids, and three ways to
/// draw. A debugging overlay provides it; the game has none.
class ImmediateUI {
public:
    enum class EventType { None, MouseDown, MouseUp, Repaint };

    virtual ~ImmediateUI() = default;
    virtual EventType Event() const = 0;
    virtual Vec2 MousePosition() const = 0;
    /// A passive control id from a hash.
    virtual int ControlId(size_t hash) = 0;
    virtual void SetHotControl(int id) = 0;
    virtual void Label(const Rect& rect, const std::string& text) = 0;
    virtual void Box(const Rect& rect) = 0;
    /// Draws the grid and answers the entry picked in this pass, or `selected`.
    virtual int SelectionGrid(const Rect& rect, int selected, const std::vector<std::string>& entries, int columns) = 0;
};

namespace Popup {

inline constexpr float EntryPadding = 20;  ///< Added to the rectangle's height for each entry of the open list.

/// A drop-down list in `rect`: a press inside opens it, the release closes it and answers true once. `show` and
/// `selected` are read and written back.
bool List(const Rect& rect, bool& show, int& selected, const std::vector<std::string>& entries, ImmediateUI& ui);

}  // namespace Popup

}  // namespace bly
