#pragma once

#include "platform/core/Math.h"
#include "platform/scene/EnumNames.h"

namespace bly {

enum class TouchPhase { Began, Moved, Stationary, Ended };

inline EnumNames<TouchPhase> NamesOf(TouchPhase) {
    return {{"Began", TouchPhase::Began},
            {"Moved", TouchPhase::Moved},
            {"Stationary", TouchPhase::Stationary},
            {"Ended", TouchPhase::Ended}};
}

/// One finger on the screen this frame.
struct Touch {
    static constexpr int MouseId = -1;  ///< The mouse's left button is a finger of its own.

    int Id = 0;     ///< Stays the same while the finger is down; a free number is used again after.
    Vec2 Position;  ///< Pixels from the bottom left of the window.
    Vec2 Delta;     ///< Pixels moved since the last frame.
    TouchPhase Phase = TouchPhase::Began;
};

}  // namespace bly
