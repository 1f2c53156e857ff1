/*
 * Drives coroutine bodies from one wait to the next. A new routine runs at once up to its first
 * wait. After each resumption its state is filed in the next-frame list or the end-of-frame list,
 * or dropped if it is no longer live. Both passes swap their list into a shared batch and resume
 * from there. The lists own the states and the handles only watch them, so a dropped routine reads
 * as not running.
 */
#include "platform/scene/Routines.h"

#include <algorithm>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/Guard.h"
#include "platform/scene/SceneObject.h"

namespace bly {

struct RoutineHandle::State {
    Ref<Component> Owner;
    uint32_t Epoch;
    Routine Body;
    uint64_t Order;          ///< When it began.
    int64_t FiledFrame = 0;  ///< The frame in which it last waited.
    double Due = 0;          ///< Game time at which a wait in seconds is over.
    bool Stopped = false;
};

namespace {

constexpr auto ByOrder = [](const auto& a, const auto& b) { return a->Order < b->Order; };

}  // namespace

bool RoutineHandle::IsRunning() const {
    const auto state = _state.lock();
    return state && Routines::IsLive(*state);
}

void RoutineHandle::Stop() {
    if (const auto state = _state.lock()) state->Stopped = true;
}

// The epoch was copied at the start, so a change of the owner's number ends all its earlier
// routines without a search through the lists.
bool Routines::IsLive(const RoutineHandle::State& state) {
    const Component* owner = state.Owner.Get();
    return !state.Stopped && owner && owner->_routineEpoch == state.Epoch && owner->Object().IsActive() &&
           !state.Body._handle.done();
}

RoutineHandle Routines::Start(Component& owner, Routine routine) {
    if (!owner.Object().IsActive()) {
        Log::Error("{} ({}): a routine cannot start on an inactive object", owner.Object().Path(), owner.Type().Name());
        return {};
    }
    auto state = std::make_shared<RoutineHandle::State>(
        RoutineHandle::State{&owner, owner._routineEpoch, std::move(routine), _started++});
    RoutineHandle handle;
    handle._state = state;
    Resume(state);
    return handle;
}

void Routines::Resume(const StatePtr& state) {
    Component& owner = *state->Owner;
    const auto body = state->Body._handle;
    Guard(owner, "a routine", [&] { body.resume(); });
    // An exception leaves the routine at its final point, so `done` covers that too.
    if (!IsLive(*state)) return;
    const Routine::promise_type& wait = body.promise();
    state->FiledFrame = Time().FrameCount;
    if (wait.Until == Wait::EndOfFrame) {
        _endOfFrame.push_back(state);
    } else {
        state->Due = Time().Now + wait.Seconds;
        _waiting.push_back(state);
    }
}

void Routines::RunFrame() {
    if (_waiting.empty()) return;
    // Waits filed during the loop land in the emptied `_waiting`, so the vector being walked never
    // grows.
    _batch.swap(_waiting);
    const GameTime& time = Time();
    for (const StatePtr& state : _batch) {
        if (!IsLive(*state)) continue;
        // A routine filed in frame 7 stays put while FrameCount is 7, even after a wait of 0
        // seconds; from frame 8 on, `Due` alone decides.
        if (state->FiledFrame >= time.FrameCount || time.Now < state->Due) {
            _waiting.push_back(state);
            continue;
        }
        Resume(state);
    }
    _batch.clear();
    // Those begun meanwhile came in between; the order they began in must hold next time too.
    if (!std::is_sorted(_waiting.begin(), _waiting.end(), ByOrder))
        std::sort(_waiting.begin(), _waiting.end(), ByOrder);
}

void Routines::RunEndOfFrame() {
    if (_endOfFrame.empty()) return;
    _batch.swap(_endOfFrame);
    // Waits are filed in the order they were reached, so a routine begun third may stand before
    // the first.
    std::sort(_batch.begin(), _batch.end(), ByOrder);
    for (const StatePtr& state : _batch)
        if (IsLive(*state)) Resume(state);
    _batch.clear();
}

}  // namespace bly
