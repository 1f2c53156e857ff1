#include "platform/input/SimulatedTilt.h"

#include "platform/core/Math.h"

namespace bly {

void SimulatedTilt::Update(float seconds, int direction) {
    if (_held) {
        _value = Clamp(*_held, -1, 1);  // Keys take over from where the held tilt left off.
        return;
    }
    const float target = Clamp(static_cast<float>(direction), -1, 1);
    // Leaning toward the other side passes level at the quicker rate.
    const bool returning = target == 0 || target * _value < 0;
    _value = MoveTowards(_value, target, (returning ? ReturnRate : LeanRate) * seconds);
}

}  // namespace bly
