#pragma once

#include <optional>

namespace bly {

/// Tilt for a machine without an accelerometer: holding left or right leans it toward -1 or 1, letting go brings it
/// back to 0, as a player's hands would.
class SimulatedTilt {
public:
    static constexpr float LeanRate = 2;    ///< Per second toward a held side: a full lean takes half a second.
    static constexpr float ReturnRate = 3;  ///< Per second back to level.

    /// `direction` is -1, 0 or 1.
    void Update(float seconds, int direction);
    /// Holds the tilt at `value` whatever the keys say, until cleared.
    void Hold(std::optional<float> value) { _held = value; }
    float Value() const { return _held ? *_held : _value; }

private:
    float _value = 0;
    std::optional<float> _held;
};

}  // namespace bly
