/*
 * Puts the session's vehicle interface over the input manager that sits on the same object. Nearly
 * every call looks up the controller and passes straight on; without one, commands do nothing and
 * queries answer 0, false, null or an empty object. The patient calls go through Ambulance() and
 * so work only on an ambulance. The patient panel is the one thing kept between calls: LoadPatient
 * stores it, and StartPatientLoading and FinishPatientLoading show and hide it.
 */
#include <nlohmann/json.hpp>

#include "session/VehicleAdapter.h"

#include <cmath>

#include "platform/car/FuelTank.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"
#include "vehicle/AlarmBeacons.h"
#include "vehicle/AmbulanceVehicle.h"

namespace bly {

void VehicleAdapter::OnCreate() {
    _controller = Get<VehicleInputManager>();
}

// Falls back to a fresh lookup while the cached reference is empty, so calls made before OnCreate,
// or after the cached component is gone, can still find a controller.
VehicleInputManager* VehicleAdapter::Controller() const {
    return _controller ? _controller.Get() : Object().Get<VehicleInputManager>();
}

// Null for a vehicle of another kind as well as for a missing controller, so callers need only one
// check.
AmbulanceVehicle* VehicleAdapter::Ambulance() const {
    return dynamic_cast<AmbulanceVehicle*>(Controller());
}

float VehicleAdapter::Velocity() const {
    const VehicleInputManager* c = Controller();
    // The sign is dropped to keep the interface's promise of a speed that is never negative: -3 is
    // reported as 3.
    return c ? std::abs(c->Velocity()) : 0;
}

void VehicleAdapter::Initialize(VehicleProperties& vp, PlayerInput* input, int cam, GearboxType gearbox) {
    if (VehicleInputManager* c = Controller()) c->Initialize(vp, input, cam, gearbox);
}

Json VehicleAdapter::SerializeState() const {
    const VehicleInputManager* c = Controller();
    // An empty object instead of a null value, so the caller gets an object in either case.
    return c ? c->SerializeState() : Json::object();
}

void VehicleAdapter::DeserializeState(Json& state) {
    if (VehicleInputManager* c = Controller()) c->DeserializeState(state);
}

void VehicleAdapter::SetWaypoint(TrafficWaypoint* waypoint) {
    if (VehicleInputManager* c = Controller()) c->SetWaypoint(waypoint);
}

TrafficWaypoint* VehicleAdapter::Waypoint() const {
    const VehicleInputManager* c = Controller();
    return c ? c->Waypoint() : nullptr;
}

float VehicleAdapter::FuelLevel() const {
    const VehicleInputManager* c = Controller();
    return c ? c->GetFuelLevel() : 0;
}

float VehicleAdapter::FuelConsumed() const {
    const VehicleInputManager* c = Controller();
    return c ? c->GetFuelConsumed() : 0;
}

int VehicleAdapter::TravelDistance() const {
    const VehicleInputManager* c = Controller();
    return c ? c->TravelDistance() : 0;
}

float VehicleAdapter::Dirt() const {
    const VehicleInputManager* c = Controller();
    return c ? c->Dirt() : 0;
}

float VehicleAdapter::TankCapacity() const {
    const VehicleInputManager* c = Controller();
    // Both the controller and its tank may be absent, and either case gives a capacity of 0.
    const FuelTank* tank = c ? c->Tank() : nullptr;
    return tank ? tank->TankCapacity() : 0;
}

void VehicleAdapter::AddFuel(float litres) {
    if (VehicleInputManager* c = Controller()) c->AddFuel(litres);
}

void VehicleAdapter::SetDirt(float dirt) {
    if (VehicleInputManager* c = Controller()) c->SetDirt(dirt);
}

void VehicleAdapter::ResetDistancePosition() {
    if (VehicleInputManager* c = Controller()) c->ResetDistancePosition();
}

void VehicleAdapter::OnMapShift(const Vec3& shift) {
    if (VehicleInputManager* c = Controller()) c->OnMapShift(shift.x, shift.y, shift.z);
}

// Works on the rigid body directly, so it does not depend on a controller being there.
void VehicleAdapter::SetKinematic(bool kinematic) {
    if (auto* body = Get<Rigidbody>()) body->SetKinematic(kinematic);
}

void VehicleAdapter::EnableControls(bool enabled) {
    // A dialog over the drive: the scheme lets go of its pedals and the car rolls to a stop on its own.
    if (VehicleInputManager* c = Controller())
        if (PlayerInput* scheme = c->Scheme()) scheme->Show(enabled);
}

// Switches only the behaviour that the controller names as its camera script; the camera's object
// stays active.
void VehicleAdapter::EnableCamera(bool enabled) {
    if (VehicleInputManager* c = Controller())
        if (Component* camera = c->CameraScript()) camera->SetEnabled(enabled);
}

int VehicleAdapter::ChangeCamera() {
    VehicleInputManager* c = Controller();
    return c ? c->ChangeCamera() : 0;
}

int VehicleAdapter::ActiveCamera() const {
    const VehicleInputManager* c = Controller();
    return c ? c->GetActiveCamera() : 0;
}

bool VehicleAdapter::ChangeHeadlights() {
    VehicleInputManager* c = Controller();
    return c && c->ChangeHeadlights();
}

int VehicleAdapter::ChangeBeam() {
    VehicleInputManager* c = Controller();
    return c ? c->ChangeBeam() : 0;
}

bool VehicleAdapter::IsHeadlamps() const {
    const VehicleInputManager* c = Controller();
    return c && c->IsHeadlamps();
}

int VehicleAdapter::OnWipers() {
    VehicleInputManager* c = Controller();
    return c ? c->OnWipers() : 0;
}

bool VehicleAdapter::BeaconsOn() const {
    const VehicleInputManager* c = Controller();
    // A vehicle without beacons reports them off, which matches SetBeacons doing nothing for it.
    return c && c->Beacons() && c->Beacons()->IsActive();
}

void VehicleAdapter::SetBeacons(bool on) {
    if (VehicleInputManager* c = Controller())
        if (AlarmBeacons* beacons = c->Beacons()) beacons->Activate(on);
}

void VehicleAdapter::SetCruiseControl(std::function<void(bool)> state) {
    if (VehicleInputManager* c = Controller()) c->SetCruiseControl(std::move(state));
}

void VehicleAdapter::StartRain(bool raining) {
    if (VehicleInputManager* c = Controller()) c->StartRain(raining);
}

void VehicleAdapter::PauseRain() {
    if (VehicleInputManager* c = Controller()) c->PauseRain();
}

void VehicleAdapter::ResumeRain() {
    if (VehicleInputManager* c = Controller()) c->ResumeRain();
}

bool VehicleAdapter::IsPatient() const {
    const AmbulanceVehicle* a = Ambulance();
    return a && a->IsPatient();
}

// On a vehicle that is not an ambulance nothing starts, the panel is not stored and `loaded` does
// not run.
void VehicleAdapter::LoadPatient(Ref<AccidentSite> site, SceneObject* patientPanel, std::function<void()> loaded) {
    AmbulanceVehicle* a = Ambulance();
    if (!a) return;
    _patientPanel = patientPanel;
    // The ambulance's callback hands over a site that the session's callback has no use for, so
    // the wrapper drops it. It also allows an empty `loaded`, which would throw if called.
    a->LoadPatient(site, [loaded = std::move(loaded)](AccidentSite*) {
        if (loaded) loaded();
    });
}

// Relies on LoadPatient having stored the panel; without one, only the ambulance's own step runs.
void VehicleAdapter::StartPatientLoading() {
    if (AmbulanceVehicle* a = Ambulance()) a->StartPatientLoading();
    if (_patientPanel) _patientPanel->SetActive(true);
}

// The panel reference is kept after hiding, until the next LoadPatient replaces it.
void VehicleAdapter::FinishPatientLoading() {
    if (AmbulanceVehicle* a = Ambulance()) a->FinishPatientLoading();
    if (_patientPanel) _patientPanel->SetActive(false);
}

void VehicleAdapter::ShowPatient(bool show) {
    if (AmbulanceVehicle* a = Ambulance()) a->ShowPatient(show);
}

}  // namespace bly
