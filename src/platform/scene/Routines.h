#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/scene/Routine.h"

namespace bly {

class Component;

/// Runs the resumable routines of components: `Shared<Routines>()`. Components use `StartRoutine`.
/// A routine resumes at the earliest in the frame after it waited, and only while its owner lives, has not stopped
/// its routines and its object stays active.
class Routines {
public:
    RoutineHandle Start(Component& owner, Routine routine);
    /// After the per-frame hooks and timers: those whose wait for the next frame, or for game seconds, is over.
    void RunFrame();
    /// Those waiting for the end of the frame, in the order they began.
    void RunEndOfFrame();
    size_t Count() const { return _waiting.size() + _endOfFrame.size(); }

    static bool IsLive(const RoutineHandle::State& state);

private:
    using StatePtr = std::shared_ptr<RoutineHandle::State>;

    void Resume(const StatePtr& state);

    std::vector<StatePtr> _waiting;
    std::vector<StatePtr> _endOfFrame;
    std::vector<StatePtr> _batch;  ///< Kept to save allocating each frame.
    uint64_t _started = 0;
};

}  // namespace bly
