#include "platform/scene/HookList.h"

#include <algorithm>

#include "platform/scene/Component.h"
#include "platform/scene/Guard.h"

namespace bly {
namespace {

const char* NameOf(void (Component::*hook)()) {
    if (hook == &Component::OnUpdate) return "OnUpdate";
    if (hook == &Component::OnStep) return "OnStep";
    if (hook == &Component::OnAfterFrame) return "OnAfterFrame";
    return "a per-frame hook";
}

}  // namespace

void HookList::Add(Component& component) {
    _newcomers.push_back({component.Serial(), &component});
}

void HookList::Remove(Component& component) {
    const auto newcomer = std::find_if(_newcomers.begin(), _newcomers.end(),
                                       [&](const Entry& entry) { return entry.Target == &component; });
    if (newcomer != _newcomers.end()) {
        _newcomers.erase(newcomer);
        return;
    }
    const Entry key{component.Serial(), nullptr};
    const auto found = std::lower_bound(_entries.begin(), _entries.end(), key);
    if (found != _entries.end() && found->Target == &component) {
        found->Target = nullptr;
        _hasGaps = true;
    }
}

void HookList::Run(void (Component::*hook)()) {
    Tidy();
    // Indices, not iterators: nothing joins `_entries` while it runs, but a hook may leave.
    const size_t count = _entries.size();
    for (size_t i = 0; i < count; ++i) {
        Component* target = _entries[i].Target;
        if (!target) continue;
        // Nothing is freed before the end of the frame, so `target` is good even if the hook made it leave.
        try {
            (target->*hook)();
        } catch (const std::exception& failure) {
            ReportHookFailure(*target, NameOf(hook), failure.what());
        } catch (...) {
            ReportHookFailure(*target, NameOf(hook), "an unknown exception");
        }
    }
}

void HookList::Tidy() {
    if (_hasGaps) {
        std::erase_if(_entries, [](const Entry& entry) { return !entry.Target; });
        _hasGaps = false;
    }
    if (_newcomers.empty()) return;
    // Newcomers are nearly always younger than everyone listed; one that comes back after a pause is not.
    std::sort(_newcomers.begin(), _newcomers.end());
    const size_t middle = _entries.size();
    _entries.insert(_entries.end(), _newcomers.begin(), _newcomers.end());
    _newcomers.clear();
    if (middle > 0 && _entries[middle] < _entries[middle - 1])
        std::inplace_merge(_entries.begin(), _entries.begin() + static_cast<std::ptrdiff_t>(middle), _entries.end());
}

}  // namespace bly
