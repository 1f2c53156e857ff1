#pragma once

#include <cstdint>
#include <vector>

namespace bly {

class Component;

/// The running components that have one per-frame hook, in creation order. It may be changed while it runs: one that
/// leaves is not called again, and a newcomer is first called on the next run.
class HookList {
public:
    void Add(Component& component);
    void Remove(Component& component);
    void Run(void (Component::*hook)());

private:
    struct Entry {
        uint64_t Serial;
        Component* Target;  ///< Null once it has left.

        bool operator<(const Entry& other) const { return Serial < other.Serial; }
    };

    void Tidy();

    std::vector<Entry> _entries;
    std::vector<Entry> _newcomers;
    bool _hasGaps = false;
};

}  // namespace bly
