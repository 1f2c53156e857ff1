#pragma once

#include <coroutine>
#include <memory>
#include <utility>

namespace bly {

enum class Wait { NextFrame, EndOfFrame };
/// Game time.
struct WaitSeconds {
    float Seconds;
};

/// The result of a resumable method, to be handed to `Component::StartRoutine`:
///
///     Routine Door::Close(float delay) {
///         co_await WaitSeconds{delay};
///         co_await Wait::EndOfFrame;
///     }
///
/// Take parameters by value, and do not make a capturing lambda a routine: neither outlives the first wait.
class [[nodiscard]] Routine {
public:
    struct promise_type {
        Wait Until = Wait::NextFrame;
        float Seconds = 0;

        Routine get_return_object() { return Routine{Handle::from_promise(*this)}; }
        std::suspend_always initial_suspend() { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { throw; }
        std::suspend_always await_transform(Wait until) {
            Until = until;
            Seconds = 0;
            return {};
        }
        std::suspend_always await_transform(WaitSeconds wait) {
            Until = Wait::NextFrame;
            Seconds = wait.Seconds;
            return {};
        }
    };

    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    ~Routine() {
        if (_handle) _handle.destroy();
    }

private:
    friend class Routines;
    using Handle = std::coroutine_handle<promise_type>;

    explicit Routine(Handle handle) : _handle(handle) {}

    Handle _handle;
};

class RoutineHandle {
public:
    bool IsRunning() const;
    void Stop();

private:
    friend class Routines;
    struct State;

    std::weak_ptr<State> _state;
};

}  // namespace bly
