#pragma once

#include <functional>

#include "data/GameEnums.h"
#include "platform/core/Json.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "vehicle/VehicleHost.h"

namespace bly {

class PlayerInput;
class SceneObject;
class TrafficWaypoint;
struct VehicleProperties;

/// What the driving session does with the player's vehicle, on the vehicle's object. The session reaches the vehicle
/// only through this, so that a drive runs the same with the real ambulance and with a test's stand-in.
class SessionVehicle : public Component {
public:
    /// Drivetrain speed, m/s, never negative.
    virtual float Velocity() const = 0;
    /// What the speedometer shows: m/s x 3.6 x 1.4.
    float DisplayedSpeed() const { return Velocity() * 3.6f * 1.4f; }

    virtual void Initialize(VehicleProperties& vp, PlayerInput* input, int cam, GearboxType gearbox) = 0;
    virtual Json SerializeState() const = 0;
    virtual void DeserializeState(Json& state) = 0;
    virtual void SetWaypoint(TrafficWaypoint* waypoint) = 0;
    virtual TrafficWaypoint* Waypoint() const = 0;

    // Fuel, distance, dirt.
    virtual float FuelLevel() const = 0;
    virtual float FuelConsumed() const = 0;
    /// Distance units since spawn: a cell counts 1000.
    virtual int TravelDistance() const = 0;
    virtual float Dirt() const = 0;
    /// Litres the first fuel tank holds; 0 for a vehicle without one.
    virtual float TankCapacity() const { return 0; }
    /// Litres into the tank, which stops at its capacity.
    virtual void AddFuel(float /*litres*/) {}
    /// 1 is clean; repaints the vehicle.
    virtual void SetDirt(float /*dirt*/) {}
    virtual void ResetDistancePosition() = 0;
    virtual void OnMapShift(const Vec3& shift) = 0;
    /// Freezes the body when the player leaves.
    virtual void SetKinematic(bool kinematic) = 0;
    /// The driver's controls and the camera behaviour that follows the vehicle.
    virtual void EnableControls(bool enabled) = 0;
    virtual void EnableCamera(bool enabled) = 0;

    // HUD switches. Each answers the new state.
    virtual int ChangeCamera() = 0;
    virtual int ActiveCamera() const = 0;
    virtual bool ChangeHeadlights() = 0;
    virtual int ChangeBeam() = 0;
    virtual bool IsHeadlamps() const = 0;
    /// 0 off, 1 slow, 2 fast.
    virtual int OnWipers() { return 0; }
    virtual bool BeaconsOn() const = 0;
    virtual void SetBeacons(bool on) = 0;
    virtual void SetCruiseControl(std::function<void(bool)> state) = 0;
    virtual void StartRain(bool /*raining*/) {}
    virtual void PauseRain() {}
    virtual void ResumeRain() {}

    // The ambulance's patient.
    /// The stretcher patient shows: a patient is on board.
    virtual bool IsPatient() const = 0;
    /// Begins loading from the site; `loaded` runs when the patient lies on the stretcher.
    virtual void LoadPatient(Ref<AccidentSite> site, SceneObject* patientPanel, std::function<void()> loaded) = 0;
    /// With the screen black: doors open, the stretcher goes out.
    virtual void StartPatientLoading() = 0;
    /// With the screen black again: doors shut.
    virtual void FinishPatientLoading() = 0;
    virtual void ShowPatient(bool show) = 0;
};

}  // namespace bly
