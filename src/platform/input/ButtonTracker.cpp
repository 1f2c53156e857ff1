/*
 * Keeps three sets of names in step: _held lasts across frames, _pressed and _released live for
 * one, and _releaseNext carries a release in the frame of its press over to the next BeginFrame.
 */
#include "platform/input/ButtonTracker.h"

#include <vector>

namespace bly {

void ButtonTracker::BeginFrame() {
    _pressed.clear();
    _released.clear();
    for (const std::string& name : _releaseNext) {
        _held.erase(name);
        _released.insert(name);
    }
    _releaseNext.clear();
}

void ButtonTracker::Press(const std::string& name) {
    if (_releaseNext.erase(name)) return;  // Down, up and down again in one frame: still held.
    if (_held.insert(name).second) _pressed.insert(name);
}

void ButtonTracker::Release(const std::string& name) {
    if (!_held.contains(name)) return;
    if (_pressed.contains(name)) {
        _releaseNext.insert(name);
        return;
    }
    _held.erase(name);
    _released.insert(name);
}

void ButtonTracker::ReleaseAll() {
    // Release erases from _held, so the loop walks a copy; erasing from the set under its own loop
    // would invalidate the iterator.
    const std::vector<std::string> held(_held.begin(), _held.end());
    for (const std::string& name : held) Release(name);
}

}  // namespace bly
