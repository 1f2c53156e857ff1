#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/car/TorqueCurveData.h"
#include "platform/scene/Schema.h"

namespace bly {

/// An engine as the catalogue describes it. On an engine upgrade the curve is a difference curve, added to the
/// vehicle's own.
struct EngineData {
    std::string Name;
    float FuelConsumption = 0;                 ///< Litres per 100 km at constant speed, handed to the drivetrain.
    std::vector<TorqueCurveData> TorqueCurve;  ///< Ascending in rpm.

    static void Describe(Schema& s);

    /// Straight from 0 below the first point, interpolated between points, falling to 0 at 10000 rpm past the last.
    int GetTorqueAtRpm(int rpm) const;
    /// The highest power in metric horse power, and the rpm of the highest power in kilowatts.
    static void GetMaxPower(std::span<const TorqueCurveData> data, int& max, int& rpm);
    /// The largest torque and its rpm; the first wins.
    static void GetMaxTorque(std::span<const TorqueCurveData> data, int& max, int& rpm);
};

/// A gearbox: ratios laid out [reverse, 0, first, second, ...]; the single 0 marks neutral.
struct GearboxData {
    std::string Name;
    std::vector<float> Gears;
    float FinalDrive = 1;
    float ShiftTime = .7f;  ///< Seconds.

    static void Describe(Schema& s) {
        s.Field("Name", &GearboxData::Name)
            .Field("Gears", &GearboxData::Gears)
            .Field("FinalDrive", &GearboxData::FinalDrive)
            .Field("ShiftTime", &GearboxData::ShiftTime);
    }
};

}  // namespace bly
