/*
 * Takes an emergency from its choice to its reward: it picks a patient, sets the route and the
 * countdown, loads the patient at the site, leads back to the hospital, reports the delivery to
 * the server and shows the pay with the next patient. `_emergency` is the patient at hand and is
 * empty while a delivery request is out. `_canunload` marks that a hand-in is due, and `Tick`
 * carries it out once the vehicle stands. Steps that run later, through the fader or a window, are
 * wrapped in `WhileAlive` with the session, since they use this object and the session.
 */
#include "session/PatientMission.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "data/APIManager.h"
#include "data/AchievementManager.h"
#include "data/GameDataProperties.h"
#include "data/LocalPlayer.h"
#include "data/PatientObjectData.h"
#include "data/RuTools.h"
#include "data/ServedPatients.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "session/SessionVehicle.h"
#include "session/ZoGameManager.h"
#include "session/ZoPatient.h"
#include "session/ui/GameMenuHelper.h"
#include "session/ui/MessageManager.h"
#include "session/ui/OverlayManager.h"
#include "session/ui/PatientUI.h"
#include "session/ui/RewardUI.h"
#include "traffic/TrafficSystem.h"
#include "world/ZoCell.h"
#include "world/ZoIntersection.h"
#include "world/ZoManager.h"
#include "world/ZoPlayer.h"

namespace bly {

namespace {

void Report(const char* key, const Json& value) {
    AchievementManager::Instance().Report(key, value);
}

void ShowButton(UIButton* button, bool show) {
    if (button) button->Object().SetActive(show);
}

}  // namespace

PatientMission::PatientMission(ZoGameManager& session) : _session(session) {}
PatientMission::~PatientMission() = default;

bool PatientMission::OnBoard() const {
    const SessionVehicle* vehicle = _session.Vehicle();
    return vehicle && vehicle->IsPatient();
}

int PatientMission::RandomCategory() {
    return Random().Range(1, 4);
}

// Session start

void PatientMission::RestoreServed() {
    GameDataProperties* catalogue = _session.GameData();
    if (!catalogue) return;
    _served = std::make_unique<ServedPatients>(*catalogue);
    const Json& pod = catalogue->PodData();
    if (!pod.is_null()) _served->Restore(pod);
    // The saved data is taken over once and then emptied, so a second call finds nothing to
    // restore until `WriteServed` has stored a new state.
    catalogue->SetPodData(Json());
}

void PatientMission::ChooseFirstEmergency() {
    GameDataProperties* catalogue = _session.GameData();
    VehicleProperties* vehicle = _session.ActiveVehicle();
    // All three signs have to agree: no patients delivered, a vehicle that is in the depot, and
    // nobody on the served list. If the catalogue lacks the fixed first patient, the random choice
    // below steps in.
    const bool newPlayer =
        _session.Local().Patients == 0 && vehicle && vehicle->InDepot() && (!_served || _served->Count() == 0);
    if (newPlayer && catalogue) {
        if (PatientObjectData* first = catalogue->GetPatientObjectDataNum(NewPlayerPatient)) {
            _emergency = first;
            _newPlayerStart = true;
            return;
        }
    }
    _emergency = GetAvailablePatientData(RandomCategory());
}

void PatientMission::CountDepotItems() {
    // This count is the baseline from which `ShowReward` works out how many items a delivery has
    // unlocked.
    if (GameDataProperties* catalogue = _session.GameData())
        _depotItems =
            catalogue->AvailableItemCount(_session.Local().Funds(), static_cast<int>(_session.Local().Patients));
}

void PatientMission::FirstNavigation() {
    if (!_emergency) return;
    if (_newPlayerStart) {
        // The new player's patient lies in sight of the hospital's drive: a short countdown and no route.
        _newPlayerStart = false;
        // No route is searched here, yet `OnPatientLoaded` multiplies by this distance, so it has
        // to be set. With 1, a patient of category 1 and no vehicle bonus, the pickup adds 10
        // seconds.
        _emergency->SetLastGPSDistance(1);
        _emergency->SetMaxLifeSupport(NewPlayerSeconds);
        _emergency->SetLifeSupport(NewPlayerSeconds);
        _session.UpdateLifeSupport(NewPlayerSeconds, NewPlayerSeconds, true);
        _session.SetTravelingDistance(1);
        if (ZoPlayer* player = ZoPlayer::Instance())
            if (auto* hospital = dynamic_cast<ZoHospitalCell*>(player->Cell()))
                hospital->ShowDepotExitDirection(ZoDirection::ZoSouth);
        return;
    }
    OnNavigateToEmergency(_emergency);
}

// Choice and routes

PatientObjectData* PatientMission::GetAvailablePatientData(int category) {
    GameDataProperties* catalogue = _session.GameData();
    ZoManager* world = _session.World();
    if (!catalogue) return nullptr;
    PatientObjectData* pod = nullptr;
    // Patients who are available and whose cell is out of sight are preferred. When no draw meets
    // both conditions, the last one drawn is returned all the same, so a caller can't rely on
    // either; null means that there is no catalogue or that a draw came back empty.
    for (int draw = 0; draw < ChoiceDraws; ++draw) {
        pod = catalogue->GetPatientObjectData(category);
        if (!pod) return nullptr;
        if (pod->IsAvailable() && !(world && world->IsCellVisible(pod->Key))) return pod;
    }
    return pod;
}

void PatientMission::OnNavigateToEmergency(PatientObjectData* pod) {
    if (!pod) return;
    _emergency = pod;
    _newPlayerStart = false;
    ZoManager* world = _session.World();
    ZoPlayer* player = ZoPlayer::Instance();
    RouteStep route;
    if (world && player && player->Waypoint())
        route = world->FindRouteToCell(pod->X(), pod->Y(), static_cast<ZoDirection>(pod->AccessFrom),
                                       *player->Waypoint(), ZoDestinationType::ZoDestination1, true);
    // The emergency has already been replaced at this point, but without a route its distance and
    // countdown keep their earlier values.
    if (!route) {
        _session.Toast("找不到病人!");
        return;
    }
    // The path counts both ends, so 21 entries make a distance of 20.
    const int d = static_cast<int>(route->path.size()) - 1;
    pod->SetLastGPSDistance(d);
    // A lower category gives more time per step: category 3 at distance 20 gets 8 * 20 + 15 = 175,
    // and category 1 gets 215.
    pod->SetMaxLifeSupport((11 - pod->Category) * d + 15);
    pod->SetLifeSupport(pod->MaxLifeSupport());
    _session.UpdateLifeSupport(pod->LifeSupport(), pod->MaxLifeSupport(), true);
    world->HideDirectionArrows();
    _session.ShowStartDirectionArrows(route);
    _session.SetTravelingDistance(d);
}

void PatientMission::OnNavigateToDepot() {
    ZoManager* world = _session.World();
    ZoPlayer* player = ZoPlayer::Instance();
    if (!world) return;
    world->HideDirectionArrows();
    std::vector<RouteStep> steps;
    if (player && player->Cell())
        steps = world->FindDestinationRoute(*player->Cell(), player->Waypoint(), ZoDestinationType::ZoDestination3, 1);
    if (steps.empty() || !steps.front() || steps.front()->path.empty()) {
        _session.Toast("找不到去医院的路!");
        return;
    }
    _session._spawnNavigate = false;
    world->SetRoute(steps.front());
    _session.ShowStartDirectionArrows(steps.front());
    _session.SetTravelingDistance(static_cast<int>(steps.front()->path.size()) - 1);
    // The route to the hospital is also shown with no patient at hand; only the call to hurry is
    // left out.
    if (_emergency) _session.Toast("快回医院!");
}

// The site

bool PatientMission::OnPatientAssetLoaded(ZoPatient& site, bool& enablePickup) {
    if (!_session.IsReady() || !_emergency) return false;
    // This is written even when the site belongs to another patient and the answer is false.
    // Before the session is ready, or with no emergency, the caller's value stays untouched.
    enablePickup = !OnBoard();
    if (site.Number != _emergency->Number) return false;
    for (Ref<ZoPatient>& slot : _loadedPatients) {
        // A slot whose site is gone or no longer shown is used again, so the list grows only when
        // all its sites are still in use.
        if (!slot || !slot->IsShownAndEnabled()) {
            slot = &site;
            return true;
        }
    }
    _loadedPatients.emplace_back(&site);
    return true;
}

void PatientMission::ShowPatientButton(bool show) {
    if (GameMenuHelper* hud = _session.Hud()) ShowButton(hud->PatientBtn.Get(), show);
}

void PatientMission::ShowHospitalButton(bool show) {
    // The flag is kept even when a patient on board holds the button back, because
    // `OnPatientResponse` and `OnRewardOk` read it later.
    _enterHospitalBtn = show;
    GameMenuHelper* hud = _session.Hud();
    if (hud && !OnBoard()) ShowButton(hud->HospitalBtn.Get(), show);
    // Taking the button away also cancels a hand-in that is still waiting for the vehicle to stop.
    if (!show) _canunload = false;
}

void PatientMission::OnPatientCompleted() {
    SessionVehicle* vehicle = _session.Vehicle();
    if (!_emergency || !vehicle || !vehicle->IsPatient()) return;
    if (vehicle->DisplayedSpeed() > SlowDownSpeed) _session.Toast(SlowDownText);
    // This only arms the hand-in. `Tick` sends it when the vehicle's speed is below `StopSpeed`,
    // so arriving too fast costs a warning and not the delivery.
    _canunload = true;
}

void PatientMission::OnBtnTaiBinRen() {
    SessionVehicle* vehicle = _session.Vehicle();
    ZoPatient* site = ZoPatient::Current();
    OverlayManager* fader = OverlayManager::Instance();
    if (!vehicle || !site || !fader) return;
    if (vehicle->Velocity() > StopSpeed) {
        _session.Toast("你必须停下来!");
        return;
    }
    // The test comes before `LoadPatient`, so that no loading begins without the fade that goes
    // with it.
    if (fader->IsBusy()) return;
    GameMenuHelper* hud = _session.Hud();
    SceneObject* panel = hud && hud->PatientUI ? &hud->PatientUI->Object() : nullptr;
    // The site may be gone by the time loading ends, so the callback holds a reference that it can
    // test, not a bare pointer.
    Ref<ZoPatient> loading(site);
    vehicle->LoadPatient(site->Site(), panel, WhileAlive(_session, [this, loading] {
                             if (loading) OnPatientLoaded(*loading);
                         }));
    // The vehicle's loading starts in the same step that hides the driving display and suspends
    // the traffic. `OnPatientLoaded` brings both back in a cycle of its own.
    fader->DoCycle(WhileAlive(_session, [this] {
        ShowPatientButton(false);
        _session.HudControl().ShowAmbulanceGameplayUI(false);
        _session.UpdateWorldOrigin();
        if (TrafficSystem* traffic = TrafficSystem::Instance()) traffic->Suspend();
        if (SessionVehicle* v = _session.Vehicle()) v->StartPatientLoading();
    }));
    fader->b = true;
    fader->a = true;
}

void PatientMission::OnPatientLoaded(ZoPatient& site) {
    GameDataProperties* catalogue = _session.GameData();
    // The site decides who is on board: the record with its number becomes the emergency, and the
    // present one stays if the catalogue has no such record.
    if (catalogue)
        if (PatientObjectData* record = catalogue->GetPatientObjectDataNum(site.Number)) _emergency = record;
    if (!_emergency) return;
    VehicleProperties* vp = _session.ActiveVehicle();
    const float p = vp ? vp->GetLifeSupport() : 0;
    // The way back gets its own time, scaled by the vehicle: with a life support of 20, distance
    // 20 and category 3 it is 120 * 20 * 8 / 100 = 192.
    const float e = (p + 100) * static_cast<float>(_emergency->LastGPSDistance()) *
                    static_cast<float>(11 - _emergency->Category) / 100;
    const int extension = static_cast<int>(std::nearbyint(e));
    // Both values grow by the same amount, so time already lost stays lost: 100 left of 175
    // becomes 292 left of 367 with an extension of 192.
    _emergency->SetMaxLifeSupport(_emergency->MaxLifeSupport() + extension);
    _emergency->SetLifeSupport(_emergency->LifeSupport() + extension);
    Report("patient_on_board", true);
    OverlayManager* fader = OverlayManager::Instance();
    if (!fader) return;
    // The loading fade may still be running, so the next cycle waits for it. The nesting keeps the
    // order: first the vehicle, traffic and display return, then the hospital route is set, and
    // the countdown is refreshed from the resource update's callback. The emergency is tested
    // again there, as it may have been handed in meanwhile.
    fader->WhenIdle(WhileAlive(_session, [this, fader] {
        fader->DoCycle(WhileAlive(_session,
                                  [this] {
                                      _session.HudControl().ShowAmbulanceGameplayUI(true);
                                      if (TrafficSystem* traffic = TrafficSystem::Instance()) traffic->Resume();
                                      if (SessionVehicle* v = _session.Vehicle()) v->FinishPatientLoading();
                                  }),
                       WhileAlive(_session, [this] {
                           OnNavigateToDepot();
                           _session.HudControl().UpdateResources(false, WhileAlive(_session, [this] {
                                                                     if (_emergency)
                                                                         _session.UpdateLifeSupport(
                                                                             _emergency->LifeSupport(),
                                                                             _emergency->MaxLifeSupport(), false);
                                                                 }));
                       }));
    }));
}

// The hospital

void PatientMission::Tick() {
    if (!_canunload) return;
    SessionVehicle* vehicle = _session.Vehicle();
    if (!vehicle || vehicle->Velocity() >= StopSpeed) return;
    // A fade in progress would swallow the reward's fade: the hand-in waits for it.
    if (OverlayManager* fader = OverlayManager::Instance(); fader && fader->IsBusy()) return;
    // Cleared before the request goes out, so one stop sends one hand-in and not one a frame.
    _canunload = false;
    // The van has slowed down: the warning no longer holds, and must not show over the reward.
    if (_session.Notification) _session.Notification->Withdraw(SlowDownText);
    ActivatePatientInHospital();
}

void PatientMission::ActivatePatientInHospital() {
    if (!_emergency) return;
    APIManager* api = _session.Api();
    if (!api) return;
    // The patient is taken out only after the API has been found, or a missing one would lose the
    // patient. While the member is empty, a repeated call returns at the top; the pointer travels
    // with the request and comes back in `OnPatientResponse`.
    PatientObjectData* patient = std::exchange(_emergency, nullptr);
    const Json request = {
        {"id", _session.Local().ActiveProfile().ID()}, {"vid", _session.Local().VehicleID}, {"nr", patient->Number}};
    api->SendRequest(
        "/patient/", request, _session, [this](APIResponse& answer) { OnPatientResponse(answer); }, patient);
}

void PatientMission::OnPatientResponse(APIResponse& answer) {
    // The cast matches only the exact pointer type that was passed along with the request.
    // Anything else yields null instead of an exception, and the steps below then go on without a
    // patient.
    PatientObjectData* const* context = std::any_cast<PatientObjectData*>(&answer.Context());
    PatientObjectData* patient = context ? *context : nullptr;
    // On failure the patient is put back only if no other emergency has been chosen while the
    // request was out.
    if (!answer.IsResponseSuccess()) {
        // The patient stays on board; inside the hospital the next stop hands it in again.
        if (patient && !_emergency) _emergency = patient;
        if (_enterHospitalBtn && OnBoard()) _canunload = true;
        _session.HandleResponseError(answer);
        return;
    }
    const Json& d = answer.Dict();
    LocalPlayer& local = _session.Local();
    if (VehicleProperties* vp = _session.ActiveVehicle()) vp->SetPatients(RuTools::GetDictInt("patients", d));
    local.Patients = RuTools::GetDictLong("total_patients", d);
    if (ZoManager* world = _session.World()) {
        world->ClearRoute();
        world->HideDirectionArrows();
    }
    _session.SetTravelingDistance(-1);
    if (patient && _served) _served->MarkServed(*patient);
    if (SessionVehicle* vehicle = _session.Vehicle()) vehicle->ShowPatient(false);
    _session.UpdateLifeSupport(0, 1, true);
    Report("booster", RuTools::GetDictInt("nbooster", d));
    Report("time_remaining", patient ? patient->LifeSupport() : 0);
    Report("patient_on_board", false);
    // The reward is shown from a later callback, when `answer` may be gone, so the callbacks
    // capture this box and not the reference.
    const JsonBox kept = d;
    OverlayManager* fader = OverlayManager::Instance();
    if (!fader) {
        ShowReward(kept, patient);
        return;
    }
    fader->WhenIdle(WhileAlive(_session, [this, fader, kept, patient] {
        fader->DoCycle(WhileAlive(_session, [this, kept, patient] { ShowReward(kept, patient); }));
    }));
}

void PatientMission::ShowReward(const JsonBox& kept, PatientObjectData* /*patient*/) {
    const Json& d = *kept;
    LocalPlayer& local = _session.Local();
    Report("total_patients", local.Patients);
    PatientObjectData* next = GetAvailablePatientData(RandomCategory());
    ZoPlayer* player = ZoPlayer::Instance();
    if (next && _session.World() && player && player->Waypoint()) {
        // The route is searched for its length alone: no arrows are shown and the present
        // emergency stays. Without a route the next patient keeps the distance it had.
        if (RouteStep route =
                _session.World()->FindRouteToCell(next->X(), next->Y(), static_cast<ZoDirection>(next->AccessFrom),
                                                  *player->Waypoint(), ZoDestinationType::ZoDestination1, false))
            next->SetLastGPSDistance(static_cast<int>(route->path.size()) - 1);
    }
    const int64_t funds = RuTools::GetDictLong("funds", d);
    int unlocks = 0;
    if (GameDataProperties* catalogue = _session.GameData()) {
        // Counted with the server's new funds and the patient total already updated. A count of 12
        // after 10 reports 2 unlocks, and 12 becomes the baseline, so the same items are not
        // announced twice.
        const int count = catalogue->AvailableItemCount(funds, static_cast<int>(local.Patients));
        unlocks = count - _depotItems;
        _depotItems = count;
    }
    if (SessionVehicle* vehicle = _session.Vehicle()) {
        // The camera and the controls stay off while the reward is up; `OnRewardOk` turns them on
        // again, so each way out of the reward has to reach it.
        vehicle->EnableCamera(false);
        vehicle->EnableControls(false);
    }
    RewardData data;
    const int booster = RuTools::GetDictInt("booster", d);
    const int nbooster = RuTools::GetDictInt("nbooster", d);
    // Either kind of booster doubles the value, but both together still give 2 times, not 4: 50
    // becomes 100.
    data.AdValue = local.AdValue * (booster > 0 || nbooster > 0 ? 2 : 1);
    data.Ads = false;
    // The client's funds already hold every earlier change, so this is this delivery's pay alone.
    data.Reward = static_cast<int>(funds - local.Funds());
    data.Unlocks = unlocks;
    data.Bonus = RuTools::GetDictInt("bonus", d);
    data.ActiveBooster = booster;
    data.NBooster = nbooster;
    data.Next = next;
    GameMenuHelper* hud = _session.Hud();
    // Without a reward window the pay is booked at once, so the delivery still counts and the
    // vehicle can be driven again.
    if (!hud || !hud->Reward) {
        OnRewardOk(data.Reward);
        return;
    }
    hud->Reward->Show(data, WhileAlive(_session, [this](int amount) { OnRewardOk(amount); }), [] {});
}

void PatientMission::OnRewardOk(int amount) {
    if (SessionVehicle* vehicle = _session.Vehicle()) {
        vehicle->EnableCamera(true);
        vehicle->EnableControls(true);
    }
    // `ShowHospitalButton` leaves the button alone while a patient is on board, so it is brought
    // up here if the vehicle is still at the hospital.
    if (GameMenuHelper* hud = _session.Hud(); hud && _enterHospitalBtn) ShowButton(hud->HospitalBtn.Get(), true);
    // The client's funds change only here, by the amount the window hands back; the reward was
    // worked out as a difference from the old funds.
    _session.UpdateFunds(amount);
}

void PatientMission::OnPatientUpdate() {
    GameMenuHelper* hud = _session.Hud();
    // The served list is not advanced while this display is showing.
    if (hud && hud->SimpleGPS && hud->SimpleGPS->IsShowing()) return;
    if (_served) _served->Tick();
}

void PatientMission::WriteServed() {
    // If the served list was never restored, the catalogue's data is left as it is and not
    // overwritten with an empty state.
    if (GameDataProperties* catalogue = _session.GameData(); catalogue && _served)
        catalogue->SetPodData(_served->Serialize());
}

}  // namespace bly
