#include "platform/car/TyreCurve.h"

#include <algorithm>

namespace bly {

void TyreCurve::Describe(Schema& s) {
    s.Field("PeakSlipRatio", &TyreCurve::PeakSlipRatio)
        .Field("PeakSlipAngle", &TyreCurve::PeakSlipAngle)
        .Field("SlideFactor", &TyreCurve::SlideFactor)
        .Field("SlideSlip", &TyreCurve::SlideSlip);
}

float TyreCurve::Factor(float combinedSlip) const {
    const float x = std::abs(combinedSlip);
    // A parabola up to the peak keeps the stiffness finite at zero slip and the slope zero at the peak.
    if (x <= 1) return x * (2 - x);
    const float t = std::clamp((x - 1) / std::max(SlideSlip - 1, .01f), 0.f, 1.f);
    return 1 - (1 - SlideFactor) * t * t * (3 - 2 * t);
}

}  // namespace bly
