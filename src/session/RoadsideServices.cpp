/*
 * Runs the roadside stops from the button to the paid result: a place reports the vehicle and its
 * HUD button appears, the button opens a dialog behind a fade, the dialog's callback sends a
 * request, and the answer changes the vehicle, the gate or the funds. Cycle, Failed and TakeToken
 * are steps shared with the roadside help. Little is kept between the steps: the toll gate last
 * reported, and the token from one answer, which the next "/pay/" sends. The garage button has no
 * dialog and goes straight to the session's exit.
 */
#include <nlohmann/json.hpp>

#include "session/RoadsideServices.h"

#include <cmath>

#include "data/APIManager.h"
#include "data/APIResponse.h"
#include "data/AchievementManager.h"
#include "data/LocalPlayer.h"
#include "data/Profile.h"
#include "data/RuTools.h"
#include "data/VehicleProperties.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UIButton.h"
#include "session/SessionVehicle.h"
#include "session/ZoGameManager.h"
#include "session/ZoTollGate.h"
#include "session/ui/BuyFuelUI.h"
#include "session/ui/GameMenuHelper.h"
#include "session/ui/OverlayManager.h"
#include "session/ui/PayUI.h"
#include "world/RouteTypes.h"
#include "world/ZoManager.h"

namespace bly {

namespace {

void ShowButton(const Ref<UIButton>& button, bool show) {
    if (button) button->Object().SetActive(show);
}

// A missing object gives null, so callers test only the dialog.
template <class T>
T* DialogOf(const Ref<SceneObject>& object) {
    return object ? object->Get<T>() : nullptr;
}

}  // namespace

void RoadsideServices::BindButtons() {
    GameMenuHelper* hud = _session.Hud();
    if (!hud) return;
    const auto bind = [&](const Ref<UIButton>& button, std::function<void()> handler) {
        if (button) button->OnClick.Connect(_session, std::move(handler));
    };
    bind(hud->FuelBtn, [this] { OnFuelStationBtn(); });
    bind(hud->TollBtn, [this] { OnTollGateBtn(); });
    bind(hud->CarwashBtn, [this] { OnCarwashBtn(); });
    bind(hud->DepotBtn, [this] { OnDepotBtn(); });
}

// Shared steps

void RoadsideServices::Cycle(std::function<void()> dark, std::function<void()> completed) {
    OverlayManager* fader = OverlayManager::Instance();
    // Without a fader both steps still run, at once and in the same order, so callers must not
    // count on a delay before their step is called.
    if (!fader) {
        if (dark) dark();
        if (completed) completed();
        return;
    }
    ZoGameManager& s = _session;
    // A cycle asked for while another one runs waits for its turn. An empty completed step is
    // handed on as an empty function, because a wrapper around it would look callable and fail
    // when called.
    fader->WhenIdle(WhileAlive(s, [&s, fader, dark = std::move(dark), completed = std::move(completed)] {
        fader->DoCycle(WhileAlive(s, dark), completed ? WhileAlive(s, completed) : std::function<void()>{});
    }));
}

// Besides the answer this shows the "must stop" message, so it belongs only where the player has
// just asked for something. A missing vehicle counts as standing, and callers that need one check
// for it themselves.
bool RoadsideServices::Moving() {
    const SessionVehicle* vehicle = _session.Vehicle();
    if (!vehicle || vehicle->Velocity() <= StopSpeed) return false;
    _session.Toast(MustStop);
    return true;
}

// True means the failure has already been shown or handled and the caller has only to return. Lack
// of funds gets its own message; other errors go to the session.
bool RoadsideServices::Failed(APIResponse& response) {
    if (response.IsResponseSuccess()) return false;
    if (response.Error().value_or("") == "errNoFunds")
        _session.Toast(NoFunds);
    else
        _session.HandleResponseError(response);
    return true;
}

// An answer without a token leaves the current one in place, so the next payment still has one to
// send.
void RoadsideServices::TakeToken(APIResponse& response) {
    if (auto token = RuTools::GetDictString("token", response.Dict())) _session.Local().Token = *token;
}

// UpdateFunds is given the change and not the balance: with 1000 held and 950 in the answer it
// gets -50.
void RoadsideServices::ApplyFunds(APIResponse& response) {
    const int64_t funds = RuTools::GetDictLong("funds", response.Dict());
    _session.UpdateFunds(static_cast<int>(funds - _session.Local().Funds()));
}

// Fuel

void RoadsideServices::OnFuelStation(bool entered) {
    const SessionVehicle* vehicle = _session.Vehicle();
    // A vehicle without a tank never gets the fuel button; the button's handler makes the same
    // test again.
    if (!vehicle || vehicle->TankCapacity() <= 0) return;
    if (GameMenuHelper* hud = _session.Hud()) ShowButton(hud->FuelBtn, entered);
}

void RoadsideServices::OnFuelStationBtn() {
    if (Moving()) return;
    // A route whose target is of this type ends here, with its arrows; a route to another type of
    // destination is kept.
    if (ZoManager* world = _session.World())
        if (const RouteStep& target = world->RouteTarget();
            target && target->type == ZoDestinationType::ZoDestination4) {
            world->ClearRoute();
            world->HideDirectionArrows();
        }
    SessionVehicle* vehicle = _session.Vehicle();
    if (!vehicle || vehicle->TankCapacity() <= 0) return;
    // The camera stays off while the dialog is open. Each way out has to turn it on again: the
    // three callbacks do so first, and so does the step below when it finds no dialog or vehicle.
    _session.EnableVehicleCamera(false);
    Cycle([this] {
        _session.UpdateWorldOrigin();
        GameMenuHelper* hud = _session.Hud();
        BuyFuelUI* dialog = hud ? DialogOf<BuyFuelUI>(hud->BuyFuel) : nullptr;
        // Looked up again, since the vehicle may have changed while the screen went dark.
        SessionVehicle* v = _session.Vehicle();
        if (!dialog || !v) {
            _session.EnableVehicleCamera(true);
            return;
        }
        const LocalPlayer& local = _session.Local();
        ZoGameManager& s = _session;
        dialog->Show(v->TankCapacity(), v->FuelLevel(), local.FuelPrice, local.AdValue, false,
                     WhileAlive(s, [this](const int& amount) { OnBuyFuelCallback(amount); }),
                     WhileAlive(s, [this](const int& amount) { OnAdsFuelCallback(amount); }),
                     WhileAlive(s, [this] { OnCancelFuelCallback(); }));
    });
}

void RoadsideServices::OnBuyFuelCallback(int amount) {
    _session.EnableVehicleCamera(true);
    BuyFuel(true, amount);
}

void RoadsideServices::OnAdsFuelCallback(int /*amount*/) {
    _session.EnableVehicleCamera(true);
    // The dialog's advert is the fuel video: its reward fills the tank.
    _session.OnBtnVideoFuelClick();
}

void RoadsideServices::OnCancelFuelCallback() {
    _session.EnableVehicleCamera(true);
}

void RoadsideServices::BuyFuel(bool funds, int amount) {
    APIManager* api = _session.Api();
    if (!api) return;
    LocalPlayer& local = _session.Local();
    api->SendRequest(
        "/buyfuel/",
        {{"id", local.ActiveProfile().ID()}, {"vehicleid", local.VehicleID}, {"funds", funds}, {"amount", amount}},
        _session, [this](APIResponse& response) { OnBuyFuelComplete(response); });
}

void RoadsideServices::OnBuyFuelComplete(APIResponse& response) {
    if (Failed(response)) return;
    ApplyFunds(response);
    // The tank gets the amount in the answer, not the one asked for. The conversion to float comes
    // before the division and keeps part litres: 2500 ml add 2.5 litres.
    if (SessionVehicle* vehicle = _session.Vehicle())
        vehicle->AddFuel(static_cast<float>(RuTools::GetDictLong("amount", response.Dict())) / MillilitresPerLitre);
    AchievementManager::Instance().Report("fill_fuel", true);
    _session.Toast(FuelAdded);
    AchievementManager::Instance().Report("fuel", true);
}

// Toll gates and ferries

void RoadsideServices::OnTollGate(bool entered, ZoTollGate* gate) {
    if (GameMenuHelper* hud = _session.Hud()) ShowButton(hud->TollBtn, entered);
    // The gate is set on leaving as well, to whatever the caller passes. The dialog, the price and
    // the opening all read it later, each at its own moment.
    _zoTollGate = gate;
}

void RoadsideServices::OnTollGateBtn() {
    if (Moving()) return;
    _session.EnableVehicleCamera(false);
    Cycle([this] {
        _session.UpdateWorldOrigin();
        GameMenuHelper* hud = _session.Hud();
        TollUI* dialog = hud ? DialogOf<TollUI>(hud->Toll) : nullptr;
        if (!dialog) {
            _session.EnableVehicleCamera(true);
            return;
        }
        ZoGameManager& s = _session;
        dialog->Show(_session.Local().AdValue, _zoTollGate.Get(), false, WhileAlive(s, [this] { OnBuyTollCallback(); }),
                     WhileAlive(s, [this] { OnAdsTollCallback(); }), WhileAlive(s, [this] { OnCancelTollCallback(); }));
    });
}

void RoadsideServices::OnBuyTollCallback() {
    _session.EnableVehicleCamera(true);
    APIManager* api = _session.Api();
    if (!api) return;
    LocalPlayer& local = _session.Local();
    // Without a gate the default price applies. In the default rounding mode a tie goes to the
    // even number: an AdValue of 50 at a price of 0.25 gives 12.5 and sends 12, at 0.75 it gives
    // 37.5 and sends 38.
    const float price = _zoTollGate ? _zoTollGate->PriceInAdValue : ZoTollGate::DefaultPrice;
    // The toll the dialog shows, in whole funds: the game server takes whole amounts and would read a fraction
    // as nothing to pay.
    const int amount = static_cast<int>(std::nearbyint(static_cast<float>(local.AdValue) * price));
    api->SendRequest("/pay/", {{"id", local.ActiveProfile().ID()}, {"token", local.Token}, {"amount", amount}},
                     _session, [this](APIResponse& response) { OnPayTollCompleted(response); });
}

void RoadsideServices::OnAdsTollCallback() {
    _session.EnableVehicleCamera(true);
}

void RoadsideServices::OnCancelTollCallback() {
    _session.EnableVehicleCamera(true);
}

void RoadsideServices::OpenGate() {
    // The answer can come when no gate is set any more; then nothing opens and no ferry ticket is
    // given.
    if (!_zoTollGate) return;
    _zoTollGate->Open();
    if (GameMenuHelper* hud = _session.Hud()) ShowButton(hud->TollBtn, false);
    if (_zoTollGate->Ferry) ActivateFerry();
}

void RoadsideServices::OnPayTollCompleted(APIResponse& response) {
    if (Failed(response)) return;
    // Token and funds are taken before the gate is looked at, so the payment is booked even if
    // there is no gate left to open.
    TakeToken(response);
    ApplyFunds(response);
    OpenGate();
}

void RoadsideServices::OnAdTollCompleted(APIResponse& response) {
    if (!response.IsResponseSuccess()) {
        _session.HandleResponseError(response);
        return;
    }
    TakeToken(response);
    OpenGate();
}

void RoadsideServices::ActivateFerry() {
    if (VehicleProperties* entry = _session.ActiveVehicle()) entry->SetTicket(true);
}

// Car wash

void RoadsideServices::OnCarwash(bool enable) {
    if (!_session.HudControl().FundsShown()) _session.HudControl().UpdateResources(true, {});
    if (GameMenuHelper* hud = _session.Hud()) ShowButton(hud->CarwashBtn, enable);
}

void RoadsideServices::OnCarwashBtn() {
    Cycle([this] {
        GameMenuHelper* hud = _session.Hud();
        // The button goes while the screen is dark; the next report through OnCarwash can show it
        // again.
        if (hud) ShowButton(hud->CarwashBtn, false);
        _session.UpdateWorldOrigin();
        CarwashUI* dialog = hud ? DialogOf<CarwashUI>(hud->Carwash) : nullptr;
        if (!dialog) return;
        ZoGameManager& s = _session;
        dialog->Show(_session.Local().AdValue, false, WhileAlive(s, [this] { OnCarwashPay(); }),
                     WhileAlive(s, [this] { OnCarwashAd(); }), WhileAlive(s, [this] { OnCarwashCancel(); }));
    });
}

void RoadsideServices::OnCarwashPay() {
    _session.EnableVehicleCamera(true);
    APIManager* api = _session.Api();
    if (!api) return;
    LocalPlayer& local = _session.Local();
    api->SendRequest("/pay/", {{"id", local.ActiveProfile().ID()}, {"token", local.Token}, {"amount", local.AdValue}},
                     _session, [this](APIResponse& response) { OnCarwashPayCompleted(response); });
}

void RoadsideServices::OnCarwashAd() {
    _session.EnableVehicleCamera(true);
}

void RoadsideServices::OnCarwashCancel() {
    _session.EnableVehicleCamera(true);
}

// The value 1 stands for washed here. It is set on both the active vehicle's entry and the vehicle
// being driven, so that the two agree.
void RoadsideServices::WashVehicle() {
    if (VehicleProperties* entry = _session.ActiveVehicle()) entry->SetDirt(1);
    if (SessionVehicle* vehicle = _session.Vehicle()) vehicle->SetDirt(1);
    AchievementManager::Instance().Report("wash", true);
}

void RoadsideServices::OnCarwashPayCompleted(APIResponse& response) {
    if (Failed(response)) return;
    TakeToken(response);
    // Read now because the answer may be gone when the fade ends. The change is worked out only
    // then, against the funds held at that moment.
    const int64_t funds = RuTools::GetDictLong("funds", response.Dict());
    Cycle([this] { WashVehicle(); },
          [this, funds] {
              _session.UpdateFunds(static_cast<int>(funds - _session.Local().Funds()));
              _session.Toast(Clean);
          });
}

// Washes without touching the funds, and the error goes straight to the session without the
// separate message for lack of funds.
void RoadsideServices::OnCarwashAdCompleted(APIResponse& response) {
    if (!response.IsResponseSuccess()) {
        _session.HandleResponseError(response);
        return;
    }
    TakeToken(response);
    Cycle([this] { WashVehicle(); });
}

// The hospital garage

void RoadsideServices::EnterDepot(bool show) {
    if (GameMenuHelper* hud = _session.Hud()) ShowButton(hud->DepotBtn, show);
}

void RoadsideServices::OnDepotBtn() {
    // The vehicle is held and its entry marked as in the depot before the exit starts, so the exit
    // finds both already set.
    if (SessionVehicle* vehicle = _session.Vehicle()) vehicle->SetKinematic(true);
    if (VehicleProperties* entry = _session.ActiveVehicle()) entry->SetInDepot(true);
    _session.StartExit();
}

}  // namespace bly
