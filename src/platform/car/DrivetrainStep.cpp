#include <algorithm>
#include <cmath>

#include "platform/car/Drivetrain.h"
#include "platform/car/FuelTank.h"
#include "platform/core/Math.h"

// The drivetrain's part of the physics step; the car controller calls it around and inside its sub-steps.

namespace bly {
namespace {

constexpr float RpmPerRadPerSecond = 60 / (2 * Pi);
constexpr float IdleGovernorGain = .002f;  // throttle per rpm below idle
constexpr float LimiterBand = 100;         // rpm over which the limiter closes the throttle
constexpr float ClutchTorqueOfPeak = 1.6f;
constexpr float SettleAfterChange = .6f;
constexpr float CreepSpeed = 2;

}  // namespace

void Drivetrain::BeginStep(float dt, float speed, float forwardSpeed, float throttle, float clutchPedal) {
    burnClutch = false;
    _speed = std::abs(speed);
    _forwardSpeed = forwardSpeed;
    _demand = Clamp01(throttle);
    _clutchPedal = Clamp01(clutchPedal);
    _shiftLeft = std::max(0.f, _shiftLeft - dt);
    _sinceShift += dt;
    const FuelTank* tank = Tank();
    const bool wasRunning = _running;
    _running = !tank || tank->CurrentFuel() > 0;
    // Fuel again after the tank ran dry, or an engine dragged to a standstill through the clutch (a reverse gear
    // taken while rolling forwards): the starter turns the stopped engine over to idle, as at the start.
    if (_running && (!wasRunning || _omega <= 0)) _omega = std::max(_omega, MinRpm / RpmPerRadPerSecond);
}

void Drivetrain::StepEngine(float h) {
    _rpm = _omega * RpmPerRadPerSecond;
    float throttle = IsChangingGear() ? 0 : _demand;
    throttle = std::max(throttle, Clamp01(_idleThrottle + (MinRpm - _rpm) * IdleGovernorGain));
    throttle *= Clamp01((MaxRpm - _rpm) / LimiterBand + .5f);
    if (!_running) throttle = 0;
    const float drive = TorqueAt(_rpm);
    const float torque = throttle * drive - (1 - throttle) * FrictionAt(_rpm);
    _omega = std::max(0.f, _omega + torque * h / std::max(EngineInertia, .01f));
    _stepWork += std::max(torque, 0.f) * _omega * h;
    _throttle = throttle;
    _load = Lerp(_load, Clamp01(IsChangingGear() ? 0 : _demand), h * 8);
    _rpm = _omega * RpmPerRadPerSecond;
}

float Drivetrain::AutoClutch(float rpm) const {
    return Clamp01((rpm - MinRpm) / std::max(ClutchEngageRange, 1.f));
}

float Drivetrain::StepClutch(float h, float wheelSideOmega, float wheelSideInertia) {
    if (OverallRatio() == 0 || IsChangingGear() || wheelSideInertia <= 0) {
        _clutch = 0;
        return 0;
    }
    _clutch =
        std::max(AutoClutch(_rpm), AutoClutch(std::abs(wheelSideOmega) * RpmPerRadPerSecond)) * (1 - _clutchPedal);
    if (_clutch <= 0) return 0;
    const float inertia = std::max(EngineInertia, .01f);
    const float slip = _omega - wheelSideOmega;
    const float system = 1 / (1 / inertia + 1 / wheelSideInertia);
    const float capacity = (ClutchMaxTorque > 0 ? ClutchMaxTorque : ClutchTorqueOfPeak * _peakTorque) * _clutch * h;
    float impulse = slip * system;
    if (std::abs(impulse) > capacity) {
        impulse = std::copysign(capacity, impulse);
        _stepSlipWork += capacity * std::abs(slip);
    }
    _omega = std::max(0.f, _omega - impulse / inertia);
    _rpm = _omega * RpmPerRadPerSecond;
    _stepClutchImpulse += impulse;
    return impulse;
}

void Drivetrain::EndStep(float dt, float wheelSideRpm, float referencePower) {
    if (FuelTank* tank = Tank(); tank && _running) {
        // Litres a second at the reference speed, scaled by the power burnt against what holding that speed takes.
        const float idle = IdleFuelPower * 1000;
        const float perSecond = FuelTimeScale * _fuelConsumption / 1e5f * (FuelReferenceSpeed / 3.6f);
        tank->Draw(perSecond * (idle * dt + _stepWork) / std::max(idle + referencePower, 1.f));
    }
    _clutchHeat = std::max(0.f, _clutchHeat + _stepSlipWork / 1000 - ClutchCooling * dt);
    burnClutch = _stepSlipWork > 0 && _clutchHeat > ClutchBurnHeat;
    _wheelTorque = dt > 0 ? _stepClutchImpulse / dt * OverallRatio() * Efficiency : 0;
    _stepWork = 0;
    _stepSlipWork = 0;
    _stepClutchImpulse = 0;
    Automate(wheelSideRpm);
}

void Drivetrain::Automate(float wheelSideRpm) {
    if (!Automatic || IsChangingGear() || _gear < _firstGear || _sinceShift < ShiftTime + SettleAfterChange) return;
    if (_speed < CreepSpeed) {
        if (_gear != _firstGear) Shift(_firstGear);
        return;
    }
    if (_gear < TopGear() && wheelSideRpm > ShiftUpRpm) {
        Shift(_gear + 1);
        return;
    }
    if (_gear > _firstGear) {
        const float lower = wheelSideRpm * GearRatios[_gear - 1] / GearRatios[_gear];
        const float down = Lerp(MinRpm + 400, std::max(MinRpm + 400, ShiftUpRpm * .6f), _demand);
        if (wheelSideRpm < down && lower < ShiftUpRpm - 400) Shift(_gear - 1);
    }
}

}  // namespace bly
