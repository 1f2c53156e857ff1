#pragma once

#include <cstdint>
#include <vector>

#include "platform/scene/System.h"

namespace bly {

/// The running game's systems, in their order: `Shared<SystemList>()`. A system may come or go while they run.
class SystemList {
public:
    void Add(System& system);
    void Remove(System& system);
    /// Calls one point of the frame on each system. An exception is logged and the next system goes on.
    void Run(void (System::*point)(), const char* name);

private:
    struct Entry {
        System* Target;
        uint64_t Joined;
    };

    std::vector<Entry> _systems;
    std::vector<System*> _running;
    uint64_t _joined = 0;
};

}  // namespace bly
