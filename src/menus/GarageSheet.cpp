/*
 * Keeps a display copy of the player's vehicle on the garage stand and opens the garage's other
 * sheets. As the sheet fades in, the copy is rebuilt if the player's vehicle id has changed, and
 * the catalogue properties are then applied to it and to the LCD. The paint, wheel and accessory
 * buttons hand over the copy's input manager before they switch sheets. `_spawnedid` says which
 * vehicle was last asked for, while `_activeVehicle` holds the object and may be empty.
 */
#include "menus/GarageSheet.h"

#include "data/GameDataProperties.h"
#include "data/LocalPlayer.h"
#include "menus/CarouselSheet.h"
#include "menus/MenuSheetManager.h"
#include "menus/StatPanels.h"
#include "platform/anim/CameraPath.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Model.h"
#include "platform/render/ModelInstance.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Schema.h"
#include "platform/scene/Template.h"
#include "vehicle/VehicleInputManager.h"

namespace bly {

void GarageSheet::Describe(Schema& s) {
    RuMenuSheet::Describe(s);
    s.Field("LCD", &GarageSheet::LCD)
        .Field("VehiclesSheet", &GarageSheet::VehiclesSheet)
        .Field("LifeSupport", &GarageSheet::LifeSupport)
        .Field("Upgrades", &GarageSheet::Upgrades)
        .Field("Wheels", &GarageSheet::Wheels)
        .Field("Paints", &GarageSheet::Paints)
        .Field("Accessories", &GarageSheet::Accessories)
        .Field("VehicleSpawnLocation", &GarageSheet::VehicleSpawnLocation)
        .Field("ToWheelsAnim", &GarageSheet::ToWheelsAnim)
        .Field("ToAccessoriesAnim", &GarageSheet::ToAccessoriesAnim)
        .Field("ToLifeSupportAnim", &GarageSheet::ToLifeSupportAnim)
        .Method("OnVehicles", &GarageSheet::OnVehicles)
        .Method("OnPaints", &GarageSheet::OnPaints)
        .Method("OnWheels", &GarageSheet::OnWheels)
        .Method("OnAccessories", &GarageSheet::OnAccessories)
        .Method("OnUpgrades", &GarageSheet::OnUpgrades)
        .Method("OnLifeSupport", &GarageSheet::OnLifeSupport);
}

// Looked up afresh on each call because a respawn replaces the object. Null when the stand is
// empty or shows the model alone, so callers have to check.
VehicleInputManager* GarageSheet::VIM() const {
    return _activeVehicle ? _activeVehicle->Get<VehicleInputManager>() : nullptr;
}

void GarageSheet::SpawnVehicle(int id) {
    // Asking for the vehicle already shown costs nothing: with 3 on the stand, a second request
    // for 3 keeps the same object.
    if (id == _spawnedid) return;
    Destroy(_activeVehicle.Get());
    _activeVehicle = nullptr;
    // Recorded before the lookup, so an id the catalogue lacks leaves the stand empty and is not
    // looked up again on the next call.
    _spawnedid = id;
    GameDataProperties* data = _data ? _data.Get() : GameDataProperties::Instance();
    VehicleProperties* vp = data ? data->GetVehicle(id) : nullptr;
    if (!vp) return;
    const Vec3 position = VehicleSpawnLocation ? VehicleSpawnLocation->Position() : Vec3{0};
    const Quat rotation = VehicleSpawnLocation ? VehicleSpawnLocation->Rotation() : Quat{};
    SceneObject* parent = VehicleSpawnLocation ? VehicleSpawnLocation.Get() : nullptr;
    SceneObject* instance = nullptr;
    try {
        // Made inactive so that the pose and the two settings below are in place before the object
        // starts to run.
        SceneObject& made = InstantiateInactive(LoadTemplate(vp->Prefab), parent);
        made.SetPose(position, rotation);
        // The copy on the stand never drives: its controller stays off and its body does not fall.
        if (auto* vim = made.Get<VehicleInputManager>()) vim->SetEnabled(false);
        if (auto* body = made.Get<Rigidbody>()) body->SetKinematic(true);
        made.SetActive(true);
        instance = &made;
    } catch (const std::exception& error) {
        // Without its driving template the stand still shows the vehicle's model.
        Log::Debug("Garage: {}; showing the model alone", error.what());
        // For id 3 this makes an object "Vehicle3" that shows the model "ambulance_3".
        SceneObject& made = CreateObject("Vehicle" + std::to_string(id), parent);
        made.SetActive(false);
        made.SetPose(position, rotation);
        made.Add<ModelInstance>().Source = LoadAsset<Model>("ambulance_" + std::to_string(id));
        made.SetActive(true);
        // The hubs belong to the model, so they are searched for once it is in place. A hub the
        // model lacks gets no wheel.
        for (const char* hub : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"})
            if (SceneObject* at = made.FindDeep(hub)) {
                SceneObject& wheel = CreateObject("Wheel", at);
                wheel.SetActive(false);
                // A left wheel is the wheel model turned about the vertical, so that its face looks out.
                if (hub[5] == 'L') wheel.SetLocalEulerAngles({0, 180, 0});
                wheel.Add<ModelInstance>().Source = LoadAsset<Model>("wheel_0");
                wheel.SetActive(true);
            }
        instance = &made;
    }
    // Has to be set before `SetProperties` and `VIM` below, which both work through this
    // reference.
    _activeVehicle = instance;
    if (auto* vim = instance->Get<VehicleInputManager>()) {
        for (const auto& obj : vim->ExteriorObjects)
            if (obj) obj->SetActive(false);
        for (const auto& obj : vim->InteriorObjects)
            if (obj) obj->SetActive(false);
    }
    SetProperties(vp);
    if (auto* vim = VIM())
        if (auto* body = instance->Get<Rigidbody>()) vim->SetSuspensionProperties(body->Mass(), .9f, 1.1f);
}

void GarageSheet::SetProperties(VehicleProperties* vp) {
    // Without a vehicle or properties the LCD keeps what it showed. A model without an input
    // manager still updates the LCD.
    if (!_activeVehicle || !vp) return;
    VehicleInputManager* vim = VIM();
    if (vim) vim->SetProperties(*vp);
    if (LCD) LCD->SetVehicle(vp, &vp->GetGears());
}

// Applies the catalogue entry of the vehicle on the stand, found by `_spawnedid`, without
// rebuilding the object.
void GarageSheet::ResetProperties() {
    GameDataProperties* data = _data ? _data.Get() : GameDataProperties::Instance();
    if (data) SetProperties(data->GetVehicle(_spawnedid));
}

void GarageSheet::OnFadeInStarted() {
    RuMenuSheet::OnFadeInStarted();
    if (!_local) return;
    // Spawning comes first because the reset reads the id it records. The reset is still needed
    // when the id is unchanged, since the spawn then returns before applying any properties.
    SpawnVehicle(_local->VehicleID);
    ResetProperties();
}

void GarageSheet::WashVehicle() {
    GameDataProperties* data = _data ? _data.Get() : GameDataProperties::Instance();
    if (VehicleProperties* vp = data ? data->GetVehicle(_spawnedid) : nullptr) vp->SetDirt(1);
    if (auto* vim = VIM()) vim->SetDirt(1);
}

void GarageSheet::OnVehicles() {
    if (_manager) _manager->ActivateSheet(VehiclesSheet, false, ItemSheetTime);
}

void GarageSheet::OnUpgrades() {
    if (_manager) _manager->ActivateSheet(Upgrades, false, ItemSheetTime);
}

void GarageSheet::OnPaints() {
    if (!_manager || !Paints) return;
    // Handed over on each opening, as the manager from an earlier visit may have gone with a
    // replaced vehicle.
    Paints->SetVIM(VIM());
    _manager->ActivateSheet(Paints, false, PaintSheetTime);
}

void GarageSheet::OnWheels() {
    if (!Wheels) return;
    Wheels->SetVIM(VIM());
    // The switch is given the flight's own duration, or 0 when no camera path is set.
    SwitchWithFlight(Wheels, ToWheelsAnim, false, ToWheelsAnim ? ToWheelsAnim->Duration() : 0);
}

void GarageSheet::OnAccessories() {
    if (!Accessories) return;
    Accessories->SetVIM(VIM());
    SwitchWithFlight(Accessories, ToAccessoriesAnim, false, ToAccessoriesAnim ? ToAccessoriesAnim->Duration() : 0);
}

void GarageSheet::OnLifeSupport() {
    SwitchWithFlight(LifeSupport, ToLifeSupportAnim, false, ToLifeSupportAnim ? ToLifeSupportAnim->Duration() : 0);
}

// Lets go of the reference only; the vehicle object is not destroyed here.
void GarageSheet::OnDestroy() {
    _activeVehicle = nullptr;
}

}  // namespace bly
