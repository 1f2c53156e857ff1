#pragma once

#include "platform/core/Math.h"

namespace bly {

/// Limits an angle in degrees to [min, max], taking it round the circle first; outside the range it goes to the
/// nearer limit as the driving cameras count it.
float ClampAngle(float angle, float min, float max);

/// Whether a touch at `pixel` may start a camera drag on a screen of `size` pixels: not in the left or right fifth,
/// the top fifth, or the lowest 40 percent, where the driving controls are.
bool InCameraTouchZone(Vec2 pixel, IVec2 size);

/// Touch pixels per 180 degrees of turn: the width of the touch zone.
float CameraTouchSensitivity(IVec2 size);

}  // namespace bly
