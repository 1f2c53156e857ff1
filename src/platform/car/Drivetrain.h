#pragma once

#include <span>
#include <vector>

#include "platform/car/TorqueCurveData.h"
#include "platform/scene/Component.h"

namespace bly {

class FuelTank;

/// Engine, clutch and gearbox. The engine follows a torque table; an automatic clutch takes up the drive as the engine
/// revs and lets go near idle; the gearbox changes gear in `ShiftTime` with the clutch out, by itself when `Automatic`.
///
/// Gear indices follow the ratio array, laid out [reverse..., 0 (neutral), first, second, ...]. The car controller runs
/// the physics: this class holds the state and the rules, and its `Step` parts are called inside the controller's
/// sub-steps.
class Drivetrain final : public Component {
public:
    // Authored.
    /// The engine's torque table, rpm ascending; empty when the game sets the curve from its catalogue.
    std::vector<TorqueCurveData> TorqueCurve{{1000, 180}, {2500, 250}, {4000, 265}, {5500, 210}};
    std::vector<float> GearRatios{-3.6f, 0, 3.8f, 2.2f, 1.4f, 1, .8f};
    float FinalDrive = 3.9f;
    float ShiftTime = .5f;    ///< s with the clutch out for a change between forward gears.
    bool Automatic = true;    ///< Changes between forward gears by itself.
    bool AutoReverse = true;  ///< The car controller chooses reverse from the pedals at rest.
    bool ManualShifter = false;
    float EngineInertia = .25f;     ///< kg·m² of crank and flywheel.
    float FrictionTorque = 45;      ///< N·m the engine drags with at its maximum speed, closed throttle.
    float ClutchMaxTorque = 0;      ///< N·m; 0 takes 1.6 times the table's peak.
    float ClutchEngageRange = 900;  ///< rpm above the minimum over which the automatic clutch takes up the drive.
    float Efficiency = .9f;         ///< Of the torque that reaches the wheels.
    /// The game's tanks empty this many times faster than a real van's, so that fuel is part of a drive.
    float FuelTimeScale = 25;
    float IdleFuelPower = 3;             ///< kW that the engine burns fuel for while idling.
    float FuelReferenceSpeed = 50;       ///< km/h at which the consumption figure holds.
    float ClutchBurnHeat = 45;           ///< kJ of slipping before the clutch burns.
    float ClutchCooling = 9;             ///< kW the clutch sheds.
    float MinRpm = 1050, MaxRpm = 5400;  ///< Idle and the rev limit; set from the table by `SetTorqueCurve`.
    float ShiftUpRpm = 5000;
    float MaxPowerRpm = 4500;
    std::vector<Ref<FuelTank>> FuelTanks;  ///< The first is the vehicle's tank; found on the object when not given.

    /// Set by the game when it refuses a gear; the sound controller plays the grind in its next step and clears it.
    /// The drivetrain sets it too when asked for a gear against the direction of travel.
    bool grindGears = false;
    /// True in a step in which the clutch burns; cleared at the start of each step.
    bool burnClutch = false;

    static void Describe(Schema& s);

    // Gears.
    int Gear() const { return _gear; }
    /// Starts a change to `gear`, which takes effect at once with the clutch out for the shift time. A change of
    /// direction while the car moves faster than 1.5 m/s the other way is refused with a grind.
    void Shift(int gear);
    /// Sets the gear at once, with no change time (at spawn).
    void SetGear(int gear);
    bool IsChangingGear() const { return _shiftLeft > 0; }
    int Neutral() const { return _neutral; }
    int FirstGear() const { return _firstGear; }
    int FirstReverse() const { return _firstReverse; }
    int TopGear() const { return static_cast<int>(GearRatios.size()) - 1; }
    /// Gearbox and final drive together; negative in reverse, 0 in neutral.
    float OverallRatio() const;

    // The engine.
    void SetTorqueCurve(std::span<const TorqueCurveData> data, bool setLimits);
    void SetGearRatios(std::span<const float> gears, float finalDrive);
    /// Derives the peak torque and power; `factor` scales the table, `setMaxPower` takes the power peak's rpm anew.
    void CalcValues(float factor, bool setMaxPower);
    /// The throttle that holds the engine at its minimum speed with no load.
    void CalcIdleThrottle();
    float IdleThrottle() const { return _idleThrottle; }
    /// N·m at full throttle, from the table (scaled by `CalcValues`).
    float TorqueAt(float rpm) const;
    float PeakTorque() const { return _peakTorque; }
    float PeakPower() const { return _peakPower; }  ///< W
    /// N·m the engine drags with at this speed, throttle closed.
    float FrictionAt(float rpm) const;

    // Fuel.
    float FuelConsumptionAtConstantSpeed() const { return _fuelConsumption; }
    /// Litres per 100 km of the game's road at `FuelReferenceSpeed`, before `FuelTimeScale`. Never negative.
    void SetFuelConsumptionAtConstantSpeed(float value);
    FuelTank* Tank() const;

    // What the last step left.
    float Rpm() const { return _rpm; }
    float Speed() const { return _speed; }                ///< m/s; a magnitude, never negative.
    float ForwardSpeed() const { return _forwardSpeed; }  ///< m/s along the car, negative backwards.
    /// The displayed speed, km/h: 1.4 times the true one.
    float FakeVeloKmh() const { return _speed * 3.6f * 1.4f; }
    float Load() const { return _load; }          ///< 0..1, of the engine's torque at this speed.
    float Throttle() const { return _throttle; }  ///< As the engine got it, after the idle and the limiter.
    float ClutchEngagement() const { return _clutch; }
    float ClutchHeat() const { return _clutchHeat; }  ///< kJ
    /// N·m that the drive gave the driven wheels together over the last step, through the clutch, the gears and the
    /// final drive; negative when it turned them backwards (in reverse, or an engine braking a car that rolls back).
    float WheelTorque() const { return _wheelTorque; }
    /// The throttle that the engine, at its present speed but no slower than idle, needs beyond what overcomes its
    /// own drag to give `wheelTorque` more N·m to the driven wheels in the present gear; above 1 when it cannot, 0
    /// in neutral.
    float ThrottleFor(float wheelTorque) const;
    bool EngineRunning() const { return _running; }

    // The physics side, for the car controller.
    /// Once a step, before the sub-steps.
    void BeginStep(float dt, float speed, float forwardSpeed, float throttle, float clutchPedal);
    /// One sub-step of the engine alone: torque from throttle and friction.
    void StepEngine(float h);
    /// The automatic clutch between the engine and the wheel side, which turns at `wheelSideOmega` (rad/s at the
    /// gearbox input) with `wheelSideInertia` (kg·m² seen there). Returns the torque impulse passed to the wheel side,
    /// N·m·s at the gearbox input.
    float StepClutch(float h, float wheelSideOmega, float wheelSideInertia);
    /// Once a step, after the sub-steps: fuel, the clutch's heat, automatic changes. `wheelSideRpm` is the gearbox
    /// input's speed from the wheels.
    void EndStep(float dt, float wheelSideRpm, float referencePower);

    void OnCreate() override;

private:
    float AutoClutch(float rpm) const;
    void Automate(float wheelSideRpm);

    int _gear = 2;
    int _neutral = 1, _firstGear = 2, _firstReverse = 0;
    float _shiftLeft = 0;
    float _sinceShift = 10;
    float _fuelConsumption = 9.5f;
    float _peakTorque = 0, _peakPower = 0;
    float _torqueFactor = 1;
    float _idleThrottle = .1f;
    float _omega = 0;  ///< rad/s of the engine.
    float _rpm = 0, _speed = 0, _forwardSpeed = 0, _load = 0, _throttle = 0, _clutch = 0;
    float _demand = 0, _clutchPedal = 0;
    float _clutchHeat = 0;
    float _stepWork = 0;           ///< J the engine gave in this step.
    float _stepSlipWork = 0;       ///< J the clutch turned into heat in this step.
    float _stepClutchImpulse = 0;  ///< N·m·s the clutch passed in this step.
    float _wheelTorque = 0;
    bool _running = true;
    std::vector<TorqueCurveData> _table;
};

}  // namespace bly
