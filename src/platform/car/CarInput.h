#pragma once

namespace bly {

/// What a driver asks of the car in one frame, as `CarController::GetInput` fills it.
struct CarInput {
    float Throttle = 0;   ///< 0..1
    float Brake = 0;      ///< 0..1
    float Steer = 0;      ///< -1 full left .. 1 full right
    float Handbrake = 0;  ///< 0..1
    float Clutch = 0;     ///< 0 engaged .. 1 pressed, on top of the automatic clutch
    bool StartEngine = false;
    int TargetGear = 0;  ///< Index into the gear ratios: [reverse, neutral, first, ...]
};

}  // namespace bly
