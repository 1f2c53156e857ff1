#include "platform/input/TouchTracker.h"

#include <algorithm>

namespace bly {

void TouchTracker::BeginFrame() {
    std::erase_if(_touches, [](const Touch& touch) { return touch.Phase == TouchPhase::Ended; });
    for (Touch& touch : _touches) {
        touch.Delta = {};
        touch.Phase = _endNext.contains(touch.Id) ? TouchPhase::Ended : TouchPhase::Stationary;
    }
    _endNext.clear();
}

Touch* TouchTracker::FindLive(int id) {
    for (Touch& touch : _touches)
        if (touch.Id == id && touch.Phase != TouchPhase::Ended) return &touch;
    return nullptr;
}

const Touch* TouchTracker::Find(int id) const {
    for (const Touch& touch : _touches)
        if (touch.Id == id) return &touch;
    return nullptr;
}

void TouchTracker::Down(int id, const Vec2& position) {
    if (FindLive(id)) return Move(id, position);  // A second down without an up: the finger never left.
    // A finger that ended this frame and comes down again is a new touch from the next frame's point of view; its
    // end must still be seen, so the old entry goes only at the next frame.
    std::erase_if(_touches, [&](const Touch& touch) { return touch.Id == id && touch.Phase == TouchPhase::Ended; });
    _touches.push_back({id, position, {}, TouchPhase::Began});
}

void TouchTracker::Move(int id, const Vec2& position) {
    Touch* touch = FindLive(id);
    if (!touch || _endNext.contains(id)) return;
    touch->Delta += position - touch->Position;
    touch->Position = position;
    if (touch->Phase == TouchPhase::Stationary) touch->Phase = TouchPhase::Moved;
}

void TouchTracker::Up(int id) {
    Touch* touch = FindLive(id);
    if (!touch) return;
    if (touch->Phase == TouchPhase::Began) {
        _endNext.insert(id);
    } else {
        touch->Phase = TouchPhase::Ended;
    }
}

void TouchTracker::EndAll() {
    for (Touch& touch : _touches)
        if (touch.Phase != TouchPhase::Ended) Up(touch.Id);
}

int TouchTracker::FreeId() const {
    int id = 0;
    while (std::any_of(_touches.begin(), _touches.end(), [&](const Touch& touch) { return touch.Id == id; })) ++id;
    return id;
}

}  // namespace bly
