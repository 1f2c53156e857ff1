#pragma once

#include "session/SessionVehicle.h"

namespace bly {

class AmbulanceVehicle;
class VehicleInputManager;

/// The session's handle on the real player vehicle: it passes every request on to the vehicle controller on the same
/// object, and the patient's to the ambulance when the vehicle is one. The session adds it at spawn.
class VehicleAdapter final : public SessionVehicle {
public:
    static void Describe(Schema&) {}

    float Velocity() const override;
    void Initialize(VehicleProperties& vp, PlayerInput* input, int cam, GearboxType gearbox) override;
    Json SerializeState() const override;
    void DeserializeState(Json& state) override;
    void SetWaypoint(TrafficWaypoint* waypoint) override;
    TrafficWaypoint* Waypoint() const override;

    float FuelLevel() const override;
    float FuelConsumed() const override;
    int TravelDistance() const override;
    float Dirt() const override;
    float TankCapacity() const override;
    void AddFuel(float litres) override;
    void SetDirt(float dirt) override;
    void ResetDistancePosition() override;
    void OnMapShift(const Vec3& shift) override;
    void SetKinematic(bool kinematic) override;
    void EnableControls(bool enabled) override;
    void EnableCamera(bool enabled) override;

    int ChangeCamera() override;
    int ActiveCamera() const override;
    bool ChangeHeadlights() override;
    int ChangeBeam() override;
    bool IsHeadlamps() const override;
    int OnWipers() override;
    bool BeaconsOn() const override;
    void SetBeacons(bool on) override;
    void SetCruiseControl(std::function<void(bool)> state) override;
    void StartRain(bool raining) override;
    void PauseRain() override;
    void ResumeRain() override;

    bool IsPatient() const override;
    void LoadPatient(Ref<AccidentSite> site, SceneObject* patientPanel, std::function<void()> loaded) override;
    void StartPatientLoading() override;
    void FinishPatientLoading() override;
    void ShowPatient(bool show) override;

    VehicleInputManager* Controller() const;

protected:
    void OnCreate() override;

private:
    AmbulanceVehicle* Ambulance() const;

    Ref<VehicleInputManager> _controller;
    Ref<SceneObject> _patientPanel;
};

}  // namespace bly
