/*
 * Interpolates torque from a curve of rpm points and finds the peaks of power and torque among the
 * points themselves. The lookup stops at the first point not below the requested rpm, so it needs
 * the curve in ascending order.
 */
#include "data/EngineData.h"

#include "platform/core/Math.h"

namespace bly {
namespace {

constexpr float RedlineRpm = 10000;      ///< Past the last point the torque falls to 0 here.
constexpr float PowerDivisor = 9548.8f;  ///< torque [N m] x rpm / this = power [kW]
constexpr float MetricHorsePowerPerKw = 1.359f;

}  // namespace

void EngineData::Describe(Schema& s) {
    s.Field("Name", &EngineData::Name)
        .Field("FuelConsumption", &EngineData::FuelConsumption)
        .Field("TorqueCurve", &EngineData::TorqueCurve);
}

// With points of 200 at 1000 rpm and 300 at 2000 rpm, 500 rpm gives 100 and 1500 rpm gives 250.
int EngineData::GetTorqueAtRpm(int rpm) const {
    const std::vector<TorqueCurveData>& p = TorqueCurve;
    if (p.empty()) return 0;
    for (size_t i = 0; i < p.size(); ++i) {
        if (p[i].rpm < rpm) continue;
        if (i == 0) {
            // A first point at 0 rpm would mean dividing by zero, so it gives its full torque.
            const float share = p[0].rpm == 0 ? 1.f : Clamp01(static_cast<float>(rpm) / p[0].rpm);
            return RoundToInt(p[0].torque * share);
        }
        const TorqueCurveData& a = p[i - 1];
        const TorqueCurveData& b = p[i];
        const float t = b.rpm == a.rpm ? 0.f : static_cast<float>(rpm - a.rpm) / static_cast<float>(b.rpm - a.rpm);
        return RoundToInt(a.torque + (b.torque - a.torque) * t);
    }
    // At 8000 rpm a fifth of the last torque is left.
    return RoundToInt(p.back().torque * Clamp01((RedlineRpm - rpm) / RedlineRpm));
}

void EngineData::GetMaxPower(std::span<const TorqueCurveData> data, int& max, int& rpm) {
    max = 0;
    rpm = 0;
    for (const TorqueCurveData& point : data) {
        const int64_t product = int64_t{point.torque} * point.rpm;
        const int power = RoundToInt(static_cast<float>(product) / PowerDivisor);
        if (power > max) {
            max = power;
            rpm = point.rpm;
        }
    }
    // Converted after the search, from whole kilowatts: 300 N m at 5000 rpm is 157 kW, which
    // becomes 213.
    max = RoundToInt(max * MetricHorsePowerPerKw);
}

void EngineData::GetMaxTorque(std::span<const TorqueCurveData> data, int& max, int& rpm) {
    max = 0;
    rpm = 0;
    for (const TorqueCurveData& point : data) {
        // Starting from 0, a curve without positive torque gives 0 for both results.
        if (point.torque > max) {
            max = point.torque;
            rpm = point.rpm;
        }
    }
}

}  // namespace bly
