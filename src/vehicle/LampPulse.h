#pragma once

namespace bly {

/// What one call of `LampPulse::Advance` did.
enum class PulseStep {
    Holding,  ///< Waiting at the top or the bottom.
    Rising,   ///< Moved up; write the new value.
    Top,      ///< Arrived at the top: the hold there begins.
    Falling,  ///< Moved down; write the new value.
    Bottom,   ///< Arrived at the bottom: the hold there begins.
};

/// The blink that every lamp of the vehicle shares: up from the start value to the start value + 1, hold, back down,
/// hold, again. The value never leaves the start value .. start + 1. The owner writes the value wherever the lamp shows
/// it.
class LampPulse {
public:
    static constexpr float DefaultRate = 5;  ///< Intensity per second: a ramp takes 0.2 s.
    static constexpr float HoldSeconds = .2f;

    float Rate = DefaultRate;

    /// Start and value both become `start`; the phase is left as it is.
    void Reset(float start) { _start = _value = start; }
    /// Ends the present hold at `now`.
    void EndHold(double now) { _phaseTime = now; }
    /// One frame or step of `dt` seconds at game time `now`.
    PulseStep Advance(double now, float dt);

    float Value() const { return _value; }
    float Start() const { return _start; }
    /// Ramping up or holding at the top.
    bool OnPhase() const { return _onPhase; }

private:
    float _start = 0;
    float _value = 0;
    bool _onPhase = false;
    double _phaseTime = 0;  ///< The present hold lasts until then.
};

}  // namespace bly
