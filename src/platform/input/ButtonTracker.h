#pragma once

#include <set>
#include <string>

namespace bly {

/// Named buttons that are held, went down this frame or came up this frame. A button that goes down and up within
/// one frame counts as held for that frame and comes up in the next, so no press is lost between two frames.
class ButtonTracker {
public:
    /// At the start of each frame, before the frame's events.
    void BeginFrame();
    /// A button already held is not pressed again: key repeats are no presses.
    void Press(const std::string& name);
    void Release(const std::string& name);
    void ReleaseAll();

    bool Held(const std::string& name) const { return _held.contains(name); }
    bool Pressed(const std::string& name) const { return _pressed.contains(name); }
    bool Released(const std::string& name) const { return _released.contains(name); }
    const std::set<std::string>& AllHeld() const { return _held; }

private:
    std::set<std::string> _held, _pressed, _released;
    std::set<std::string> _releaseNext;  ///< Pressed and released in the same frame.
};

}  // namespace bly
