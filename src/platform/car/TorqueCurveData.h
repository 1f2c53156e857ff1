#pragma once

#include "platform/scene/Schema.h"

namespace bly {

/// One point of an engine's torque curve.
struct TorqueCurveData {
    int rpm = 0;     ///< Engine speed, revolutions per minute.
    int torque = 0;  ///< Newton metres at that speed.

    static void Describe(Schema& s) { s.Field("rpm", &TorqueCurveData::rpm).Field("torque", &TorqueCurveData::torque); }
};

}  // namespace bly
