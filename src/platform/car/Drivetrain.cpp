/*
 * Holds the engine's torque curve and the gearbox, and answers how much torque, drag and throttle
 * go with a given engine speed. OnCreate turns the configured data into working values: rpm
 * limits, neutral's position, peak figures and idle throttle. Shift and SetGear then move _gear,
 * through which OverallRatio feeds ThrottleFor. TorqueAt depends on both the table and
 * _torqueFactor, so results derived from it must be worked out after those are set.
 */
#include "platform/car/Drivetrain.h"

#include <algorithm>
#include <cmath>

#include "platform/car/FuelTank.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/scene/SceneObject.h"

namespace bly {
namespace {

// About 9.55, so 955 rpm is roughly 100 rad/s.
constexpr float RpmPerRadPerSecond = 60 / (2 * Pi);
constexpr float ReversalGrindSpeed = 1.5f;  // m/s against the asked gear's direction
constexpr float ChangeFromRestShare = .4f;  // of the shift time, into or out of neutral and reverse

}  // namespace

void Drivetrain::Describe(Schema& s) {
    Component::Describe(s);
    s.Field("TorqueCurve", &Drivetrain::TorqueCurve)
        .Field("GearRatios", &Drivetrain::GearRatios)
        .Field("FinalDrive", &Drivetrain::FinalDrive)
        .Field("ShiftTime", &Drivetrain::ShiftTime)
        .Field("Automatic", &Drivetrain::Automatic)
        .Field("AutoReverse", &Drivetrain::AutoReverse)
        .Field("ManualShifter", &Drivetrain::ManualShifter)
        .Field("EngineInertia", &Drivetrain::EngineInertia)
        .Field("FrictionTorque", &Drivetrain::FrictionTorque)
        .Field("ClutchMaxTorque", &Drivetrain::ClutchMaxTorque)
        .Field("ClutchEngageRange", &Drivetrain::ClutchEngageRange)
        .Field("Efficiency", &Drivetrain::Efficiency)
        .Field("FuelTimeScale", &Drivetrain::FuelTimeScale)
        .Field("IdleFuelPower", &Drivetrain::IdleFuelPower)
        .Field("FuelReferenceSpeed", &Drivetrain::FuelReferenceSpeed)
        .Field("ClutchBurnHeat", &Drivetrain::ClutchBurnHeat)
        .Field("ClutchCooling", &Drivetrain::ClutchCooling)
        .Field("fuelConsumptionAtConstantSpeed", &Drivetrain::_fuelConsumption)
        .Field("FuelTanks", &Drivetrain::FuelTanks);
}

void Drivetrain::OnCreate() {
    // This comes first because it sets MinRpm and MaxRpm, which the idle throttle, friction and
    // starting speed use. An empty curve leaves the limits as configured.
    if (!TorqueCurve.empty()) SetTorqueCurve(TorqueCurve, true);
    // A temporary copy is passed because SetGearRatios assigns into GearRatios, and a vector must
    // not be assigned from a range of its own elements.
    SetGearRatios(std::vector<float>(GearRatios), FinalDrive);
    // The field is registered directly with the schema, so passing it through its own setter
    // applies the NaN and negative checks to loaded data.
    SetFuelConsumptionAtConstantSpeed(_fuelConsumption);
    CalcValues(1, true);
    CalcIdleThrottle();
    // Tanks named in data take precedence; the child objects are searched only when the list is
    // empty.
    if (FuelTanks.empty())
        for (FuelTank* tank : Object().GetAllInChildren<FuelTank>(true)) FuelTanks.emplace_back(tank);
    _gear = _firstGear;
    _omega = MinRpm / RpmPerRadPerSecond;
    _rpm = MinRpm;
}

// Gears

float Drivetrain::OverallRatio() const {
    // Neutral's ratio of 0 and an index outside the list both give 0, which ThrottleFor treats as
    // no drive.
    return _gear >= 0 && _gear < static_cast<int>(GearRatios.size()) ? GearRatios[_gear] * FinalDrive : 0;
}

void Drivetrain::Shift(int gear) {
    // The inner max keeps the upper bound from falling below 0, as std::clamp requires ordered
    // bounds.
    gear = std::clamp(gear, 0, std::max(TopGear(), 0));
    if (gear == _gear) return;
    // A reverse gear is refused while rolling forward above 1.5 m/s, and a forward gear while
    // rolling back faster than that. The current gear stays and only the flag is raised, which
    // CarSound consumes. Both gear tests are strict, so neutral can be chosen at any speed.
    if ((gear < _neutral && _forwardSpeed > ReversalGrindSpeed) ||
        (gear > _neutral && _forwardSpeed < -ReversalGrindSpeed)) {
        grindGears = true;
        return;
    }
    const bool betweenForward = gear >= _firstGear && _gear >= _firstGear;
    // With a ShiftTime of .5 s, second to third takes .5 s, while neutral to first takes .2 s.
    _shiftLeft = betweenForward ? ShiftTime : ShiftTime * ChangeFromRestShare;
    _gear = gear;
    _sinceShift = 0;
}

void Drivetrain::SetGear(int gear) {
    // Unlike Shift, this takes effect at once: no grind test, and any shift in progress is
    // cancelled.
    _gear = std::clamp(gear, 0, std::max(TopGear(), 0));
    _shiftLeft = 0;
}

void Drivetrain::SetGearRatios(std::span<const float> gears, float finalDrive) {
    GearRatios.assign(gears.begin(), gears.end());
    FinalDrive = finalDrive;
    bool found = false;
    // Ratios of {-3, 0, 3.2, 1.9} give neutral 1, first gear 2 and first reverse 0, so reverse
    // gears must stand before the 0 and forward gears after it. With several zeros the last one
    // wins; with none, the three indices keep their earlier values.
    for (size_t i = 0; i < GearRatios.size(); ++i)
        if (GearRatios[i] == 0) {
            found = true;
            _neutral = static_cast<int>(i);
            _firstGear = _neutral + 1;
            _firstReverse = _neutral - 1;
        }
    if (!found) Log::Error("{}: the neutral gear (a ratio of 0) is missing and is mandatory", Object().Path());
    // The new list may be shorter, so the current gear is pulled back into range.
    _gear = std::clamp(_gear, 0, std::max(TopGear(), 0));
}

// Engine

void Drivetrain::SetTorqueCurve(std::span<const TorqueCurveData> data, bool setLimits) {
    _table.assign(data.begin(), data.end());
    if (_table.empty()) return;
    int64_t best = 0;
    int peakRpm = _table.front().rpm;
    for (const TorqueCurveData& point : _table) {
        // Rpm times torque is proportional to power, which is enough to find the peak; 64 bits
        // keep the product from overflowing.
        const int64_t product = static_cast<int64_t>(point.rpm) * point.torque;
        if (product > best) {
            best = product;
            peakRpm = point.rpm;
        }
    }
    if (setLimits) {
        // The limits sit just inside the table. For a curve from 600 to 6000 rpm peaking at 5800,
        // MinRpm is 650 and MaxRpm 5900; the shift point of 6000 would lie past the limit, so it
        // becomes 5500.
        MaxRpm = static_cast<float>(_table.back().rpm - 100);
        MinRpm = static_cast<float>(_table.front().rpm + 50);
        ShiftUpRpm = static_cast<float>(peakRpm + 200);
        if (ShiftUpRpm >= MaxRpm) ShiftUpRpm = MaxRpm - 400;
    }
    MaxPowerRpm = static_cast<float>(peakRpm);
}

float Drivetrain::TorqueAt(float rpm) const {
    if (_table.empty()) return 0;
    // The garage's rule: a straight line from 0 below the table, linear within it, falling to 0 at 10000 rpm past it.
    float torque;
    // Finds the first point at or above rpm, so the table must be sorted by rising rpm.
    const auto above = std::find_if(_table.begin(), _table.end(), [&](const auto& p) { return p.rpm >= rpm; });
    if (above == _table.begin()) {
        torque = static_cast<float>(above->torque) * Clamp01(rpm / static_cast<float>(std::max(above->rpm, 1)));
    } else if (above == _table.end()) {
        torque = static_cast<float>(_table.back().torque) * Clamp01((10000 - rpm) / 10000);
    } else {
        const auto& low = *(above - 1);
        // The lower point is strictly below rpm and the upper one is not, so the divisor is above
        // 0. Between 200 at 1000 rpm and 300 at 2000 rpm, 1500 rpm gives 250.
        const float t = (rpm - static_cast<float>(low.rpm)) / static_cast<float>(above->rpm - low.rpm);
        torque = static_cast<float>(low.torque) + static_cast<float>(above->torque - low.torque) * t;
    }
    return torque * _torqueFactor;
}

float Drivetrain::FrictionAt(float rpm) const {
    // Drag is 35% of FrictionTorque at standstill and all of it at MaxRpm, rising in a straight
    // line: for 40, that is 14, then 27 halfway, then 40.
    return FrictionTorque * (.35f + .65f * std::max(rpm, 0.f) / std::max(MaxRpm, 1.f));
}

void Drivetrain::CalcValues(float factor, bool setMaxPower) {
    // The factor is stored as well as used here, so it also scales each later TorqueAt; an idle
    // throttle worked out before a change of factor does not follow it.
    _torqueFactor = factor;
    _peakTorque = 0;
    _peakPower = 0;
    for (const TorqueCurveData& point : _table) {
        _peakTorque = std::max(_peakTorque, static_cast<float>(point.torque) * factor);
        const float power =
            static_cast<float>(point.torque) * factor * static_cast<float>(point.rpm) / RpmPerRadPerSecond;
        if (power > _peakPower) {
            _peakPower = power;
            if (setMaxPower) MaxPowerRpm = static_cast<float>(point.rpm);
        }
    }
}

float Drivetrain::ThrottleFor(float wheelTorque) const {
    // The absolute value lets reverse ratios, which are negative, yield a positive share of
    // throttle.
    const float ratio = std::abs(OverallRatio()) * Efficiency;
    if (ratio <= 0) return 0;
    const float rpm = std::max(_rpm, MinRpm);
    // The engine gives throttle × drive − (1 − throttle) × drag: each share of throttle gives drive + drag more.
    const float range = TorqueAt(rpm) + FrictionAt(rpm);
    // The result is the throttle needed on top of the share that balances drag. When the engine
    // has no range to give, 2 lies beyond full throttle, so the demand reads as out of reach.
    return range > 0 ? wheelTorque / ratio / range : 2;
}

void Drivetrain::CalcIdleThrottle() {
    const float drive = TorqueAt(MinRpm), drag = FrictionAt(MinRpm);
    // This is the point where drive and drag cancel: with 100 and 20 it is 20 / 120 ≈ .17, and .17
    // × 100 equals .83 × 20.
    _idleThrottle = drive + drag > 0 ? drag / (drive + drag) : 0;
}

// Fuel

void Drivetrain::SetFuelConsumptionAtConstantSpeed(float value) {
    // NaN needs its own test because std::max would return it when it is the first argument.
    _fuelConsumption = std::isnan(value) ? 0 : std::max(value, 0.f);
}

FuelTank* Drivetrain::Tank() const {
    return FuelTanks.empty() ? nullptr : FuelTanks.front().Get();
}

}  // namespace bly
