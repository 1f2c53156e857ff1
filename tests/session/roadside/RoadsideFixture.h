#pragma once

#include <string>

#include "session/SessionVehicle.h"
#include "session/ZoGameManager.h"
#include "support/GameTest.h"

namespace bly {

class APIManager;
class GameMenuHelper;
class RuNotification;

/// The player's vehicle as the session sees it, with its fuel, dirt and speed in the test's hands.
class StandInVehicle : public SessionVehicle {
public:
    float Speed = 0, Fuel = 10, Capacity = 60, DirtLevel = 0.3f;
    int Distance = 0;
    int DistanceResets = 0;
    bool Kinematic = false, Camera = true;

    static void Describe(Schema&) {}
    float Velocity() const override { return Speed; }
    void Initialize(VehicleProperties&, PlayerInput*, int, GearboxType) override {}
    Json SerializeState() const override;
    void DeserializeState(Json&) override {}
    void SetWaypoint(TrafficWaypoint*) override {}
    TrafficWaypoint* Waypoint() const override { return nullptr; }
    float FuelLevel() const override { return Fuel; }
    float FuelConsumed() const override { return 0; }
    int TravelDistance() const override { return Distance; }
    float Dirt() const override { return DirtLevel; }
    float TankCapacity() const override { return Capacity; }
    void AddFuel(float litres) override { Fuel = std::min(Capacity, Fuel + litres); }
    void SetDirt(float dirt) override { DirtLevel = dirt; }
    void ResetDistancePosition() override { ++DistanceResets; }
    void OnMapShift(const Vec3&) override {}
    void SetKinematic(bool kinematic) override { Kinematic = kinematic; }
    void EnableControls(bool) override {}
    void EnableCamera(bool enabled) override { Camera = enabled; }
    int ChangeCamera() override { return 0; }
    int ActiveCamera() const override { return 0; }
    bool ChangeHeadlights() override { return false; }
    int ChangeBeam() override { return 0; }
    bool IsHeadlamps() const override { return false; }
    bool BeaconsOn() const override { return false; }
    void SetBeacons(bool) override {}
    void SetCruiseControl(std::function<void(bool)>) override {}
    bool IsPatient() const override { return false; }
    void LoadPatient(Ref<AccidentSite>, SceneObject*, std::function<void()>) override {}
    void StartPatientLoading() override {}
    void FinishPatientLoading() override {}
    void ShowPatient(bool) override {}
};

/// A driving session that drives the stand-in.
class StandInSession : public ZoGameManager {
public:
    static void Describe(Schema& s) { ZoGameManager::Describe(s); }
    void Adopt(SceneObject& vehicle) { _localVehicle = &vehicle; }
};

/// A drive without a world: the catalogue, the game server, the HUD with the roadside buttons and dialogs, toasts
/// and the session, with the stand-in vehicle at rest.
class RoadsideTest : public GameTest {
protected:
    static constexpr int StartFunds = 500;

    RoadsideTest();

    StandInSession& Session() { return *_session; }
    StandInVehicle& Vehicle() { return *_vehicle; }
    GameMenuHelper& Hud();
    APIManager& Api();
    /// The toast on screen and those waiting, joined by "|".
    std::string Toasts();
    bool Shown(const char* hudField);
    /// Both copies of the account.
    int64_t ClientFunds();
    int64_t LedgerFunds();
    /// A frame for the answers, and a few for the dialogs' fades.
    void Settle() { RunSeconds(.5f); }

private:
    StandInSession* _session = nullptr;
    StandInVehicle* _vehicle = nullptr;
};

}  // namespace bly
