/*
 * Turns HUD clicks into calls on the session's vehicle and tints the buttons from the state the
 * vehicle reports. The funds and life-support panels share one place: UpdateFunds and
 * UpdateLifeSupport either write the panel that is up or queue a request, TickResourceUpdates
 * takes requests one at a time, and SwapOut and SwapIn make the change as two chained tweens.
 * `_resourcesFunds` says which panel is up, and `_current` holds the queue back until the swap is
 * complete. The queue moves only while TickResourceUpdates keeps being called.
 */
#include <nlohmann/json.hpp>

#include "session/SessionHud.h"

#include "data/LocalPlayer.h"
#include "data/RuTools.h"
#include "platform/core/Clock.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Tweens.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UISprite.h"
#include "session/SessionVehicle.h"
#include "session/ZoGameManager.h"
#include "session/ZoPatient.h"
#include "session/ui/GameMenuHelper.h"
#include "traffic/TrafficWaypoint.h"
#include "vehicle/PlayerInput.h"
#include "world/ZoClimate.h"
#include "world/ZoMinimap.h"
#include "world/ZoPlayer.h"

namespace bly {

namespace {

constexpr Color Green{0, 1, 0, 1};
constexpr Color Blue{0, 0, 1, 1};

// A null button is skipped here and in both Show overloads, so callers can pass HUD references
// that are not set.
void SetColor(UIButton* button, const Color& color) {
    if (button) button->SetDefaultColor(color);
}

void Show(UIButton* button, bool show) {
    if (button) button->Object().SetActive(show);
}

void Show(Component* component, bool show) {
    if (component) component->Object().SetActive(show);
}

}  // namespace

// What the vehicle is handed

SceneObject* SessionHud::MainCamera() const {
    return _session.MainCamera ? &_session.MainCamera->Object() : nullptr;
}

bool SessionHud::UsesGamePad() const {
    return _session.IsGamepad();
}

UIButton* SessionHud::BeaconsButton() const {
    const GameMenuHelper* hud = _session.Hud();
    return hud ? hud->BeaconsBtn.Get() : nullptr;
}

UISprite* SessionHud::FuelGauge() const {
    const GameMenuHelper* hud = _session.Hud();
    return hud ? hud->Fuel.Get() : nullptr;
}

UILabel* SessionHud::SpeedLabel() const {
    const GameMenuHelper* hud = _session.Hud();
    return hud ? hud->Speed.Get() : nullptr;
}

void SessionHud::BindButtons() {
    GameMenuHelper* hud = _session.Hud();
    if (!hud) return;
    // The handlers that capture `s` refer to the session itself and not to a local of this
    // function, so they stay valid after it returns.
    ZoGameManager& s = _session;
    const auto bind = [&](const Ref<UIButton>& button, std::function<void()> handler) {
        if (button) button->OnClick.Connect(s, std::move(handler));
    };
    bind(hud->ExitButton, [&s] { s.OnExitButton(); });
    bind(hud->QuitYes, [&s] { s.OnQuit_Yes(); });
    bind(hud->QuitNo, [&s] { s.OnQuit_No(); });
    bind(hud->DriverCamera, [this] { ChangeCamera(); });
    bind(hud->GPS, [&s] { s.OnOpenGPSBtn(); });
    bind(hud->CruiseControl, [this] { OnCruiseControl(); });
    bind(hud->Wipers, [this] { OnWipersButton(); });
    bind(hud->Headlights, [this] { ChangeHeadlights(); });
    bind(hud->HeadlightBeam, [this] { ChangeBeam(); });
    bind(hud->MinimapBtn, [this] { OnMinimap(); });
    bind(hud->BeaconsBtn, [this] { OnBeaconsBtn(); });
    bind(hud->PatientBtn, [&s] { s.Mission().OnBtnTaiBinRen(); });
    bind(hud->HospitalBtn, [&s] { s.OnHospitalButton(); });
}

// Hiding is not simply undone by showing: the route distance and the beam button come back only if
// their own conditions hold, and the minimap stays closed until its button is pressed again. The
// input scheme and the vehicle's camera are switched along with the widgets.
void SessionHud::ShowAmbulanceGameplayUI(bool show) {
    GameMenuHelper* hud = _session.Hud();
    SessionVehicle* vehicle = _session.Vehicle();
    if (hud) {
        for (UIButton* button : {hud->BeaconsBtn.Get(), hud->Headlights.Get(), hud->MinimapBtn.Get(), hud->Wipers.Get(),
                                 hud->CruiseControl.Get(), hud->GPS.Get(), hud->DriverCamera.Get()})
            Show(button, show);
        Show(hud->Speed.Get(), show);
        Show(hud->RouteDistance.Get(), show && _session._routeDistanceShown);
        // The gauge's parent is switched, so whatever else sits under that parent goes with it.
        if (hud->Fuel && hud->Fuel->Object().Parent()) hud->Fuel->Object().Parent()->SetActive(show);
        Show(hud->HeadlightBeam.Get(), show && vehicle && vehicle->IsHeadlamps());
        if (!show) {
            if (ZoMinimap* minimap = ZoMinimap::Instance()) minimap->Show(false);
            SetColor(hud->MinimapBtn.Get(), Color::White);
        }
    }
    if (PlayerInput* scheme = _session.ActiveScheme()) scheme->Object().SetActive(show);
    if (vehicle) vehicle->EnableCamera(show);
}

// Panels

void SessionHud::UpdateFunds(int change) {
    // The client's copy moves at once, so a change worked out while the panel still waits is based on it.
    LocalPlayer& local = _session.Local();
    local.SetFunds(local.Funds() + change);
    // The panel may be written directly only while it is up and no swap is running; otherwise the
    // text waits for its turn in the queue.
    if (_resourcesFunds && !_current)
        ShowFunds();
    else
        UpdateResources(true, [this] { ShowFunds(); });
}

// Reads the balance when it runs, not when it was queued: from 100, changes of +50 and -20 made
// while the panel waits both show 130.
void SessionHud::ShowFunds() {
    GameMenuHelper* hud = _session.Hud();
    if (!hud || !hud->Funds) return;
    hud->Funds->Text = std::to_string(_session.Local().Funds());
    if (auto* pulse = hud->Funds->Get<TweenScale>()) {
        pulse->PlayForward();
        pulse->ResetToBeginning();
    }
}

void SessionHud::UpdateLifeSupport(int current, int max, bool force) {
    // An unforced call passes only when a second has gone by and the value has changed. A dropped
    // value is not remembered: 44 arriving half a second after 45 is ignored, but the same 44
    // passes once the second is over.
    if (!force && (Time().Now < _lifesupportUpdateTime || current == _prevLifeSupport)) return;
    _prevLifeSupport = current;
    _lifesupportUpdateTime = Time().Now + 1;
    // Unlike the funds, the two values are captured at the time of queueing, so the panel shows
    // them as they were then.
    if (!_resourcesFunds && !_current)
        ShowLifeSupport(current, max);
    else
        UpdateResources(false, [this, current, max] { ShowLifeSupport(current, max); });
}

void SessionHud::ShowLifeSupport(int current, int max) {
    GameMenuHelper* hud = _session.Hud();
    if (!hud) return;
    if (hud->LifeSupportAmount) {
        hud->LifeSupportAmount->Text = std::to_string(current) + "s";
        if (auto* pulse = hud->LifeSupportAmount->Get<TweenScale>()) {
            pulse->PlayForward();
            pulse->ResetToBeginning();
        }
    }
    // A maximum of 0 empties the bar instead of dividing by zero; 30 of 120 fills it to 0.25. The
    // cast keeps the division from being done in integers.
    if (hud->LifeSupport) hud->LifeSupport->SetValue(max != 0 ? static_cast<float>(current) / max : 0.f);
}

void SessionHud::UpdateResources(bool funds, std::function<void()> callback) {
    _queue.push_back({std::move(callback), funds});
}

// Handles at most one request per call, and none while a swap is running. The request leaves the
// queue before its callback runs, so a callback may queue another one.
void SessionHud::TickResourceUpdates() {
    if (_queue.empty() || _current) return;
    ResourceUpdateData entry = std::move(_queue.front());
    _queue.erase(_queue.begin());
    // The wanted panel is already up, so there is nothing to animate and `_current` stays empty.
    if (entry.funds == _resourcesFunds) {
        if (entry.callback) entry.callback();
        return;
    }
    GameMenuHelper* hud = _session.Hud();
    TweenScale* shown = hud ? (_resourcesFunds ? hud->TWFunds.Get() : hud->TWPatient.Get()) : nullptr;
    _current = entry;
    // With no outgoing panel there is no tween whose end could start the second half, so it is
    // started here.
    if (!shown) {
        SwapIn(entry);
        return;
    }
    SwapOut(entry);
}

// Needs a HUD and an outgoing panel, which TickResourceUpdates has checked. The tween starts from
// the panel's present scale, so it does not jump.
void SessionHud::SwapOut(const ResourceUpdateData& entry) {
    GameMenuHelper* hud = _session.Hud();
    TweenScale* shown = _resourcesFunds ? hud->TWFunds.Get() : hud->TWPatient.Get();
    shown->From = shown->Value();
    shown->To = Vec3{PanelShrink};
    // The entry is captured by value because the caller's local is gone by the time the tween
    // finishes.
    shown->SetOnFinished(_session, [this, entry] { SwapIn(entry); });
    shown->PlayForward();
    shown->ResetToBeginning();
}

void SessionHud::SwapIn(const ResourceUpdateData& entry) {
    GameMenuHelper* hud = _session.Hud();
    // `_resourcesFunds` still names the outgoing panel here; it flips only in `complete`, so both
    // panels must be picked before that.
    TweenScale* out = hud ? (_resourcesFunds ? hud->TWFunds.Get() : hud->TWPatient.Get()) : nullptr;
    TweenScale* in = hud ? (_resourcesFunds ? hud->TWPatient.Get() : hud->TWFunds.Get()) : nullptr;
    // The flag and `_current` are settled before the callback, so a callback that calls
    // UpdateFunds or UpdateLifeSupport sees the new panel as up and idle.
    const auto complete = [this, entry] {
        _resourcesFunds = entry.funds;
        _current.reset();
        if (entry.callback) entry.callback();
    };
    if (out) out->Object().SetActive(false);
    // Without an incoming panel the swap still completes; otherwise `_current` would stay set and
    // block every later request.
    if (!in) {
        complete();
        return;
    }
    in->Object().SetActive(true);
    in->From = in->Value();
    in->To = Vec3{1};
    in->SetOnFinished(_session, complete);
    in->PlayForward();
    in->ResetToBeginning();
}

void SessionHud::StartResourceTimer() {
    // Cancelling first keeps a second call from leaving two timers running.
    _resourceTimer.Cancel();
    _resourceTimer = _session.After(ResourceSeconds, [this] { OnResourceTimer(); });
}

void SessionHud::OnResourceTimer() {
    // Rearmed before the emergency check, so the idle swapping resumes by itself once the
    // emergency is over.
    StartResourceTimer();
    if (_session.Mission().Emergency()) return;
    // If a swap is already under way, this asks for the panel that is just coming up, and
    // TickResourceUpdates later drops it as already shown.
    UpdateResources(!_resourcesFunds, {});
}

// Buttons

void SessionHud::ChangeCamera() {
    SessionVehicle* vehicle = _session.Vehicle();
    GameMenuHelper* hud = _session.Hud();
    if (!vehicle) return;
    const int k = vehicle->ChangeCamera();
    // The vehicle's camera index counts from 0 and the label from 1, so index 0 reads "1".
    if (hud && hud->CameraName) hud->CameraName->Text = std::to_string(k + 1);
}

void SessionHud::ChangeHeadlights() {
    SessionVehicle* vehicle = _session.Vehicle();
    GameMenuHelper* hud = _session.Hud();
    if (!vehicle || !hud) return;
    const bool on = vehicle->ChangeHeadlights();
    SetColor(hud->Headlights.Get(), on ? Green : Color::White);
    Show(hud->HeadlightBeam.Get(), on);
}

void SessionHud::ChangeBeam() {
    SessionVehicle* vehicle = _session.Vehicle();
    GameMenuHelper* hud = _session.Hud();
    if (!vehicle || !hud) return;
    const int b = vehicle->ChangeBeam();
    if (hud->HeadlightBeam)
        if (const auto* row = hud->HeadlightBeam->Get<WidgetHelper>())
            if (auto* label = dynamic_cast<UILabel*>(row->Widget(0))) label->Text = b != 0 ? "HIGH" : "LOW";
}

void SessionHud::OnMinimap() {
    if (!_session.IsReady()) return;
    ZoMinimap* minimap = ZoMinimap::Instance();
    GameMenuHelper* hud = _session.Hud();
    if (!minimap) return;
    minimap->Show(!minimap->IsVisible());
    // Visibility is read back after the switch, so the tint matches what the minimap really did.
    if (hud) SetColor(hud->MinimapBtn.Get(), minimap->IsVisible() ? Blue : Color::White);
}

void SessionHud::OnWipersButton() {
    SessionVehicle* vehicle = _session.Vehicle();
    if (!vehicle) return;
    const int m = vehicle->OnWipers();
    GameMenuHelper* hud = _session.Hud();
    // The button that the UI reports as current takes the tint; without one it falls to the HUD's
    // own wiper button.
    UIButton* button = UIButton::Current() ? UIButton::Current() : hud ? hud->Wipers.Get() : nullptr;
    SetColor(button, m == 1 ? RuTools::darkgreen : m == 2 ? Blue : Color::White);
}

void SessionHud::OnBeaconsBtn() {
    SessionVehicle* vehicle = _session.Vehicle();
    if (!vehicle) return;
    vehicle->SetBeacons(!vehicle->BeaconsOn());
    GameMenuHelper* hud = _session.Hud();
    UIButton* button = UIButton::Current() ? UIButton::Current() : hud ? hud->BeaconsBtn.Get() : nullptr;
    // The state is asked again instead of assumed: VehicleAdapter ignores the switch on a vehicle
    // without beacons, and the button then stays white.
    SetColor(button, vehicle->BeaconsOn() ? RuTools::darkgreen : Color::White);
}

void SessionHud::OnCruiseControl() {
    SessionVehicle* vehicle = _session.Vehicle();
    if (!vehicle) return;
    // The button is not tinted by the click but by the vehicle's own report. WhileAlive ties that
    // callback to the session's lifetime.
    vehicle->SetCruiseControl(WhileAlive(_session, [this](bool on) { CruiseCallaback(on); }));
}

void SessionHud::CruiseCallaback(bool on) {
    if (GameMenuHelper* hud = _session.Hud()) SetColor(hud->CruiseControl.Get(), on ? Blue : Color::White);
}

void SessionHud::OnStartRain() {
    if (!_session.Vehicle()) return;
    if (ZoClimate* climate = ZoClimate::Instance()) climate->SwitchRain();
}

// Traffic and climate

bool SessionHud::NeedFreeRoad(const Vec3& position) const {
    const ZoPlayer* player = ZoPlayer::Instance();
    const SessionVehicle* vehicle = _session.Vehicle();
    if (!player || !vehicle || !vehicle->BeaconsOn()) return false;
    const Vec3 d = player->Object().Position() - position;
    // Squared distances avoid a root. The limit itself is outside: 30 m one way and 40 m across
    // gives exactly 2500, and traffic does not yield.
    return Dot(d, d) < FreeRoadDistanceSq;
}

bool SessionHud::IsSafeForTraffic(const TrafficWaypoint* candidate) const {
    if (!candidate) return true;
    const Vec3 at = candidate->Object().Position();
    for (const Ref<ZoPatient>& site : _session.Mission().LoadedPatients()) {
        // Sites that are gone, hidden or disabled do not keep traffic away; one active site that
        // is too near is enough to refuse the waypoint.
        if (!site || !site->IsShownAndEnabled()) continue;
        const Vec3 d = site->Object().Position() - at;
        if (Dot(d, d) < PatientMission::SafeSpawnDistanceSq) return false;
    }
    return true;
}

void SessionHud::OnRainStateChanged(const RainState& state) {
    SessionVehicle* vehicle = _session.Vehicle();
    if (!vehicle) return;
    if (state.Raining) {
        vehicle->StartRain(true);
        // Rain is started first and then paused under cover, so it can resume when the vehicle is
        // outdoors again.
        if (state.Outdoors)
            vehicle->ResumeRain();
        else
            vehicle->PauseRain();
    } else {
        vehicle->StartRain(false);
    }
}

}  // namespace bly
