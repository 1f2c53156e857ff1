#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/scene/Ref.h"

namespace bly {

/// A handle on a pending callback. Dropping or replacing it does not cancel the callback.
class Timer {
public:
    bool IsActive() const;
    void Cancel();

private:
    friend class Timers;
    struct State;

    std::weak_ptr<State> _state;
};

/// Delayed and repeating callbacks in game time: `Shared<Timers>()`. Components use `After` and `Every`.
/// Timers fire in the order they fall due, each at most once a frame, and never at time scale 0.
class Timers {
public:
    /// `count` 0 repeats until cancelled.
    Timer Start(const Tracked& owner, float firstDelay, float interval, int count, std::function<void()> action);
    void CancelAll(const Tracked& owner);
    void Run();

private:
    std::multimap<double, std::shared_ptr<Timer::State>> _pending;  ///< By due time.
    std::vector<std::shared_ptr<Timer::State>> _firing;
};

}  // namespace bly
