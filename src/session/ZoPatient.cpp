/*
 * Runs the accident sites and hospitals of a world cell and turns the player's vehicle crossing
 * their trigger zones into calls on the session's mission. A site records its parts' poses on
 * creation. When its map record is read, it sets the looks and asks the mission whether it is
 * wanted, and an accepted site is then put back into its recorded state. The trigger relays look
 * up their site or hospital among their parents, switch its marker and show or hide the mission's
 * buttons. The site the player stands in is one reference shared by all sites, set on entry and
 * cleared on exit.
 */
#include <nlohmann/json.hpp>

#include "session/ZoPatient.h"

#include "data/RuTools.h"
#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Schema.h"
#include "session/ZoGameManager.h"
#include "session/ui/OverlayManager.h"

namespace bly {

namespace {

Ref<ZoPatient>& CurrentSite() {
    static Ref<ZoPatient> site;
    return site;
}

bool IsPlayer(const Collider& other) {
    return other.Object().Tag == PlayerTriggerTag;
}

// Switches the components below the marker, not the marker object, so the active state that Reset
// gives the marker stays untouched.
void ShowMarker(SceneObject* marker, bool show) {
    if (!marker) return;
    for (ParticleSystem* particles : marker->GetAllInChildren<ParticleSystem>(true)) particles->SetEnabled(show);
    for (MeshRenderer* mesh : marker->GetAllInChildren<MeshRenderer>(true)) mesh->SetEnabled(show);
}

}  // namespace

void AccidentColorData::Describe(Schema& s) {
    s.Field("VehicleMaterials", &AccidentColorData::VehicleMaterials)
        .Field("Clothes", &AccidentColorData::Clothes)
        .Field("Skins", &AccidentColorData::Skins);
}

// Callers read a null result as "leave the slot as it is". With three materials, id 2 gives the
// last, id 3 gives null and -1 draws one. The draw relies on Range leaving out its upper bound,
// since the list's size is no valid index.
std::shared_ptr<Material> AccidentColorData::Pick(const std::vector<std::shared_ptr<Material>>& list, int id) {
    if (list.empty()) return nullptr;
    if (id < 0) return list[static_cast<size_t>(Random().Range(0, static_cast<int>(list.size())))];
    return static_cast<size_t>(id) < list.size() ? list[static_cast<size_t>(id)] : nullptr;
}

// The accident site

void ZoPatient::Describe(Schema& s) {
    ZoAsset::Describe(s);
    s.Field("Number", &ZoPatient::Number)
        .Field("Name", &ZoPatient::Name)
        .Field("PatientClothes", &ZoPatient::PatientClothes)
        .Field("PatientSkin", &ZoPatient::PatientSkin)
        .Field("Category", &ZoPatient::Category)
        .Field("Patient", &ZoPatient::Patient)
        .Field("Vehicles", &ZoPatient::Vehicles)
        .Field("PatientRenderer", &ZoPatient::PatientRenderer)
        .Field("Marker", &ZoPatient::Marker)
        .Field("ColorData", &ZoPatient::ColorData);
}

ZoPatient* ZoPatient::Current() {
    return CurrentSite().Get();
}

void ZoPatient::SetCurrent(ZoPatient* site) {
    CurrentSite() = site;
}

// The walk starts at the children, so the site's own placement is not recorded and RestoreState
// moves parts within the site, never the site itself.
void ZoPatient::OnCreate() {
    if (auto* helper = Object().GetInChildren<PatientTriggerHelper>()) _trigger = &helper->Object();
    for (SceneObject* child : Object().Children()) Record(*child);
}

// Poses are local to each parent, so RestoreState may put them back in any order.
void ZoPatient::Record(SceneObject& object) {
    _state.emplace_back(Ref<SceneObject>(&object), StateRecord{object.LocalPosition(), object.LocalRotation()});
    for (SceneObject* child : object.Children()) Record(*child);
}

// Writes four elements and no vehicle paints, so a list written here draws the paints afresh when
// it is read back.
Json ZoPatient::SerializeCustom() const {
    return Json::array({Number, Name, PatientClothes, PatientSkin});
}

void ZoPatient::DeSerializeCustom(const Json* custom) {
    if (custom && custom->is_array()) {
        const Json& list = *custom;
        // Each element is tested on its own: a short list leaves the remaining fields at their
        // present values.
        if (!list.empty()) Number = RuTools::ToInt(list[0]);
        if (list.size() > 1) Name = list[1].is_string() ? list[1].get<std::string>() : std::string();
        if (list.size() > 2) PatientClothes = RuTools::ToInt(list[2]);
        if (list.size() > 3) PatientSkin = RuTools::ToInt(list[3]);
        // The fifth element holds one paint index per vehicle. If its length differs from the
        // vehicle count, the indices cannot be matched to cars and all paints are drawn at random.
        // With three vehicles, [2, -1, 0] gives the third paint, a random one and the first.
        if (list.size() < 5 || !list[4].is_array() || list[4].size() != Vehicles.size()) {
            CreateVehicleColorData();
        } else {
            for (size_t i = 0; i < Vehicles.size(); ++i) {
                const int k = RuTools::ToInt(list[4][i]);
                // The size is cast to int so that a negative index compares as negative and
                // reaches Pick as "random". Compared unsigned, -1 would count as huge and the
                // vehicle would be skipped.
                if (!Vehicles[i] || k >= static_cast<int>(ColorData.VehicleMaterials.size())) continue;
                if (auto material = AccidentColorData::Pick(ColorData.VehicleMaterials, k)) {
                    if (Vehicles[i]->Materials.size() < 2) Vehicles[i]->Materials.resize(2);
                    Vehicles[i]->Materials[1] = material;
                }
            }
        }
    } else {
        CreateVehicleColorData();
    }
    SetPatientMaterials();
    bool enablePickup = true;
    ZoGameManager* session = ZoGameManager::Instance();
    // Without a session the site counts as not accepted. The pick-up flag goes through the mission
    // first, because Reset then uses it for the patient, the trigger and the marker.
    _visible = session && session->Mission().OnPatientAssetLoaded(*this, enablePickup);
    if (_visible) Reset(enablePickup);
}

// A request to show a site the mission did not accept is passed on as a request to hide it.
void ZoPatient::Show(bool visible) {
    ZoAsset::Show(visible && _visible);
}

bool ZoPatient::IsShownAndEnabled() const {
    return Object().IsActive() && IsEnabled() && _visible;
}

void ZoPatient::EnableTrigger(bool enabled) {
    if (_trigger) _trigger->SetActive(enabled);
}

void ZoPatient::HidePatient() {
    if (Patient) Patient->SetActive(false);
}

// Poses come back first, then patient, trigger and marker are switched together, so a site without
// a pick-up shows its vehicles but neither patient nor marker.
void ZoPatient::Reset(bool showpickup) {
    RestoreState();
    if (Patient) Patient->SetActive(showpickup);
    EnableTrigger(showpickup);
    if (Marker) Marker->SetActive(showpickup);
    // Activating the marker object is not enough: a player who entered the zone earlier has
    // switched off its particle and mesh components one by one.
    ShowParticle(showpickup);
}

void ZoPatient::RestoreState() {
    for (auto& [object, state] : _state) {
        // A recorded part may be gone by now; the others are still restored.
        if (!object) continue;
        object->SetLocalPosition(state.pos);
        object->SetLocalRotation(state.rot);
    }
}

void ZoPatient::ShowParticle(bool show) {
    ShowMarker(Marker.Get(), show);
}

void ZoPatient::CreateVehicleColorData() {
    // Leaving early on an empty list keeps the vehicles' present paint; otherwise Pick's null
    // would overwrite slot 1.
    if (ColorData.VehicleMaterials.empty()) return;
    for (const Ref<MeshRenderer>& vehicle : Vehicles) {
        if (!vehicle) continue;
        if (vehicle->Materials.size() < 2) vehicle->Materials.resize(2);
        // Each vehicle draws for itself, so two of them may get the same paint.
        vehicle->Materials[1] = AccidentColorData::Pick(ColorData.VehicleMaterials, -1);
    }
}

// An index past the end of its list leaves that slot unchanged. A random choice is not written
// back to PatientSkin or PatientClothes, so another call may dress the patient differently.
void ZoPatient::SetPatientMaterials() {
    if (!PatientRenderer) return;
    auto& materials = PatientRenderer->Materials;
    if (materials.size() < 2) materials.resize(2);
    if (auto skin = ColorData.GetSkin(PatientSkin)) materials[0] = skin;
    if (auto clothes = ColorData.GetClothes(PatientClothes)) materials[1] = clothes;
}

// The hospital

void ZoHospital::Describe(Schema& s) {
    ZoAsset::Describe(s);
    s.Field("Interior", &ZoHospital::Interior)
        .Field("HospitalParticle", &ZoHospital::HospitalParticle)
        .Field("DoorAnimator", &ZoHospital::DoorAnimator)
        .Field("Spawn", &ZoHospital::Spawn);
}

// Door and interior are switched together, and either may be absent without stopping the other.
void ZoHospital::OpenDoor() {
    if (DoorAnimator) DoorAnimator->SetBool("Open", true);
    if (Interior) Interior->SetActive(true);
}

void ZoHospital::CloseDoor() {
    if (DoorAnimator) DoorAnimator->SetBool("Open", false);
    if (Interior) Interior->SetActive(false);
}

void ZoHospital::ShowParticle(bool show) {
    ShowMarker(HospitalParticle.Get(), show);
}

// Trigger relays

ZoPatient* PatientTriggerHelper::Site() {
    // The lookup is done on first use and kept; if it finds nothing, the next call tries again.
    if (!_site) _site = Object().GetInParents<ZoPatient>();
    return _site.Get();
}

void PatientTriggerHelper::OnTriggerEnter(Collider& other) {
    if (!IsPlayer(other) || !Site()) return;
    // The site becomes current before the button appears, so whatever asks for Current() from then
    // on finds it.
    ZoPatient::SetCurrent(Site());
    Site()->ShowParticle(false);
    if (ZoGameManager* session = ZoGameManager::Instance()) session->Mission().ShowPatientButton(true);
}

void PatientTriggerHelper::OnTriggerExit(Collider& other) {
    if (!IsPlayer(other) || !Site()) return;
    ZoPatient::SetCurrent(nullptr);
    Site()->ShowParticle(true);
    if (ZoGameManager* session = ZoGameManager::Instance()) session->Mission().ShowPatientButton(false);
}

ZoHospital* HospitalZone::Hospital() {
    if (!_hospital) _hospital = Object().GetInParents<ZoHospital>();
    return _hospital.Get();
}

void HospitalDoorHelper::OnTriggerEnter(Collider& other) {
    if (IsPlayer(other) && Hospital()) Hospital()->OpenDoor();
}

void HospitalDoorHelper::OnTriggerExit(Collider& other) {
    if (IsPlayer(other) && Hospital()) Hospital()->CloseDoor();
}

// Hands the patient in before offering the hospital button. The mission calls do not depend on a
// hospital being found; only the marker does.
void HospitalTriggerHelper::OnTriggerEnter(Collider& other) {
    if (!IsPlayer(other)) return;
    if (ZoGameManager* session = ZoGameManager::Instance()) {
        session->Mission().OnPatientCompleted();
        session->Mission().ShowHospitalButton(true);
    }
    if (ZoHospital* hospital = Hospital()) hospital->ShowParticle(false);
    if (OverlayManager* fader = OverlayManager::Instance(); fader && fader->a) {
        fader->x = OverlayManager::ToTheatre;
        fader->b = false;
        fader->a = false;
    }
}

// Takes back the marker, the button and the overlay's target, but not the completed patient.
void HospitalTriggerHelper::OnTriggerExit(Collider& other) {
    if (!IsPlayer(other)) return;
    if (ZoHospital* hospital = Hospital()) hospital->ShowParticle(true);
    if (ZoGameManager* session = ZoGameManager::Instance()) session->Mission().ShowHospitalButton(false);
    if (OverlayManager* fader = OverlayManager::Instance()) {
        fader->x = OverlayManager::None;
        fader->b = false;
    }
}

}  // namespace bly
