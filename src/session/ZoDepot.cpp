/*
 * Decides from two flags, the vehicle on the garage floor and the door open, what the depot and
 * the world around it show. OnUpdate sets the first by a downward ray, OperateDoor the second, and
 * both then call UpdateVehicleState, which applies the whole result again from the flags. The door
 * trigger drives OperateDoor by counting colliders, the entrance trigger only tells the session,
 * and the grapple helper turns animation events into visible parts and sounds.
 */
#include <nlohmann/json.hpp>

#include "session/ZoDepot.h"

#include "data/GameDataProperties.h"
#include "data/ItemProperties.h"
#include "data/LocalPlayer.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Clock.h"
#include "platform/core/Shared.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Schema.h"
#include "session/DepotConfigurator.h"
#include "session/ZoGameManager.h"
#include "vehicle/VehicleDashboard.h"
#include "world/ZoCell.h"
#include "world/ZoClimate.h"
#include "world/ZoManager.h"
#include "world/ZoPlayer.h"

namespace bly {

void ZoDepot::Describe(Schema& s) {
    ZoAsset::Describe(s);
    s.Field("Door", &ZoDepot::Door)
        .Field("InternalObjects", &ZoDepot::InternalObjects)
        .Field("OutsideObjects", &ZoDepot::OutsideObjects)
        .Field("AmountDisplay", &ZoDepot::AmountDisplay)
        .Field("FundsDisplay", &ZoDepot::FundsDisplay)
        .Field("DepConf", &ZoDepot::DepConf)
        .Field("GroundLayer", &ZoDepot::GroundLayer)
        .Field("DoorAudio", &ZoDepot::DoorAudio);
    // A binding passes its argument as text: "true" or "1" opens.
    s.Method("OperateDoor", &ZoDepot::OperateDoorBinding).Method("UpdateVehicleState", &ZoDepot::UpdateVehicleState);
}

void ZoDepot::OnUpdate() {
    ZoAsset::OnUpdate();
    if (Time().Now < _time) return;
    _time = Time().Now + TestEvery;
    const ZoPlayer* player = ZoPlayer::Instance();
    if (!player) return;
    bool inside = false;
    // From above the vehicle's origin: a ray that starts inside the floor would not see it.
    const Vec3 from = player->Object().Position() + Axis::Up * RayLift;
    // Every hit is searched, not just the nearest, so a collider lying above the floor does not
    // hide it.
    for (const RaycastHit& hit : Shared<Physics>().RaycastAll(Ray{from, -Axis::Up}))
        if (hit.Collider && hit.Collider->Object().Tag == FloorTag) {
            inside = true;
            break;
        }
    // Only a change goes on: UpdateVehicleState hides or restores a whole cell and is not meant
    // for each test.
    if (inside == _vehicleInside) return;
    _vehicleInside = inside;
    UpdateVehicleState();
}

void ZoDepot::OperateDoor(bool open) {
    if (Door) Door->SetBool("Open", open);
    // The flag has to be set before UpdateVehicleState below, which reads it to choose between the
    // sealed garage and the open world.
    _doorOpen = open;
    if (DoorAudio) {
        DoorAudio->Volume = LocalPlayer::Instance().SoundFxVolume;
        DoorAudio->Play();
    }
    UpdateVehicleState();
}

// Any text other than the three accepted ones shuts the door, an empty one included.
void ZoDepot::OperateDoorBinding(const std::string& open) {
    OperateDoor(open == "true" || open == "True" || open == "1");
}

void ZoDepot::DeSerializeCustom(const Json* /*custom*/) {
    // Placed anew with its cell: a time of day saved on an earlier visit is forgotten.
    _prevClimateTime = NoSavedTime;
    UpdateVehicleState();
}

// Takes the world away around the garage: the cell itself, its four neighbours and its other
// assets. The depot is one of the cell's assets and is skipped, or the building would vanish
// around the vehicle.
void ZoDepot::HideCell() {
    ZoCell* cell = Object().GetInParents<ZoCell>();
    if (!cell) return;
    cell->SetEnabled(false);
    ZoManager* world = ZoManager::Instance();
    if (world) world->HideDirectionArrows();
    for (ZoDirection side : {ZoDirection::ZoWest, ZoDirection::ZoEast, ZoDirection::ZoNorth, ZoDirection::ZoSouth})
        if (ZoCell* neighbour = cell->Neighbour(side); neighbour && world) world->ReleaseCell(*neighbour);
    for (const Ref<ZoAsset>& asset : cell->Assets())
        if (asset && asset.Get() != this) asset->Show(false);
}

// Undoes HideCell for this cell alone. Only assets drawn at every distance are shown here; the
// others keep their state, and the released neighbours are not asked for.
void ZoDepot::RestoreCell() {
    ZoCell* cell = Object().GetInParents<ZoCell>();
    if (!cell) return;
    cell->SetEnabled(true);
    for (const Ref<ZoAsset>& asset : cell->Assets())
        if (asset && asset.Get() != this && asset->DrawDistance == ZoDrawDistance::Always) asset->Show(true);
}

// Can be called repeatedly with the same flags, since each call derives everything from them. The
// inside shows for a vehicle inside or an open door, so it is already there as the player drives
// in; the outside goes only once the vehicle is on the floor.
void ZoDepot::UpdateVehicleState() {
    const bool interior = _vehicleInside || _doorOpen;
    for (const Ref<SceneObject>& object : InternalObjects)
        if (object) object->SetActive(interior);
    for (const Ref<SceneObject>& object : OutsideObjects)
        if (object) object->SetActive(!_vehicleInside);
    // The owned extensions stand beside the building from the moment it is placed, not only after a visit inside.
    if (DepConf)
        if (GameDataProperties* catalogue = GameDataProperties::Instance()) {
            if (catalogue->DepotMods().empty()) catalogue->Initialize();
            DepConf->SetProperties(catalogue->DepotMods());
        }
    ZoClimate* climate = ZoClimate::Instance();
    // Both conditions are needed: with the door open the player can still see out, so the town
    // stays and the day runs on.
    if (_vehicleInside && !_doorOpen) {
        HideCell();
        if (climate) {
            // Only the time of the way in: a repeat of this step while the day is held would save noon itself.
            if (_prevClimateTime >= NoSavedTime - 1) _prevClimateTime = climate->TimeOfDay;
            climate->Pause();
            climate->SetTime(Noon);
        }
    } else {
        // Entering at .3 stores .3 and sets the clock to .5; opening the door sets .3 again,
        // resumes the day and puts back 1001. Later calls then find no saved time and leave the
        // clock alone.
        if (_prevClimateTime < NoSavedTime - 1 && climate) {
            climate->SetTime(_prevClimateTime);
            climate->Resume();
            _prevClimateTime = NoSavedTime;
        }
        RestoreCell();
    }
    // Follows the vehicle and not the door, so the player counts as indoors even while the door
    // stands open.
    if (climate) climate->OnEffectChanged(0, !_vehicleInside);
    if (DepConf) {
        DepConf->PlayAudio(true);
        // Outside, the audio keeps playing at volume 0 and is not stopped.
        DepConf->SetSoundVolume(_vehicleInside ? LocalPlayer::Instance().SoundFxVolume : 0);
    }
}

// The entrance and the animation events

void FireDepotTrigger::OnTriggerEnter(Collider& other) {
    if (other.Object().Tag != PlayerTriggerTag) return;
    if (ZoGameManager* session = ZoGameManager::Instance()) session->EnterDepot(true);
}

void FireDepotTrigger::OnTriggerExit(Collider& other) {
    if (other.Object().Tag != PlayerTriggerTag) return;
    if (ZoGameManager* session = ZoGameManager::Instance()) session->EnterDepot(false);
}

void DepotDoorTrigger::OnStart() {
    _depot = Object().GetInParents<ZoDepot>();
}

void DepotDoorTrigger::OnDisable() {
    // Starts the next visit from zero; a leftover count would keep the first collider from opening
    // the door.
    _count = 0;
}

void DepotDoorTrigger::OnTriggerEnter(Collider& other) {
    if (other.Object().Tag != PlayerTriggerTag) return;
    // With two tagged colliders the count goes 1, 2, 1, 0: the door opens at the first entry and
    // shuts at the last exit.
    if (_count++ == 0 && _depot) _depot->OperateDoor(true);
}

void DepotDoorTrigger::OnTriggerExit(Collider& other) {
    if (other.Object().Tag != PlayerTriggerTag || _count <= 0) return;
    if (--_count == 0 && _depot) _depot->OperateDoor(false);
}

void DepotDoorHelper::Describe(Schema& s) {
    s.Method("OnDoorOpen", &DepotDoorHelper::OnDoorOpen).Method("OnDoorClosed", &DepotDoorHelper::OnDoorClosed);
}

void DepotDoorHelper::OnStart() {
    _depot = Object().GetInParents<ZoDepot>();
}

void DepotGrappleHelper::Describe(Schema& s) {
    s.Field("GrabAudio", &DepotGrappleHelper::GrabAudio)
        .Field("MovingAudio", &DepotGrappleHelper::MovingAudio)
        .Field("LoadedGrapple", &DepotGrappleHelper::LoadedGrapple)
        .Field("EmptyGrapple", &DepotGrappleHelper::EmptyGrapple);
    s.Method("OnLoad", &DepotGrappleHelper::OnLoad)
        .Method("OnUnload", &DepotGrappleHelper::OnUnload)
        .Method("OnMove", &DepotGrappleHelper::OnMove)
        .Method("OnStop", &DepotGrappleHelper::OnStop);
}

void DepotGrappleHelper::OnStart() {
    _grapple = Object().Get<Animator>();
}

// False without an animator, so every event is then ignored.
bool DepotGrappleHelper::InState(const char* state) const {
    return _grapple && _grapple->CurrentStateName() == state;
}

namespace {

// Exactly one of the two models is active after the call when both are set, and either may be
// missing.
void Hold(const Ref<SceneObject>& loaded, const Ref<SceneObject>& empty, bool holding) {
    if (loaded) loaded->SetActive(holding);
    if (empty) empty->SetActive(!holding);
}

void Sound(const Ref<AudioSource>& source, bool play) {
    if (!source) return;
    if (play)
        source->Play();
    else
        source->Stop();
}

}  // namespace

void DepotGrappleHelper::OnLoad() {
    if (!InState("Load")) return;
    Hold(LoadedGrapple, EmptyGrapple, true);
    Sound(GrabAudio, true);
}

void DepotGrappleHelper::OnUnload() {
    if (!InState("Load")) return;
    Hold(LoadedGrapple, EmptyGrapple, false);
    Sound(GrabAudio, true);
}

// In "Return" the two events swap their parts: OnStop starts the moving sound and OnMove ends it,
// the reverse of "Load".
void DepotGrappleHelper::OnMove() {
    if (InState("Load")) Sound(MovingAudio, true);
    if (InState("Return")) Sound(MovingAudio, false);
}

void DepotGrappleHelper::OnStop() {
    if (InState("Load")) Sound(MovingAudio, false);
    if (InState("Return")) Sound(MovingAudio, true);
}

}  // namespace bly
