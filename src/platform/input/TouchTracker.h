#pragma once

#include <set>
#include <vector>

#include "platform/input/Touch.h"

namespace bly {

/// The fingers down this frame, in the order they came down. A finger shows `Began` on its first frame and `Ended`
/// on its last; one that comes down and up within a frame still shows both, on two frames.
class TouchTracker {
public:
    /// At the start of each frame, before the frame's events.
    void BeginFrame();
    void Down(int id, const Vec2& position);
    void Move(int id, const Vec2& position);
    void Up(int id);
    void EndAll();

    const std::vector<Touch>& Touches() const { return _touches; }
    const Touch* Find(int id) const;
    /// The smallest number from 0 on that no finger down uses.
    int FreeId() const;

private:
    Touch* FindLive(int id);

    std::vector<Touch> _touches;
    std::set<int> _endNext;  ///< Came down and up in the same frame.
};

}  // namespace bly
