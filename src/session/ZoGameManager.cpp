/*
 * Runs one drive from the first request to the save at its end. OnStart begins the session at once
 * or after the server's replies; StartSession connects input, HUD and world events and asks for
 * the map. OnUpdate then waits for the world, and the vehicle is set down one frame after
 * OnZoReady has chosen its place. World events keep the entry side, the route distance and the
 * arrows current, while the mission and HUD members get their ticks from here. Leaving, quitting
 * and closing all end in SaveDrive, which takes effect once.
 */
#include <nlohmann/json.hpp>

#include "session/ZoGameManager.h"

#include <cmath>

#include "data/APIManager.h"
#include "data/AchievementManager.h"
#include "data/GameDataProperties.h"
#include "data/Globals.h"
#include "data/LocalPlayer.h"
#include "data/PatientObjectData.h"
#include "data/Profile.h"
#include "data/RuTools.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Clock.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Shared.h"
#include "platform/host/HostActivity.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Schema.h"
#include "platform/ui/Tweens.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIHelper.h"
#include "platform/ui/UILabel.h"
#include "session/SessionVehicle.h"
#include "session/SpawnText.h"
#include "session/VehicleAdapter.h"
#include "session/ZoPatient.h"
#include "session/ui/GameMenuHelper.h"
#include "session/ui/MessageManager.h"
#include "session/ui/OverlayManager.h"
#include "session/ui/ProgressScroller.h"
#include "session/ui/RewardUI.h"
#include "traffic/TrafficSystem.h"
#include "vehicle/InputSchemes.h"
#include "vehicle/VehicleInputManager.h"
#include "world/ZoCell.h"
#include "world/ZoClimate.h"
#include "world/ZoDestination.h"
#include "world/ZoEffectManager.h"
#include "world/ZoFacilityCells.h"
#include "world/ZoIntersection.h"
#include "world/ZoManager.h"
#include "world/ZoMinimap.h"
#include "world/ZoPlayer.h"

namespace bly {

namespace {

void Show(Component* component, bool show) {
    if (component) component->Object().SetActive(show);
}

}  // namespace

void ZoGameManager::Describe(Schema& s) {
    CarGameManager::Describe(s);
    s.Field("PlayerInput", &ZoGameManager::PlayerInput)
        .Field("TestGearbox", &ZoGameManager::TestGearbox)
        .Field("Notification", &ZoGameManager::Notification)
        .Field("ResetTime", &ZoGameManager::ResetTime);
    s.Method("OnExitButton", &ZoGameManager::OnExitButton)
        .Method("OnQuit_No", &ZoGameManager::OnQuit_No)
        .Method("OnQuit_Yes", &ZoGameManager::OnQuit_Yes)
        .Method("OnHospitalButton", &ZoGameManager::OnHospitalButton)
        .Method("OnOpenGPSBtn", &ZoGameManager::OnOpenGPSBtn)
        .Method("OnQuitApp", &ZoGameManager::OnQuitApp);
    s.Method("OnHelp", &ZoGameManager::OnHelp)
        .Method("OnBtnHelpClick", &ZoGameManager::OnBtnHelpClick)
        .Method("HelpVideo_CallBack", &ZoGameManager::HelpVideo_CallBack)
        .Method("OnBtnVideoFuelClick", &ZoGameManager::OnBtnVideoFuelClick)
        .Method("FuelVideo_CallBack", &ZoGameManager::FuelVideo_CallBack);
}

// Null when there is no manager or the current one is of another type, so callers have to check.
ZoGameManager* ZoGameManager::Instance() {
    return dynamic_cast<ZoGameManager*>(GameManager::Instance());
}

GameMenuHelper* ZoGameManager::Hud() const {
    return GameMenuHelper::Instance();
}

// The lookup is repeated while it finds nothing, and the first manager found is kept.
APIManager* ZoGameManager::Api() {
    if (!_api) _api = APIManager::Instance();
    return _api.Get();
}

// A gamepad takes precedence over the mode in the settings. A mode outside the list gives null; a
// negative one becomes a huge index in the cast and fails the same test.
PlayerInput* ZoGameManager::ActiveScheme() const {
    if (_gamepadInput) return _gamepadInput.Get();
    const auto mode = static_cast<size_t>(Local().InputMode);
    return mode < PlayerInput.size() ? PlayerInput[mode].Get() : nullptr;
}

VehicleProperties* ZoGameManager::ActiveVehicle() {
    GameDataProperties* catalogue = GameData();
    return catalogue ? catalogue->GetVehicle(Local().VehicleID) : nullptr;
}

// Adds one record to the profile at first use and returns that same one for the rest of the drive.
// The vehicle's id is read at that moment, so a call before StartSession has settled the vehicle
// would record the wrong one.
Stats& ZoGameManager::SessionStats() {
    if (!_stats) {
        _stats = std::make_unique<Stats>(Local().ActiveProfile().AddStats());
        _stats->SetVehicleId(Local().VehicleID);
    }
    return *_stats;
}

void ZoGameManager::Toast(const std::string& text, bool queue) {
    if (Notification) Notification->Add(text, queue);
}

// Start-up

void ZoGameManager::OnCreate() {
    CarGameManager::OnCreate();
    Current<VehicleHost>() = Ref<VehicleHost>(&_hud, Life());
    if (!Local().RealGameplay) Local().VehicleID = LocalTestVehicle;
}

void ZoGameManager::OnStart() {
    CarGameManager::OnStart();
    if (OverlayManager* fader = OverlayManager::Instance()) fader->SetBlack();
    GameDataProperties* catalogue = GameData();
    LocalPlayer& local = Local();
    // A save that is already loaded needs no handshake. Without a catalogue or an API manager none
    // is possible, and the session starts with what the player object holds.
    if (local.SaveGameLoaded || !catalogue || !APIManager::Instance()) {
        StartSession();
        return;
    }
    // The drive is the game's first scene: it takes the save and the handshake that the menu would have made.
    local.Load(catalogue);
    local.SaveGameLoaded = true;
    local.RealGameplay = true;
    // Stays set until the reply to the introduction; OnQuit saves nothing meanwhile.
    _handshake = true;
    // Kept as a value because the save request's callback needs its own copy: this function has
    // returned by the time that reply comes.
    const auto introduce = [this] {
        Api()->SendRequest("/introduce/", {{"id", Local().ActiveProfile().ID()}}, *this, [this](APIResponse& r) {
            const Json& d = r.Dict();
            LocalPlayer& player = Local();
            // A failed handshake is only logged. The session starts either way, with the values
            // from the local save.
            if (r.IsResponseSuccess()) {
                player.SetFunds(RuTools::GetDictLong("funds", d));
                player.Patients = RuTools::GetDictLong("jobs", d);
                if (auto token = RuTools::GetDictString("token", d)) player.Token = *token;
                player.AdValue = RuTools::GetDictInt("advalue", d);
                player.FuelPrice = RuTools::GetDictFloat("fuelprice", d);
                player.TimeOfDay = RuTools::GetDictFloat("timeofday", d);
                // Zero or less keeps the length already held, since OnZoReady divides by it.
                if (const int length = RuTools::GetDictInt("daylength", d); length > 0) player.DayLength = length;
                // Belongs with TimeOfDay above: OnZoReady adds the real time passed since this
                // moment to the server's time of day.
                player.TimeStart = static_cast<float>(Time().Real);
                if (d.contains("items") && d["items"].is_array())
                    for (const Json& item : d["items"]) player.AddItem(RuTools::ToInt(item));
                if (d.contains("vehicles") && d["vehicles"].is_array())
                    for (const Json& vehicle : d["vehicles"])
                        if (vehicle.is_array() && !vehicle.empty())
                            if (VehicleProperties* v = GameData()->GetVehicle(RuTools::ToInt(vehicle[0])))
                                v->SetOwned(true);
            } else {
                Log::Error("ZoGameManager: the handshake failed: {}", r.Error().value_or("no error"));
            }
            _handshake = false;
            StartSession();
        });
    };
    // The introduction sends the profile's id, which a new profile gets only from the reply to
    // "/save/". The requests therefore run one after the other, and a failed save still goes on to
    // the introduction.
    if (!local.ActiveProfile().Saved()) {
        Api()->SendRequest("/save/",
                           {{"name", local.ActiveProfile().Name().value_or(LocalPlayer::DefaultProfileName)},
                            {"uniqueid", local.DeviceID()}},
                           *this, [this, introduce](APIResponse& r) {
                               if (r.IsResponseSuccess()) {
                                   Local().ActiveProfile().SetID(RuTools::GetDictInt("id", r.Dict()));
                                   Local().ActiveProfile().SetSaved(true);
                               }
                               introduce();
                           });
    } else {
        introduce();
    }
}

void ZoGameManager::StartSession() {
    // Reached directly from OnStart or from a server reply; a second run would connect every
    // handler twice.
    if (_started) return;
    _started = true;
    LocalPlayer& local = Local();
    // Every sound of the drive, the van's and the town's alike, at the player's effect volume.
    Shared<AudioSystem>().SetVolume(AudioGroup::Effects, local.SoundFxVolume);
    GameDataProperties* catalogue = GameData();
    _zo = ZoManager::Instance();
    _api = APIManager::Instance();
    _gameStartTime = Time().Now;

    // Settles which scheme is active before OnInitialFadeIn and SpawnLocalVehicle ask ActiveScheme
    // for it.
    ChooseInput();
    if (MainCamera) MainCamera->Far = local.GameQuality == Quality::eLow ? LowQualityFarClip : FarClip;
    LimitView(local.GameQuality == Quality::eLow);
    if (local.GameQuality == Quality::eLow && _zo) _zo->SetAssetQuality(1);
    if (PerformanceStats* stats = PerfStats()) {
        stats->ShowStats = Globals::Instance().ShowFPS;
        stats->SetEnabled(Globals::Instance().ShowFPS);
    }
    BindHud();
    Shared<UIHelper>().Clear();
    _hud.UpdateFunds(0);
    if (OverlayManager* fader = OverlayManager::Instance()) fader->SetBlack();

    // Connected ahead of LoadWorld below, so that events raised during the loading find their
    // handlers.
    if (_zo) {
        _zo->OnCellChanged().Connect(*this, [this](const CellChange& c) { OnZoCellChanged(c); });
        _zo->OnPathUpdated().Connect(*this, [this](const RouteStep& s) { OnZoPathUpdated(s); });
        _zo->OnTargetReached().Connect(*this, [this](const TargetEvent& e) { OnZoTargetReached(e); });
        _zo->OnNextTarget().Connect(*this, [this](const TargetEvent& e) { OnZoNextTarget(e); });
    }
    if (ZoClimate* climate = ZoClimate::Instance()) {
        // Holds the sky at noon while the town loads; OnZoReady sets the real day length and time
        // and enables the climate again.
        climate->DayLength = ZoClimate::FrozenDayLength + 1;
        climate->SetTime(.5f);
        climate->SetEnabled(false);
        // The climate has a single callback slot, so the one already there is kept and called
        // first.
        auto previous = climate->RainCallback();
        climate->SetRainCallback(WhileAlive(*this, [this, previous](const RainState& state) {
            if (previous) previous(state);
            _hud.OnRainStateChanged(state);
        }));
    }
    _mission.RestoreServed();

    // A vehicle the catalogue does not know falls back to the first one owned.
    if (local.RealGameplay) LocalTestVehicle = local.VehicleID;
    VehicleProperties* entry = catalogue ? catalogue->GetVehicle(LocalTestVehicle) : nullptr;
    // With no vehicle owned, the catalogue's first entry is driven. The chosen id also goes into
    // VehicleID, because ActiveVehicle and SaveDrive find their entry by it.
    if (!entry && catalogue && !catalogue->Vehicles().empty()) {
        VehicleProperties* fallback = &catalogue->Vehicles().front();
        for (VehicleProperties& v : catalogue->Vehicles())
            if (v.Owned()) {
                fallback = &v;
                break;
            }
        Log::Error("ZoGameManager: vehicle {} is unknown; driving vehicle {}", LocalTestVehicle, fallback->ID);
        LocalTestVehicle = fallback->ID;
        local.VehicleID = fallback->ID;
        entry = fallback;
    }
    _mission.ChooseFirstEmergency();
    _spawnNavigate = true;
    _inactiveTime = Time().Now + GpsIdleSeconds;

    if (entry) {
        if (ZoClimate* climate = ZoClimate::Instance()) climate->SetState(entry->Snow(), entry->Outside());
        if (_zo) {
            const std::string map = ChooseMap(*entry);
            // On failure the vehicle's saved place goes along with its map, since a cell and a
            // state from another map mean nothing in the default one.
            if (!_zo->LoadWorld(map)) {
                // An unknown map: the default one, from the home hospital.
                Log::Error("ZoGameManager: map {} could not be loaded; loading the default map", map);
                entry->SetWorldMap("");
                entry->SetInDepot(true);
                entry->SetState(Json());
                entry->SetSpawnCell("");
                _zo->LoadWorld(_zo->SavePath);
            }
        }
    }
    _mission.CountDepotItems();
    _hud.StartResourceTimer();
    _hud.UpdateLifeSupport(0, 1, true);
    AchievementManager::Instance().SetUnlockCallback([](const Achievement&) { (void)LocalPlayer::Instance().IsAds(); });
}

// An entry with the map name "town" gives "Assets/Maps/town"; an empty name gives the world's own
// SavePath. The caller has to make sure that _zo is set.
std::string ZoGameManager::ChooseMap(VehicleProperties& entry) {
    return entry.WorldMap().empty() ? _zo->SavePath : "Assets/Maps/" + entry.WorldMap();
}

void ZoGameManager::ChooseInput() {
    const std::vector<std::string> pads = Shared<Input>().PadNames();
    // A pad counts only if the first name in the list is not empty; names further down are not
    // looked at.
    const bool pad = !pads.empty() && !pads.front().empty();
    if (!pad) {
        for (size_t i = 0; i < PlayerInput.size(); ++i)
            if (PlayerInput[i]) PlayerInput[i]->Object().SetActive(i == static_cast<size_t>(Local().InputMode));
        return;
    }
    // This object is made here and belongs to the session, which destroys it in OnDestroy.
    SceneObject& object = CreateObject("__gamepad__");
    _gamepadObject = &object;
    _gamepadInput = &object.Add<GamepadPlayerInput>();
    for (const Ref<bly::PlayerInput>& scheme : PlayerInput)
        if (scheme) scheme->Object().SetActive(false);
}

void ZoGameManager::BindHud() {
    GameMenuHelper* hud = Hud();
    if (!hud) return;
    const bool beta = Globals::Instance().Beta;
    if (hud->DevCompleteMission) {
        // Removes handlers bound earlier, so in a beta the button only starts the rain and
        // otherwise does nothing.
        hud->DevCompleteMission->OnClick.Clear();
        if (beta) hud->DevCompleteMission->OnClick.Connect(*this, [this] { _hud.OnStartRain(); });
        hud->DevCompleteMission->Object().SetActive(beta);
    }
    Show(hud->Debug.Get(), beta);
    _hud.BindButtons();
    _roadside.BindButtons();
    _help.BindButtons();
}

// The frame

void ZoGameManager::OnUpdate() {
    CarGameManager::OnUpdate();
    // While the handshake is under way there is no world or HUD binding to work on.
    if (!_started) return;
    OverlayManager* fader = OverlayManager::Instance();
    // Stands before the readiness test below on purpose: in the frame the world becomes ready,
    // OnZoReady picks the spawn point, and the vehicle follows in the next one.
    if (_zoready && LocalTestVehicle != -1) {
        // The id doubles as the request: taking 3 leaves -1 behind, and later frames spawn
        // nothing.
        const int id = std::exchange(LocalTestVehicle, -1);
        SpawnLocalVehicle(id);
    }
    // The back button that skips a video is the video's alone. While the town loads, the loading screen covers the
    // quit confirmation and its pause would hold the loading up, so back does nothing until the vehicle is on the road.
    if (Shared<Input>().BackPressed() && _vehicleReady && !_leaving && !Shared<HostActivity>().Busy()) {
        // The back button toggles: a second press closes the confirmation that the first one
        // opened.
        if (IsQuitConfirmShown())
            OnQuit_No();
        else
            ShowQuitConfirm();
    }
    if (!_zoready && _zo) {
        _zoready = _zo->IsReady();
        if (_zoready) {
            OnZoReady();
        } else if (ZoMinimap* minimap = ZoMinimap::Instance(); minimap && fader) {
            fader->SetText("准备中..." + std::to_string(minimap->Progress()) + "%");
            fader->b = false;
        }
    }
    SessionVehicle* vehicle = Vehicle();
    // Waits until the vehicle has all but stopped and no fade is playing. Clearing _checkFuel
    // keeps the message from being added again in every frame.
    if (_checkFuel && vehicle && vehicle->FuelLevel() == 0 && std::abs(vehicle->Velocity()) < .1f &&
        !(fader && fader->IsPlaying())) {
        _checkFuel = false;
        if (MessageManager* messages = MessageManager::Instance())
            messages->AddMessage("你没有燃料了，打电话求救!", "Info", WhileAlive(*this, [this] { OnHelp(); }));
    }
    // The first job's countdown starts once the town is ready and the loading screen lifts, not while the player
    // still waits behind it.
    if (_vehicleReady && _zoready && _spawnNavigate) {
        _spawnNavigate = false;
        _mission.FirstNavigation();
    }
    PatientObjectData* emergency = _mission.Emergency();
    GameMenuHelper* hud = Hud();
    if (emergency) {
        // A running job keeps pushing the deadline ahead, so the idle time starts when the job
        // ends. After it the GPS button blinks for GpsBlinkSeconds, again every GpsBlinkEvery,
        // until a job is taken.
        _inactiveTime = Time().Now + GpsIdleSeconds;
    } else if (Time().Now > _inactiveTime) {
        _inactiveTime = Time().Now + GpsBlinkEvery;
        if (hud && hud->GPS)
            if (auto* blink = hud->GPS->Get<TweenColor>()) {
                blink->Style = TweenStyle::PingPong;
                blink->PlayForward();
                _notificationTime = Time().Now + GpsBlinkSeconds;
            }
    }
    // Zero means that no blink is running. The tween is rewound before it is disabled, or the
    // button would keep whatever colour it had at that moment.
    if (_notificationTime > 0 && Time().Now > _notificationTime) {
        _notificationTime = 0;
        if (hud && hud->GPS)
            if (auto* blink = hud->GPS->Get<TweenColor>()) {
                blink->Play(true);
                blink->ResetToBeginning();
                blink->SetEnabled(false);
            }
    }
    if (emergency) _hud.UpdateLifeSupport(emergency->LifeSupport(), emergency->MaxLifeSupport(), false);
    _mission.Tick();
    _hud.TickResourceUpdates();
}

void ZoGameManager::OnZoReady() {
    _spawnPoint = GetSpawnPoint(LocalTestVehicle);
    OverlayManager* fader = OverlayManager::Instance();
    if (fader) fader->SetText("");
    LocalPlayer& local = Local();
    // With .9 from the server, 300 s since then and a day of 1200 s this gives .9 + .25 = 1.15,
    // and taking off the whole days leaves .15. The lower bound of 1 prevents a division by zero.
    double t = local.TimeOfDay + (Time().Real - local.TimeStart) / std::max(1, local.DayLength);
    t -= std::floor(t);
    if (ZoClimate* climate = ZoClimate::Instance()) {
        climate->CanRain = local.RainMode == 0;
        // Type 0 lets the day run. Any other type freezes it: 1 at noon, 2 at midnight, and the
        // rest at the time just worked out.
        climate->DayLength =
            local.DayNightType == 0 ? static_cast<float>(local.DayLength) : ZoClimate::FrozenDayLength + 1;
        if (local.DayNightType == 1) t = .5;
        if (local.DayNightType == 2) t = 0;
        climate->SetTime(static_cast<float>(t));
        climate->SetEnabled(true);
    }
    // The traffic starts once the world is there, and never sets a car down at an accident site. With the traffic
    // switched off there is no spawner.
    if (TrafficSystem* traffic = TrafficSystem::Instance(); traffic && local.Traffic) {
        traffic->SetCustomSafeCheck([this](const TrafficWaypoint& node) { return _hud.IsSafeForTraffic(&node); });
        traffic->Resume();
    }
    // Held in a member so that OnDestroy can cancel it. Without a fader the opening steps are run
    // directly, or the controls would not be initialized.
    _fadeInTimer = After(1, [this] {
        if (OverlayManager* f = OverlayManager::Instance())
            f->DoFadeIn(WhileAlive(*this, [this] { OnInitialFadeIn(); }));
        else
            OnInitialFadeIn();
    });
}

void ZoGameManager::OnInitialFadeIn() {
    if (bly::PlayerInput* scheme = ActiveScheme()) scheme->Initialize();
    if (GameMenuHelper* hud = Hud()) {
        UIHelper& registry = Shared<UIHelper>();
        // Buttons absent from the HUD are skipped, so a reduced layout works too.
        for (UIButton* button :
             {hud->DevCompleteMission.Get(), hud->ExitButton.Get(), hud->QuitYes.Get(), hud->QuitNo.Get(),
              hud->DriverCamera.Get(), hud->FuelBtn.Get(), hud->TollBtn.Get(), hud->GPS.Get(), hud->CruiseControl.Get(),
              hud->HelpButton.Get(), hud->Wipers.Get(), hud->Headlights.Get(), hud->HeadlightBeam.Get(),
              hud->MinimapBtn.Get(), hud->CarwashBtn.Get(), hud->BeaconsBtn.Get(), hud->DepotBtn.Get(),
              hud->PatientBtn.Get(), hud->HospitalBtn.Get()})
            if (button) registry.Add(&button->Object());
    }
    // Started only here, so patients are not updated behind the black screen.
    _patientUpdateTimer = Every(1, 1, [this] { _mission.OnPatientUpdate(); });
}

// The vehicle's place

SceneObject* ZoGameManager::GetSpawnPoint(int vehicleid) {
    if (!_zo) return nullptr;
    GameDataProperties* catalogue = GameData();
    VehicleProperties* entry = catalogue ? catalogue->GetVehicle(vehicleid) : nullptr;
    std::string text = Local().Spawn;
    // Stays true for a vehicle that is not in the catalogue, which therefore starts at the
    // hospital.
    bool inDepot = true;
    if (entry) {
        inDepot = entry->InDepot();
        if (!inDepot) {
            // A vehicle that has crossed no side since it left the depot stands in the home cell, by no known side.
            if (entry->SpawnCell().empty())
                if (std::optional<SpawnText> home = SpawnText::Parse(Local().Spawn)) entry->SetSpawnCell(home->Cell);
            text = entry->SpawnCell();
        }
    }
    std::optional<SpawnText> spawn = SpawnText::Parse(text);
    if (spawn && !_zo->Map().Find(spawn->Cell)) {
        // A place the map does not know: the home hospital, without the saved position.
        Log::Error("ZoGameManager: spawn cell {} is not in the map; starting at the hospital", spawn->Cell);
        spawn = SpawnText::Parse(DefaultSpawn);
        inDepot = true;
        if (entry) {
            entry->SetSpawnCell("");
            entry->SetState(Json());
            entry->SetInDepot(true);
        }
    }
    if (spawn) {
        _activeCellEntry = spawn->Side;
        // The weather of the cell the drive starts in: a zone applies only as it is crossed, and what the save
        // remembers may be from elsewhere.
        if (ZoClimate* climate = ZoClimate::Instance())
            if (const ZoCellData* start = _zo->Map().Find(spawn->Cell))
                climate->OnEffectChanged(start->snow ? ZoEffectManager::SnowZone : ZoEffectManager::RainZone,
                                         climate->Outside());
        // Out of the depot the vehicle stands at the hospital's own spawn, whatever side the text names.
        _zo->InitializeSpawn(spawn->Cell, inDepot ? ZoDirection::None : spawn->Side);
    } else {
        // Reached only when the text could not be parsed, so there is no cell name to use.
        _zo->InitializeSpawn("0_0", ZoDirection::None);
    }
    // Looks for the loaded cell with the spawn's coordinates. A hospital asset with its own Spawn
    // wins over the cell's; if neither has one, or the cell is no hospital, the world's spawn
    // point is used.
    if (inDepot && spawn) {
        if (const auto at = Grid::ParseKey(spawn->Cell)) {
            for (const Ref<ZoCell>& cell : _zo->LoadedCells()) {
                if (!cell || cell->X() != at->X || cell->Y() != at->Y) continue;
                auto* hospitalCell = dynamic_cast<ZoHospitalCell*>(cell.Get());
                if (!hospitalCell) break;
                for (const Ref<ZoAsset>& asset : cell->Assets())
                    if (auto* hospital = dynamic_cast<ZoHospital*>(asset.Get()); hospital && hospital->Spawn)
                        return hospital->Spawn.Get();
                if (hospitalCell->Spawn) return hospitalCell->Spawn.Get();
            }
        }
    }
    return _zo->SpawnPoint();
}

void ZoGameManager::SpawnLocalVehicle(int vehicleID) {
    CarGameManager::SpawnLocalVehicle(vehicleID);
    if (!_localVehicle) return;
    // Added only when the vehicle has a controller to pass requests to and no session component
    // yet; a second one would make the lookup by SessionVehicle ambiguous.
    if (!_localVehicle->Get<SessionVehicle>() && _localVehicle->Get<VehicleInputManager>())
        _localVehicle->Add<VehicleAdapter>();
    // The sites' and hospitals' triggers know the player's vehicle by its tag.
    if (_localVehicle->Tag.empty()) _localVehicle->Tag = PlayerTriggerTag;
    SessionVehicle* vehicle = Vehicle();
    ZoPlayer& tracker = _localVehicle->GetOrAdd<ZoPlayer>();
    GameMenuHelper* hud = Hud();
    if (hud && hud->CameraName) hud->CameraName->Text = std::to_string(Local().DriveCam + 1);
    if (!vehicle) {
        Log::Error("ZoGameManager: the vehicle {} has no driving controls", vehicleID);
        return;
    }
    // The scheme in use drives: a pad has no gear controls, so it drives with the automatic gearbox.
    bly::PlayerInput* scheme = ActiveScheme();
    GearboxType gearbox = Local().RealGameplay ? Local().Gearbox : TestGearbox;
    if (_gamepadInput) gearbox = GearboxType::eAutomatic;
    if (VehicleProperties* entry = GameData() ? GameData()->GetVehicle(vehicleID) : nullptr) {
        // From the depot the vehicle starts with an empty state; the old one would bring back its
        // last place on the road. The copy below is needed because DeserializeState takes a
        // reference it may change.
        if (entry->InDepot()) entry->SetState(Json::object());
        Json state = entry->State();
        vehicle->DeserializeState(state);
        vehicle->Initialize(*entry, scheme, Local().DriveCam, gearbox);
    }
    if (_zo) _zo->InitializePlayer(tracker);
    // Read only after InitializePlayer has had the tracker, so that the vehicle and the tracker
    // start from the same waypoint.
    vehicle->SetWaypoint(tracker.Waypoint());
    if (ZoClimate* climate = ZoClimate::Instance(); climate && climate->Night()) _hud.ChangeHeadlights();
}

TrafficWaypoint* ZoGameManager::GetPlayerVehicleWaypoint() const {
    const SessionVehicle* vehicle = Vehicle();
    return vehicle ? vehicle->Waypoint() : nullptr;
}

// The same two measures StartSession takes for low quality, applied while the drive is running.
void ZoGameManager::OnAutoLowQuality() {
    CarGameManager::OnAutoLowQuality();
    if (_zo) _zo->SetAssetQuality(1);
    LimitView(true);
}

void ZoGameManager::LimitView(bool low) {
    // The climate sets the far clip by the time of day; at low quality it stops at the shorter view.
    if (ZoClimate* climate = ZoClimate::Instance()) climate->FarClipLimit = low ? LowQualityFarClip : 0;
}

// World events

void ZoGameManager::OnZoCellChanged(const CellChange& change) {
    ZoCell* cell = change.Cell;
    if (!cell) return;
    for (ZoDirection side : {ZoDirection::ZoEast, ZoDirection::ZoWest, ZoDirection::ZoNorth, ZoDirection::ZoSouth}) {
        // The side has to be an exit of the cell and the waypoint has to lie on its entry. The
        // first match wins; without one, the earlier side and the saved cell stay as they are.
        if (!cell->IsExit(side) || !cell->IsEntry(side, change.Waypoint)) continue;
        _activeCellEntry = side;
        if (VehicleProperties* entry = ActiveVehicle()) entry->SetSpawnCell(SpawnText::Make(cell->GetKey(), side));
        break;
    }
    if (GameMenuHelper* hud = Hud(); hud && hud->Debug) {
        std::string text = cell->GetKey();
        if (cell->Record() && cell->Record()->sublevel) text += " - " + cell->Record()->sublevel->Name;
        hud->Debug->Text = text;
    }
    // The first cell change shows that the vehicle is on the road. OnUpdate holds back the quit
    // confirmation and the first job until then.
    _vehicleReady = true;
}

void ZoGameManager::OnZoPathUpdated(const RouteStep& step) {
    // On a path of 6 cells at index 2 there are 6 - 2 - 1 = 3 left, and 0 on the last one. A null
    // step leaves the label unchanged.
    if (step) SetTravelingDistance(static_cast<int>(step->path.size()) - step->pathidx - 1);
}

// Points the way into the destination from the side by which the route enters its last cell. The
// flag sets which kind is tried first, and the other is tried only if that one does not apply.
void ZoGameManager::ShowTargetArrows(const TargetEvent& event, bool hospitalFirst) {
    if (!event.Destination || !event.Target || event.Target->path.empty()) return;
    ZoAsset* asset = event.Destination->Asset.Get();
    ZoCell* cell = asset ? asset->Object().GetInParents<ZoCell>() : nullptr;
    const ZoDirection entry = event.Target->path.back()->entry;
    const auto fuel = [&] {
        auto* station = dynamic_cast<ZoFuelStationCell*>(cell);
        if (!station) return false;
        station->ResetDirectionArrows();
        station->ShowFuelEntryDirection(entry);
        return true;
    };
    const auto hospital = [&] {
        auto* h = dynamic_cast<ZoHospitalCell*>(cell);
        // The asset has to be a hospital as well: another destination in a hospital's cell must
        // not light the way to the depot.
        if (!h || !dynamic_cast<ZoHospital*>(asset)) return false;
        h->ResetDirectionArrows();
        h->ShowDepotEntryDirection(entry);
        return true;
    };
    if (hospitalFirst) {
        if (!hospital()) fuel();
    } else if (!fuel()) {
        hospital();
    }
}

void ZoGameManager::OnZoTargetReached(const TargetEvent& event) {
    ShowTargetArrows(event, false);
    if (GameMenuHelper* hud = Hud(); hud && hud->RouteDistance) {
        hud->RouteDistance->Object().SetActive(false);
        _routeDistanceShown = false;
    }
}

void ZoGameManager::OnZoNextTarget(const TargetEvent& event) {
    ShowTargetArrows(event, true);
}

// A count of 4 shows "4km", one for each cell. Zero is still shown; only a negative count hides
// the label.
void ZoGameManager::SetTravelingDistance(int cells) {
    GameMenuHelper* hud = Hud();
    _routeDistanceShown = cells >= 0;
    if (!hud || !hud->RouteDistance) return;
    if (cells >= 0) {
        hud->RouteDistance->Text = std::to_string(cells) + "km";
        if (auto* pulse = hud->RouteDistance->Get<TweenScale>()) {
            // Started and then rewound, so each new distance pulses from the beginning even if the
            // last pulse is still running.
            pulse->PlayForward();
            pulse->ResetToBeginning();
        }
    }
    hud->RouteDistance->Object().SetActive(cells >= 0);
}

// Marks the first turn of a new route from the cell the player is in. Special arrows apply in a
// fuel station's cell for type 4 and in a hospital's for types 1, 3 and 4; every other case gets
// the plain arrow from the entry side to the route's first exit.
void ZoGameManager::ShowStartDirectionArrows(const RouteStep& route) {
    if (!route || route->path.empty()) return;
    ZoPlayer* player = ZoPlayer::Instance();
    ZoCell* c = player ? player->Cell() : nullptr;
    if (!c) return;
    const ZoDirection e = route->path.front()->exit;
    const int type = static_cast<int>(route->type);
    if (auto* station = dynamic_cast<ZoFuelStationCell*>(c); station && type == 4) {
        station->ResetDirectionArrows();
        station->ShowFuelEntryDirection(_activeCellEntry);
        return;
    }
    if (auto* hospital = dynamic_cast<ZoHospitalCell*>(c)) {
        if (type == 1 || type == 4) {
            hospital->ResetDirectionArrows();
            hospital->ShowDepotExitDirection(e);
            // The second cell gets its arrow now as well. A path of one cell has no such step, and
            // the neighbour may not be there.
            if (route->path.size() >= 2)
                if (ZoCell* next = c->Neighbour(e))
                    next->ShowDirectionArrow(route->path[1]->entry, route->path[1]->exit);
            return;
        }
        if (type == 3) {
            hospital->ResetDirectionArrows();
            hospital->ShowDepotEntryDirection(_activeCellEntry);
            return;
        }
    }
    c->ShowDirectionArrow(_activeCellEntry, e);
}

// Moves the world's origin to the given cell, or to the player's when it is null. Whatever is not
// part of a cell has to move by the same shift here, or it would be left behind by the ground.
void ZoGameManager::UpdateWorldOrigin(ZoCell* cell) {
    if (!cell) {
        ZoPlayer* player = ZoPlayer::Instance();
        cell = player ? player->Cell() : nullptr;
    }
    if (!cell || !_zo) return;
    const Vec3 shift = _zo->SetWorldOrigin(cell->X(), cell->Y());
    // The origin was already there and nothing has moved, so the traffic need not be cleared.
    if (shift == Vec3(0)) return;
    // The cars' lane nodes moved with their cells; the spawner sets new ones down around the vehicle.
    if (TrafficSystem* traffic = TrafficSystem::Instance()) traffic->Clear();
    // The camera first: the vehicle's shift sets its chase camera behind it afresh, and that pose must stay.
    if (MainCamera && !MainCamera->Object().Parent())
        MainCamera->Object().SetPosition(MainCamera->Object().Position() + shift);
    if (SessionVehicle* vehicle = Vehicle()) {
        vehicle->Object().SetPosition(vehicle->Object().Position() + shift);
        vehicle->ResetDistancePosition();
        vehicle->OnMapShift(shift);
    }
    // The minimap gets the same shift, or its picture would no longer match the vehicle's
    // position.
    if (ZoMinimap* minimap = ZoMinimap::Instance()) minimap->SetMapShift(shift);
}

void ZoGameManager::OnNavigateToFuel() {
    ZoPlayer* player = ZoPlayer::Instance();
    if (!_zo || !player || !player->Cell()) return;
    std::vector<RouteStep> steps =
        _zo->FindDestinationRoute(*player->Cell(), player->Waypoint(), ZoDestinationType::ZoDestination4, 1);
    // The list may be empty, and its first step may be null or have no cells; the calls below read
    // that path without further checks.
    if (steps.empty() || !steps.front() || steps.front()->path.empty()) {
        Toast("无法找到通往加油站的路径!");
        return;
    }
    // Drops the first job's navigation if it is still pending, as it would compete with the route
    // just chosen.
    _spawnNavigate = false;
    _zo->SetRoute(steps.front());
    ShowStartDirectionArrows(steps.front());
    // The player's own cell is not counted: a path of 5 cells shows 4.
    SetTravelingDistance(static_cast<int>(steps.front()->path.size()) - 1);
}

void ZoGameManager::OnOpenGPSBtn() {
    GameMenuHelper* hud = Hud();
    ZoPlayer* player = ZoPlayer::Instance();
    if (!hud || !hud->SimpleGPS || !_zo || !player || !player->Waypoint()) return;
    std::vector<PatientObjectData*> list;
    // Category 1 is asked for twice, so the list holds four patients at most. A patient without a
    // route from here is left out.
    for (int category : {1, 1, 2, 3}) {
        PatientObjectData* candidate = _mission.GetAvailablePatientData(category);
        if (!candidate) continue;
        if (RouteStep route =
                _zo->FindRouteToCell(candidate->X(), candidate->Y(), static_cast<ZoDirection>(candidate->AccessFrom),
                                     *player->Waypoint(), ZoDestinationType::ZoDestination1, false)) {
            candidate->SetLastGPSDistance(static_cast<int>(route->path.size()) - 1);
            list.push_back(candidate);
        }
    }
    GameDataProperties* catalogue = GameData();
    const int items =
        catalogue ? catalogue->AvailableItemCount(Local().Funds(), static_cast<int>(Local().Patients)) : 0;
    hud->SimpleGPS->Show(list, items - _mission.DepotItems());
}

void ZoGameManager::EnableVehicleCamera(bool enabled) {
    if (SessionVehicle* vehicle = Vehicle()) vehicle->EnableCamera(enabled);
}

// Errors

void ZoGameManager::HandleResponseError(APIResponse& response) {
    const std::string error = response.Error().value_or("");
    MessageManager* messages = MessageManager::Instance();
    if (error == "errNoProfile" || error == "errNoProfileLoaded" || error == "errToken") {
        if (messages)
            messages->AddMessage("您的会话已过期!\n让我们重新开始游戏.", "错误", WhileAlive(*this, [this] {
                                     // The rejected token is dropped first; OnQuit_Yes then leaves
                                     // by the usual way, so the drive is still saved.
                                     Local().Token.clear();
                                     OnQuit_Yes();
                                 }));
        return;
    }
    if (error == "HTTP Error" && response.Request()) {
        // Copied out of the response, which is only a reference here and may be gone when the
        // player presses the button. The retry sends the same data to the same callback.
        const APIRequest request = *response.Request();
        ResponseCallback callback = response.Callback();
        std::any context = response.Context();
        if (messages)
            messages->AddMessage("请检查你的网络连接!", "错误",
                                 WhileAlive(*this,
                                            [this, request, callback, context] {
                                                if (APIManager* api = Api())
                                                    api->SendRequest(request.Url(), request.Data(), callback, context);
                                            }),
                                 "重试");
        return;
    }
    Toast(error);
}

// Leaving

bool ZoGameManager::IsQuitConfirmShown() const {
    const GameMenuHelper* hud = GameMenuHelper::Instance();
    return hud && hud->QuitConfirm && hud->QuitConfirm->IsActive();
}

// Stops game time and pauses the audio; OnQuit_No is its counterpart, and each change made here
// has to be undone there.
void ZoGameManager::ShowQuitConfirm() {
    if (GameMenuHelper* hud = Hud(); hud && hud->QuitConfirm) {
        hud->QuitConfirm->SetActive(true);
        Shared<UIHelper>().AddAll(*hud->QuitConfirm, true);
    }
    Time().Scale = 0;
    if (AudioSystem* audio = SharedStore::Find<AudioSystem>()) audio->PauseAll();
}

void ZoGameManager::OnExitButton() {
    ShowQuitConfirm();
    CallHost("ShowAD");
}

void ZoGameManager::CallHost(const char* method) {
    // A failed call to the host is only logged, since the pause or the exit under way has to go on
    // without it.
    try {
        Shared<HostActivity>().Call(method);
    } catch (const std::exception& error) {
        Log::Debug("ZoGameManager: the host failed {}: {}", method, error.what());
    }
}

// Also called by StartExit, so that the fade and the next scene do not inherit a time scale of 0
// and paused audio.
void ZoGameManager::OnQuit_No() {
    CallHost("ShowAD");
    if (GameMenuHelper* hud = Hud(); hud && hud->QuitConfirm) {
        Shared<UIHelper>().RemoveAll(*hud->QuitConfirm);
        hud->QuitConfirm->SetActive(false);
    }
    Time().Scale = 1;
    if (AudioSystem* audio = SharedStore::Find<AudioSystem>()) audio->ResumeAll();
}

void ZoGameManager::OnQuit_Yes() {
    CallHost("ShowAD");
    if (SessionVehicle* vehicle = Vehicle()) vehicle->SetKinematic(true);
    // Marks the vehicle as left on the road, which makes SaveDrive store its state.
    // OnHospitalButton sets the opposite, and an empty state is stored.
    if (VehicleProperties* entry = ActiveVehicle()) entry->SetInDepot(false);
    StartExit();
}

void ZoGameManager::OnHospitalButton() {
    if (VehicleProperties* entry = ActiveVehicle()) entry->SetInDepot(true);
    StartExit();
}

void ZoGameManager::StartExit() {
    // A second press during the fade would otherwise start a second one. The flag also blocks the
    // back button in OnUpdate.
    if (_leaving) return;
    _leaving = true;
    Local().LoadAdOnLevelLoad = true;
    OnQuit_No();
    // Waits for a fade already running before it starts its own; without a fader the level is
    // loaded at once.
    if (OverlayManager* fader = OverlayManager::Instance())
        fader->WhenIdle(
            WhileAlive(*this, [this, fader] { fader->DoFadeOut(WhileAlive(*this, [this] { StartLevelLoad(); })); }));
    else
        StartLevelLoad();
}

// Writes the drive into the statistics, the vehicle's entry and the save file. Several ways out
// lead here and may follow one another, so the flag matters: a second run would add the same
// distance, fuel and mileage again.
void ZoGameManager::SaveDrive() {
    if (_saved) return;
    _saved = true;
    LocalPlayer& local = Local();
    GameDataProperties* catalogue = GameData();
    Stats& stats = SessionStats();
    SessionVehicle* vehicle = Vehicle();
    // Measured in game time from StartSession and rounded to whole seconds: 83.6 is stored as 84.
    stats.SetPlayTime(std::llround(Time().Now - _gameStartTime));
    if (vehicle) {
        stats.SetDistance(stats.Distance() + vehicle->TravelDistance());
        stats.SetFuel(stats.Fuel() + vehicle->FuelConsumed());
    }
    VehicleProperties* entry = ActiveVehicle();
    if (vehicle && entry) {
        RaycastHit hit;
        // Looks straight down for the ground layer, LeaveProbe deep at most. With no ground below,
        // the position is not worth keeping and the state is emptied as for the depot.
        const bool ground = Shared<Physics>().Raycast(Ray{vehicle->Object().Position(), -Axis::Up}, hit, LeaveProbe,
                                                      MaskOf(GroundLayer));
        if (entry->InDepot() || !ground) {
            entry->SetState(Json::object());
        } else {
            ZoCell* cell = hit.Collider ? hit.Collider->Object().GetInParents<ZoCell>() : nullptr;
            // Has to come before SerializeState, because it may move the vehicle. Saved the other
            // way round, the state would hold a position measured from the old origin.
            UpdateWorldOrigin(cell);
            entry->SetState(vehicle->SerializeState());
            // The text names the cell under the vehicle; an empty one (no side crossed yet) gets its key too.
            if (cell && !SpawnText::NamesCell(entry->SpawnCell(), cell->GetKey())) entry->SetSpawnCell(cell->GetKey());
        }
        local.DriveCam = vehicle->ActiveCamera();
        if (ZoClimate* climate = ZoClimate::Instance()) entry->SetClimate(climate->Snow(), climate->Outside());
        if (_zo) entry->SetWorldMap(_zo->MapName());
        entry->SetFuel(vehicle->FuelLevel());
        // Uses the distance stored above, so that step has to come first: a mileage of 1200 and a
        // drive of 35 give 1235.
        entry->SetMileage(entry->Mileage() + stats.Distance());
        entry->SetDirt(vehicle->Dirt());
    }
    _mission.WriteServed();
    // The ledger is the account: whatever the panels still had to show, the client's copy ends equal to it.
    if (APIManager* api = Api()) local.SetFunds(api->GetLedger().Funds());
    // Comes last, since the statistics, the vehicle's entry, the served patients and the funds
    // must all be in place when the file is written.
    local.Save(catalogue);
}

void ZoGameManager::StartLevelLoad() {
    // Saving reads the live vehicle and climate, so it has to be finished before another scene is
    // loaded.
    SaveDrive();
    Globals::Instance().NextLevelName = "Menu";
    // Until the menus exist, leaving the drive starts a new one.
    if (Shared<AssetFolder>().Exists("scenes/levelloader.json"))
        LoadScene("LevelLoader");
    else
        LoadScene(Shared<Scene>().Name());
}

void ZoGameManager::OnQuitApp() {
    (void)Local().IsAds();
    // Saved before the fade, so the drive is kept even if the application ends before the fade
    // does.
    SaveDrive();
    if (OverlayManager* fader = OverlayManager::Instance())
        fader->WhenIdle(WhileAlive(
            *this, [this, fader] { fader->DoCycle(WhileAlive(*this, [] { Shared<Application>().Quit(); })); }));
    else
        Shared<Application>().Quit();
}

void ZoGameManager::OnQuit() {
    // Closing the window keeps all that leaving the drive keeps, the vehicle's place on the road too.
    if (!_started || _handshake) return;
    // An exit already under way has made its choice between depot and road, and closing the window
    // must not turn a return to the hospital into a stop on the road.
    if (VehicleProperties* entry = ActiveVehicle(); entry && !_leaving) entry->SetInDepot(false);
    SaveDrive();
}

// Cancels the timers whose callbacks use this object and clears what it has set in shared objects,
// which outlive it. The base class goes last, after the session's own parts are released.
void ZoGameManager::OnDestroy() {
    _patientUpdateTimer.Cancel();
    _hud.StopResourceTimer();
    _fadeInTimer.Cancel();
    AchievementManager::Instance().SetUnlockCallback({});
    if (_gamepadObject) Destroy(_gamepadObject.Get());
    // The menus set each of their sources' volumes themselves.
    Shared<AudioSystem>().SetVolume(AudioGroup::Effects, 1);
    CarGameManager::OnDestroy();
}

}  // namespace bly
