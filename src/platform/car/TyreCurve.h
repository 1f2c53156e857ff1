#pragma once

#include "platform/scene/Schema.h"

namespace bly {

/// How a tyre's force grows with slip and falls away past the peak. The slip ratio and the slip angle are each measured
/// in their peak values and added as a vector, so a tyre that brakes hard has less left to give sideways.
struct TyreCurve {
    float PeakSlipRatio = .1f;  ///< Of wheel surface speed to ground speed, minus 1, at the most force.
    float PeakSlipAngle = 7;    ///< Degrees, at the most cornering force.
    float SlideFactor = .78f;   ///< Force when sliding, as a share of the peak.
    float SlideSlip = 3.5f;     ///< Combined slip, in peaks, by which the force has fallen to `SlideFactor`.

    static void Describe(Schema& s);

    /// 0 without slip, 1 at the peak (combined slip 1), `SlideFactor` far beyond.
    float Factor(float combinedSlip) const;
};

}  // namespace bly
