/*
 * Keeps callbacks sorted by due time and fires those that have fallen due. `_pending` and
 * `_firing` own the states, while a `Timer` holds a weak pointer, so a handle goes inactive by
 * itself once its state is dropped. `Run` first moves the due states into `_firing`, then puts the
 * repeating ones back before their callbacks run.
 */
#include "platform/scene/Timers.h"

#include <algorithm>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"

namespace bly {

struct Timer::State {
    Lifetime Owner;
    double Due;
    float Interval;
    int Remaining;  ///< 0 repeats until cancelled.
    std::function<void()> Action;
    bool Cancelled = false;
};

bool Timer::IsActive() const {
    const auto state = _state.lock();
    return state && !state->Cancelled && state->Owner.IsAlive();
}

void Timer::Cancel() {
    if (const auto state = _state.lock()) {
        state->Cancelled = true;
        state->Action = nullptr;  // What it holds goes now; the entry itself is dropped when it falls due.
    }
}

// A negative delay or interval counts as 0, and a negative count as 0, which repeats.
Timer Timers::Start(const Tracked& owner, float firstDelay, float interval, int count, std::function<void()> action) {
    auto state =
        std::make_shared<Timer::State>(Timer::State{owner.Life(), Time().Now + std::max(firstDelay, 0.f),
                                                    std::max(interval, 0.f), std::max(count, 0), std::move(action)});
    Timer timer;
    timer._state = state;
    _pending.emplace(state->Due, std::move(state));
    return timer;
}

void Timers::CancelAll(const Tracked& owner) {
    const Lifetime life = owner.Life();
    for (auto it = _pending.begin(); it != _pending.end();) {
        if (it->second->Owner == life) {
            // The flag is for handles: if `Run` still holds this state, their weak pointers would
            // not expire yet.
            it->second->Cancelled = true;
            it = _pending.erase(it);
        } else {
            ++it;
        }
    }
}

void Timers::Run() {
    const GameTime& time = Time();
    if (time.Scale == 0) return;
    // Those due now are taken out first, so one that is re-armed or started meanwhile waits for the next frame.
    while (!_pending.empty() && _pending.begin()->first <= time.Now) {
        _firing.push_back(std::move(_pending.begin()->second));
        _pending.erase(_pending.begin());
    }
    for (size_t i = 0; i < _firing.size(); ++i) {
        const std::shared_ptr<Timer::State> state = _firing[i];
        if (state->Cancelled || !state->Owner.IsAlive()) continue;
        const bool last = state->Remaining == 1;
        if (state->Remaining > 0) --state->Remaining;
        // A repeating callback runs from a copy, since it may cancel its own timer and so clear
        // `Action` while it runs. The last call takes the original, so what it holds goes when the
        // call is over.
        std::function<void()> action = last ? std::move(state->Action) : state->Action;
        if (last) {
            state->Cancelled = true;
        } else {
            // Counted from the due time, not from now, so late frames add no drift: due at 1.0
            // with interval 0.5 and fired at 1.2, it is next due at 1.5, not 1.7.
            state->Due += state->Interval;
            _pending.emplace(state->Due, state);
        }
        try {
            action();
        } catch (const std::exception& failure) {
            Log::Error("a timer's callback: {}", failure.what());
        } catch (...) {
            Log::Error("a timer's callback: an unknown exception");
        }
    }
    _firing.clear();
}

}  // namespace bly
