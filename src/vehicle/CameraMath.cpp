/*
 * Angle limiting and touch zone geometry shared by the driving cameras.
 */
#include "vehicle/CameraMath.h"

namespace bly {

float ClampAngle(float angle, float min, float max) {
    while (max < min) max += 360;
    while (angle > max) angle -= 360;
    while (angle < min) angle += 360;
    if (angle <= max) return angle;
    // The angle is above max here: with limits -30 and 50, 100 gives 50 and 300 gives -30.
    return angle - (max + min) * .5f < 180 ? max : min;
}

bool InCameraTouchZone(Vec2 pixel, IVec2 size) {
    const int fifthW = size.x / 5, fifthH = size.y / 5;
    const float bottom = static_cast<float>(RoundToInt(size.y * .4));
    return pixel.x > fifthW && pixel.x < fifthW * 4 && pixel.y > bottom && pixel.y < fifthH * 4;
}

float CameraTouchSensitivity(IVec2 size) {
    const int fifth = size.x / 5;
    return static_cast<float>(fifth * 4 - fifth);
}

}  // namespace bly
