/*
 * Opens the help dialog behind a fade and turns the answers to free payments into help for the
 * vehicle. The dialog's pay button and the help video's callback meet in OnHelpPay, while the fuel
 * video has its own callback; both routes send through SendFreePay and come back through
 * RewardFreePay, which is handed the reward to give. The class holds nothing but the session, so
 * the fuel watch and the funds it works with are the session's own.
 */
#include <nlohmann/json.hpp>

#include "session/RoadsideHelp.h"

#include <unordered_set>
#include <vector>

#include "data/APIManager.h"
#include "data/APIResponse.h"
#include "data/LocalPlayer.h"
#include "data/Profile.h"
#include "data/RuTools.h"
#include "data/VehicleProperties.h"
#include "platform/core/Log.h"
#include "platform/core/Shared.h"
#include "platform/host/HostActivity.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIHelper.h"
#include "session/RoadsideServices.h"
#include "session/SessionVehicle.h"
#include "session/ZoGameManager.h"
#include "session/ui/GameMenuHelper.h"
#include "session/ui/PayUI.h"
#include "traffic/TrafficSystem.h"
#include "traffic/TrafficWaypoint.h"
#include "world/ZoCell.h"
#include "world/ZoManager.h"
#include "world/ZoPlayer.h"

namespace bly {

void RoadsideHelp::BindButtons() {
    GameMenuHelper* hud = _session.Hud();
    if (hud && hud->HelpButton) hud->HelpButton->OnClick.Connect(_session, [this] { OnHelp(); });
}

// Both tests are needed: a vehicle on its roof still has road below it, and an upright one that
// fell off the world has none. At a tilt of 45° the dot product is about 0.71 and passes; at 75°
// it is about 0.26 and fails.
bool RoadsideHelp::VehicleStands() const {
    const SessionVehicle* vehicle = _session.Vehicle();
    if (!vehicle) return false;
    const SceneObject& object = vehicle->Object();
    return Dot(object.Up(), Axis::Up) >= UprightCos &&
           Shared<Physics>().Raycast(Ray{object.Position(), -Axis::Up}, GroundedProbe, GroundMask);
}

void RoadsideHelp::OnHelp() {
    Log::Debug("AD");
    _session.CallHost("ShowAD");
    _session.Roadside().Cycle([this] {
        if (GameMenuHelper* hud = _session.Hud(); hud && hud->QuitConfirm) {
            Shared<UIHelper>().RemoveAll(*hud->QuitConfirm);
            hud->QuitConfirm->SetActive(false);
        }
        SessionVehicle* vehicle = _session.Vehicle();
        // Only ground is asked for here, not an upright vehicle as in VehicleStands, so one lying
        // on its side over the road counts as grounded. Without ground an empty state is stored in
        // place of the fall.
        const bool grounded = vehicle && Shared<Physics>().Raycast(Ray{vehicle->Object().Position(), -Axis::Up},
                                                                   GroundedProbe, GroundMask);
        _session.UpdateWorldOrigin();
        if (VehicleProperties* entry = _session.ActiveVehicle())
            entry->SetState(grounded && vehicle ? vehicle->SerializeState() : Json::object());
        GameMenuHelper* hud = _session.Hud();
        HelpUI* dialog = hud && hud->Help ? hud->Help->Get<HelpUI>() : nullptr;
        if (!dialog) return;
        ZoGameManager& s = _session;
        dialog->Show(0, grounded, WhileAlive(s, [this] { OnHelpPay(); }), WhileAlive(s, [this] { OnHelpAd(); }),
                     WhileAlive(s, [this] { OnHelpCancel(); }));
    });
}

void RoadsideHelp::OnHelpAd() {
    _session.EnableVehicleCamera(true);
}

void RoadsideHelp::OnHelpCancel() {
    _session.EnableVehicleCamera(true);
}

void RoadsideHelp::SendFreePay(void (RoadsideHelp::*answer)(APIResponse&)) {
    LocalPlayer& local = _session.Local();
    // The price travels through AdValue: the request body copies the 0 while it is built, so the
    // later change to 100 does not reach it. Left at 0, the value would make the next toll and car
    // wash free, as both work out their amount from it.
    local.AdValue = FreeAdValue;
    if (APIManager* api = _session.Api())
        api->SendRequest("/pay/",
                         {{"id", local.ActiveProfile().ID()}, {"token", local.Token}, {"amount", local.AdValue}},
                         _session, [this, answer](APIResponse& response) { (this->*answer)(response); });
    local.AdValue = RestoredAdValue;
}

void RoadsideHelp::OnHelpPay() {
    _session.EnableVehicleCamera(true);
    SendFreePay(&RoadsideHelp::OnHelpPayCompleted);
}

void RoadsideHelp::RewardFreePay(APIResponse& response, std::function<void(SessionVehicle&)> reward) {
    RoadsideServices& roadside = _session.Roadside();
    if (roadside.Failed(response)) return;
    roadside.TakeToken(response);
    // The steps below can run after this method has returned, so they capture the number and not
    // the answer.
    const int64_t funds = RuTools::GetDictLong("funds", response.Dict());
    roadside.Cycle(
        [this, reward = std::move(reward)] {
            // The reward must come first: the one from OnHelpPayCompleted reads CheckFuel to learn
            // whether the tank ran dry, and a watch armed before it would send even a vehicle that
            // stands fine back to a lane.
            if (SessionVehicle* vehicle = _session.Vehicle()) reward(*vehicle);
            _session.SetCheckFuel(true);
            _session.OnQuit_No();
        },
        [this, funds] { _session.UpdateFunds(static_cast<int>(funds - _session.Local().Funds())); });
}

void RoadsideHelp::OnHelpPayCompleted(APIResponse& response) {
    RewardFreePay(response, [this](SessionVehicle& vehicle) {
        // A dry tank where the vehicle stands fine needs only fuel; on its roof, wedged or fallen, it needs the road
        // as well.
        if (_session.CheckFuel() || !VehicleStands()) HelpResetVehicle();
        vehicle.AddFuel(HelpFuel);
    });
}

TrafficWaypoint* RoadsideHelp::SkipNoTruckSpawn(TrafficWaypoint* node) {
    std::unordered_set<const TrafficWaypoint*> seen;
    while (node && node->Object().Tag == NoTruckSpawnTag) {
        seen.insert(node);
        TrafficWaypoint* next = node->Destinations.empty() ? nullptr : node->Destinations.front().Get();
        // With tagged nodes A and B that lead to each other, a start at A moves on to B, finds A
        // in the set and stops. The result can therefore still carry the tag, and it is null only
        // for a null start.
        if (!next || seen.contains(next)) break;
        node = next;
    }
    return node;
}

// The places are tried in order: the first lane entry in the direction of the active cell entry,
// then the first entry with a waypoint at all, then the world's spawn point. Without a player or a
// cell the list stays empty and only the spawn point is left.
void RoadsideHelp::HelpResetVehicle() {
    if (TrafficSystem* traffic = TrafficSystem::Instance(); traffic && traffic->IsEnabled()) traffic->Clear();
    ZoPlayer* player = ZoPlayer::Instance();
    ZoCell* cell = player ? player->Cell() : nullptr;
    std::vector<ZoRoadData> entries;
    if (cell) cell->GetAllTrafficEntries(entries);
    TrafficWaypoint* node = nullptr;
    for (const ZoRoadData& entry : entries)
        if (entry.waypoint && entry.direction == _session.ActiveCellEntry()) {
            node = entry.waypoint;
            break;
        }
    if (!node)
        for (const ZoRoadData& entry : entries)
            if (entry.waypoint) {
                node = entry.waypoint;
                break;
            }
    node = SkipNoTruckSpawn(node);
    if (node) {
        ResetVehiclePosition(node->Object());
        return;
    }
    // No cell under the vehicle (it fell off the world): the way the drive began.
    if (ZoManager* world = _session.World(); world && world->SpawnPoint()) ResetVehiclePosition(*world->SpawnPoint());
}

void RoadsideHelp::ResetVehiclePosition(const SceneObject& location) {
    SessionVehicle* vehicle = _session.Vehicle();
    if (!vehicle) return;
    SceneObject& object = vehicle->Object();
    Vec3 at = location.Position();
    RaycastHit hit;
    // The ray starts at the node itself. With the node at height 12 and road 0.5 m below it, the
    // vehicle arrives at 12.3; if no road is found, it takes the node's own height without the
    // lift.
    if (Shared<Physics>().Raycast(Ray{at, -Axis::Up}, hit, ResetProbe, GroundMask))
        at = hit.Point + Axis::Up * ResetLift;
    // The marker the vehicle is moved to, as the spawn does.
    SceneObject& marker = CreateObject("helpspawnpoint");
    marker.SetPosition(at);
    marker.SetRotation(location.Rotation());
    object.SetRotation(marker.Rotation());
    object.SetPosition(marker.Position());
    Shared<Scene>().DestroyNow(marker);
    // Upright and at rest, and the jump is no distance driven.
    if (Rigidbody* body = object.Get<Rigidbody>()) {
        // Speed from a fall or a roll would otherwise carry on at the new place.
        body->SetVelocity(Vec3{0});
        body->SetAngularVelocity(Vec3{0});
    }
    vehicle->ResetDistancePosition();
    // A jump as after a shift of the map: the chase camera takes its place behind the vehicle at once.
    vehicle->OnMapShift(Vec3{0});
}

// The rewarded videos

void RoadsideHelp::OnBtnHelpClick() {
    Log::Debug("Video");
    _session.CallHost("HelpVideo");
}

void RoadsideHelp::HelpVideo_CallBack() {
    OnHelpPay();
}

void RoadsideHelp::OnBtnVideoFuelClick() {
    Log::Debug("FuelVideo");
    _session.CallHost("FuelVideo");
}

void RoadsideHelp::FuelVideo_CallBack() {
    _session.EnableVehicleCamera(true);
    SendFreePay(&RoadsideHelp::OnVideoFuel);
}

// Adds a whole tank's capacity whatever the level is, and leaves the vehicle where it stands.
void RoadsideHelp::OnVideoFuel(APIResponse& response) {
    RewardFreePay(response, [](SessionVehicle& vehicle) { vehicle.AddFuel(vehicle.TankCapacity()); });
}

void RoadsideHelp::OnHelpAdCompleted(APIResponse& response) {
    if (!response.IsResponseSuccess()) {
        _session.HandleResponseError(response);
        return;
    }
    _session.Roadside().TakeToken(response);
    _session.Roadside().Cycle([this] {
        if (_session.CheckFuel()) {
            HelpResetVehicle();
        } else {
            _session.UpdateWorldOrigin();
            _session.SetCheckFuel(true);
        }
        if (SessionVehicle* vehicle = _session.Vehicle()) vehicle->AddFuel(HelpFuel);
        _session.OnQuit_No();
    });
}

}  // namespace bly
