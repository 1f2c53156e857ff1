/*
 * Runs the ambulance's patient loading and its reports to the achievements. LoadPatient stores the
 * site, which alone makes IsLoading true, and GetInput then holds the vehicle. StartPatientLoading
 * sets the scene and starts a timer that clears the site and calls the stored handler;
 * FinishPatientLoading switches the scene's light and camera off. Independently, OnStep sends the
 * speed each step, and a crash, distance or fuel once the change since the stored value passes its
 * threshold.
 */
#include "vehicle/AmbulanceVehicle.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "data/AchievementManager.h"
#include "data/LocalPlayer.h"
#include "platform/anim/Animator.h"
#include "platform/car/Drivetrain.h"
#include "platform/car/FuelTank.h"
#include "platform/core/Random.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Schema.h"
#include "vehicle/DoorHinge.h"
#include "vehicle/VehicleHost.h"

namespace bly {

namespace {
constexpr float FuelReportLitres = .1f;
constexpr int DistanceReportUnits = 1000;
}  // namespace

void AmbulanceVehicle::Describe(Schema& s) {
    VehicleInputManager::Describe(s);
    s.Field("AccidentCamera", &AmbulanceVehicle::AccidentCamera)
        .Field("DoorHinges", &AmbulanceVehicle::DoorHinges)
        .Field("Patient", &AmbulanceVehicle::Patient)
        .Field("InteriorLight", &AmbulanceVehicle::InteriorLight)
        .Method("OpenDoors", &AmbulanceVehicle::OpenDoors)
        .Method("CloseDoors", &AmbulanceVehicle::CloseDoors);
}

void AmbulanceVehicle::OnCreate() {
    VehicleInputManager::OnCreate();
    SetDoorSpring(ClosedSpring);
}

void AmbulanceVehicle::LoadPatient(Ref<AccidentSite> site, std::function<void(AccidentSite*)> onCompleted) {
    _site = site;
    _onCompleted = std::move(onCompleted);
}

void AmbulanceVehicle::StartPatientLoading() {
    AccidentSite* site = _site.Get();
    // Without a site nothing starts, and the handler is not called.
    if (!site) return;
    _loading = true;
    if (AccidentCamera) AccidentCamera->SetActive(true);
    if (InteriorLight) InteriorLight->SetActive(true);
    site->HidePatient();
    ShowPatient(true);
    if (const MeshRenderer* clothes = site->PatientRenderer(); clothes && Patient)
        if (auto* figure = Patient->GetInChildren<SkinnedMeshRenderer>(true)) figure->Materials = clothes->Materials;
    OpenDoors();
    // OpenDoors has just put the doors at 109 degrees to either side; this moves their target back
    // to 0, so the weak spring swings them shut during the wait.
    CloseDoors();
    After(LoadSeconds, [this] {
        // Looked up again rather than captured, as the site may be gone after the wait; the
        // handler then gets null.
        AccidentSite* loaded = _site.Get();
        if (loaded) loaded->EnableTrigger(false);
        SetDoorSpring(ClosedSpring);
        _loading = false;
        // Cleared before the handler runs: a LoadPatient call from inside it sets _site anew, and
        // clearing afterwards would lose that patient.
        _site = nullptr;
        // The handler may load the next patient at once: take it before calling.
        auto completed = std::move(_onCompleted);
        _onCompleted = nullptr;
        if (completed) completed(loaded);
    });
}

void AmbulanceVehicle::FinishPatientLoading() {
    if (InteriorLight) InteriorLight->SetActive(false);
    if (AccidentCamera) AccidentCamera->SetActive(false);
}

void AmbulanceVehicle::ShowPatient(bool show) {
    if (!Patient) return;
    Patient->SetActive(show);
    if (!show) return;
    if (Animator* animator = Patient->GetInChildren<Animator>(true)) {
        animator->SetInt("Number", Random().Range(1, Poses + 1));
        animator->SetTrigger("Activate");
    }
}

bool AmbulanceVehicle::IsPatient() const {
    return Patient && Patient->IsActiveSelf();
}

void AmbulanceVehicle::OpenDoors() {
    for (size_t i = 0; i < DoorHinges.size(); ++i) {
        DoorHinge* door = DoorHinges[i].Get();
        if (!door) continue;
        const float angle = i == 0 ? OpenAngle : -OpenAngle;
        // Angle and spring target agree, so the spring does not pull the door away from its open
        // place.
        door->SetAngle(angle);
        door->SetSpring(SwingSpring, angle);
    }
}

void AmbulanceVehicle::CloseDoors() {
    for (const Ref<DoorHinge>& door : DoorHinges)
        if (door) door->SetSpring(SwingSpring, 0);
}

void AmbulanceVehicle::SetDoorSpring(float spring) {
    for (const Ref<DoorHinge>& door : DoorHinges)
        if (door) door->Spring = spring;
}

void AmbulanceVehicle::GetInput(CarInput& input) {
    VehicleInputManager::GetInput(input);
    if (!IsLoading()) return;
    // The handbrake holds the rear wheels only: a driven van would creep against it.
    input.Handbrake = 1;
    input.Throttle = 0;
}

void AmbulanceVehicle::Report(const char* key, int value) {
    AchievementManager::Instance().Report(key, Json(value));
}

void AmbulanceVehicle::OnStep() {
    VehicleInputManager::OnStep();
    const Drivetrain* d = GetDrivetrain();
    const float kmh = d ? d->FakeVeloKmh() : 0;
    Report("speed", RoundToInt(kmh));
    // A fall from 80 to 25 km/h in one step reports a crash of 55; a fall of exactly 50 does not
    // count.
    if (_prevSpeed - kmh > CrashDrop) {
        Report("crash", RoundToInt(_prevSpeed - kmh));
        SetDoorSpring(LooseSpring);
    }
    _prevSpeed = kmh;

    const LocalPlayer& player = LocalPlayer::Instance();
    const int distance = TravelDistance();
    const int driven = distance - _prevDistance;
    if (driven >= DistanceReportUnits) {
        // The remainder is carried over: at 2050 with 1000 stored, 1050 are driven and 2000 is
        // stored, so the next report is due at 3000. With a TotalMileage of 5400 this one sends 2
        // + 5 = 7.
        _prevDistance = distance - driven % DistanceReportUnits;
        Report("distance",
               distance / DistanceReportUnits + static_cast<int>(player.TotalMileage / DistanceReportUnits));
    }
    if (const FuelTank* tank = Tank(); tank && tank->FuelConsumed > _prevFuelConsumed + FuelReportLitres) {
        _prevFuelConsumed = tank->FuelConsumed;
        // Sent in tenths of a litre: .34 from the tank and a TotalFuelConsumed of 12.5 give 3.4 +
        // 125, rounded to 128.
        Report("fuel", RoundToInt(tank->FuelConsumed * 10 + player.TotalFuelConsumed * 10));
    }
}

}  // namespace bly
