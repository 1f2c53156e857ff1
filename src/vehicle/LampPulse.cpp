/*
 * Runs the blink as a two-phase machine: a call waits out the hold, moves the value, or, if it
 * already stands at the end, flips the phase and starts the next hold.
 */
#include "vehicle/LampPulse.h"

#include <algorithm>

namespace bly {

PulseStep LampPulse::Advance(double now, float dt) {
    if (now < _phaseTime) return PulseStep::Holding;
    if (_onPhase) {
        if (_value < _start + 1) {
            // The clamp lands exactly on the top, so the next call reports `Top`.
            _value = std::min(_value + Rate * dt, _start + 1);
            return PulseStep::Rising;
        }
        _onPhase = false;
        _phaseTime = now + HoldSeconds;
        return PulseStep::Top;
    }
    if (_value > _start) {
        _value = std::max(_value - Rate * dt, _start);
        return PulseStep::Falling;
    }
    _onPhase = true;
    _phaseTime = now + HoldSeconds;
    return PulseStep::Bottom;
}

}  // namespace bly
