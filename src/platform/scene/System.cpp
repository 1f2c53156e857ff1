/*
 * Systems enrol themselves in the shared list when built and leave it when destroyed, and the list
 * calls one point of the frame on each in turn. The sorted entries are kept apart from `_running`,
 * the stack of calls in progress, so the first can change while the second is walked.
 */
#include "platform/scene/System.h"

#include <algorithm>
#include <exception>

#include "platform/core/Log.h"
#include "platform/core/Shared.h"
#include "platform/scene/SystemList.h"

namespace bly {

System::System(SystemOrder order) : _order(order) {
    Shared<SystemList>().Add(*this);
}

System::~System() {
    // The list may already be gone when a system is destroyed, so its absence is accepted.
    if (SystemList* list = SharedStore::Find<SystemList>()) list->Remove(*this);
}

void SystemList::Add(System& system) {
    const Entry entry{&system, _joined++};
    // By order, then by when they came.
    const auto place = std::upper_bound(_systems.begin(), _systems.end(), entry, [](const Entry& a, const Entry& b) {
        return a.Target->Order() < b.Target->Order() || (a.Target->Order() == b.Target->Order() && a.Joined < b.Joined);
    });
    _systems.insert(place, entry);
}

void SystemList::Remove(System& system) {
    std::erase_if(_systems, [&](const Entry& entry) { return entry.Target == &system; });
    // Nulled, not erased: the loops in `Run` hold indices into this vector.
    std::replace(_running.begin(), _running.end(), &system, static_cast<System*>(nullptr));
}

void SystemList::Run(void (System::*point)(), const char* name) {
    if (_systems.empty()) return;
    // A copy, so that one which comes meanwhile waits for the next point and one which goes is skipped.
    const size_t outer = _running.size();
    for (const Entry& entry : _systems) _running.push_back(entry.Target);
    // Walked by index because a nested `Run` may grow the vector and move its storage. That call
    // trims back to its own `outer`, so this one's slots stay in place.
    for (size_t i = outer; i < _running.size(); ++i) {
        System* system = _running[i];
        if (!system) continue;
        try {
            (system->*point)();
        } catch (const std::exception& failure) {
            Log::Error("a service's {}: {}", name, failure.what());
        } catch (...) {
            Log::Error("a service's {}: an unknown exception", name);
        }
    }
    _running.resize(outer);
}

}  // namespace bly
