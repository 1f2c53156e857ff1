#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/GameEnums.h"
#include "data/Profile.h"
#include "session/GameManager.h"
#include "session/PatientMission.h"
#include "session/RoadsideHelp.h"
#include "session/RoadsideServices.h"
#include "session/SessionHud.h"
#include "world/RouteTypes.h"

namespace bly {

class APIManager;
class APIResponse;
class GameMenuHelper;
class PlayerInput;
class RuNotification;
struct VehicleProperties;
class ZoCell;
class ZoManager;
struct CellChange;
struct TargetEvent;

/// The controller of the driving scene. It starts the drive (input scheme, HUD, world events, the first emergency,
/// the map), runs the per-frame loop, places the vehicle from its saved spawn text, reacts to the world's events,
/// shows server errors and leaves the drive with everything saved. It is a front: the emergency job is
/// `PatientMission`'s, the HUD's buttons and panels are `SessionHud`'s.
class ZoGameManager : public CarGameManager {
public:
    static constexpr int DefaultResetTime = 86400;   ///< s a delivered patient stays served.
    static constexpr float FarClip = 260;            ///< m
    static constexpr float LowQualityFarClip = 125;  ///< m
    static constexpr float LeaveProbe = 20;          ///< m below the vehicle searched for its cell at exit.
    static constexpr float GpsIdleSeconds = 30;      ///< Without an emergency the GPS button blinks after this...
    static constexpr float GpsBlinkEvery = 35;       ///< ...and then this often...
    static constexpr float GpsBlinkSeconds = 5;      ///< ...for this long.
    static constexpr const char* DefaultSpawn = "0_2 ZoNorth";

    std::vector<Ref<bly::PlayerInput>> PlayerInput;  ///< By `InputMode`.
    GearboxType TestGearbox = GearboxType::eAutomatic;
    Ref<RuNotification> Notification;
    int ResetTime = DefaultResetTime;

    static void Describe(Schema& s);
    static ZoGameManager* Instance();

    // Parts for the collaborators and the world.
    ZoManager* World() const { return _zo.Get(); }
    GameMenuHelper* Hud() const;
    APIManager* Api();
    PatientMission& Mission() { return _mission; }
    SessionHud& HudControl() { return _hud; }
    /// The scheme that drives: the pad's when one is connected, else the one of the chosen mode.
    bly::PlayerInput* ActiveScheme() const;
    bool IsReady() const { return _zoready; }
    bool VehicleReady() const { return _vehicleReady; }
    Stats& SessionStats();
    VehicleProperties* ActiveVehicle();
    void Toast(const std::string& text, bool queue = true);
    /// Asks the host activity for `method` (an advert, a video); the host may fail in any way and the drive goes on.
    void CallHost(const char* method);

    // What the HUD, the dialogs and the world call.
    SceneObject* GetSpawnPoint(int vehicleid) override;
    void SpawnLocalVehicle(int vehicleID) override;
    TrafficWaypoint* GetPlayerVehicleWaypoint() const override;
    float GetLowQualityCameraFarClip() const override { return LowQualityFarClip; }
    void OnAutoLowQuality() override;

    void OnNavigateToEmergency(PatientObjectData* pod) { _mission.OnNavigateToEmergency(pod); }
    void OnNavigateToDepot() { _mission.OnNavigateToDepot(); }
    void OnNavigateToFuel();
    void OnOpenGPSBtn();
    void EnableVehicleCamera(bool enabled);
    void UpdateFunds(int change) { _hud.UpdateFunds(change); }
    void UpdateLifeSupport(int current, int max, bool force) { _hud.UpdateLifeSupport(current, max, force); }
    void SetTravelingDistance(int cells);
    void ShowStartDirectionArrows(const RouteStep& route);
    void UpdateWorldOrigin(ZoCell* cell = nullptr);
    void HandleResponseError(APIResponse& response);
    bool NeedFreeRoad(const Vec3& position) const { return _hud.NeedFreeRoad(position); }
    bool IsSafeForTraffic(const TrafficWaypoint* candidate) const { return _hud.IsSafeForTraffic(candidate); }

    // Leaving.
    void ShowQuitConfirm();
    void OnExitButton();
    void OnQuit_No();
    void OnQuit_Yes();
    void OnHospitalButton();
    void StartExit();
    void OnQuitApp();
    bool IsQuitConfirmShown() const;
    /// Leaving, in progress: the screen fades to black.
    bool IsLeaving() const { return _leaving; }

    ZoDirection ActiveCellEntry() const { return _activeCellEntry; }

    // The roadside: fuel, tolls and ferries, the car wash, help and its videos, the garage entrance.
    RoadsideServices& Roadside() { return _roadside; }
    RoadsideHelp& RoadHelp() { return _help; }
    void OnFuelStation(bool entered) override { _roadside.OnFuelStation(entered); }
    void OnTollGate(bool entered, ZoTollGate* gate) override { _roadside.OnTollGate(entered, gate); }
    void OnCarwash(bool enable) { _roadside.OnCarwash(enable); }
    void EnterDepot(bool show) { _roadside.EnterDepot(show); }
    void OnDepotBtn() { _roadside.OnDepotBtn(); }
    void OnHelp() { _help.OnHelp(); }
    void OnBtnHelpClick() { _help.OnBtnHelpClick(); }
    void HelpVideo_CallBack() { _help.HelpVideo_CallBack(); }
    void OnBtnVideoFuelClick() { _help.OnBtnVideoFuelClick(); }
    void FuelVideo_CallBack() { _help.FuelVideo_CallBack(); }
    /// The out-of-fuel watch: armed, it tells the player once the tank is dry and the vehicle stands.
    bool CheckFuel() const { return _checkFuel; }
    void SetCheckFuel(bool check) { _checkFuel = check; }
    // Fire-fighting has no drive yet: its triggers call these, which do nothing.
    void ShowFireButton(bool /*show*/) {}
    void OnWaterHydrant(bool /*entered*/) {}
    void OnWaterHydrantBtn() {}

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;
    void OnQuit() override;

private:
    /// Holds the climate's far clip to the low quality's view, or lets it go.
    void LimitView(bool low);
    friend class PatientMission;
    friend class SessionHud;

    void BeginSession();
    void StartSession();
    void ChooseInput();
    void BindHud();
    void OnZoReady();
    void OnInitialFadeIn();
    void OnZoCellChanged(const CellChange& change);
    void OnZoPathUpdated(const RouteStep& step);
    void OnZoTargetReached(const TargetEvent& event);
    void OnZoNextTarget(const TargetEvent& event);
    void ShowTargetArrows(const TargetEvent& event, bool hospitalFirst);
    void OnPatientUpdate();
    void StartLevelLoad();
    /// Everything that leaving the drive keeps: the vehicle's place and state, the statistics, the served list and
    /// the player record. Safe to call more than once; the first call counts.
    void SaveDrive();
    std::string ChooseMap(VehicleProperties& entry);

    PatientMission _mission{*this};
    SessionHud _hud{*this};
    RoadsideServices _roadside{*this};
    RoadsideHelp _help{*this};
    Ref<ZoManager> _zo;
    Ref<APIManager> _api;
    std::unique_ptr<Stats> _stats;
    Ref<SceneObject> _spawnPoint;
    Ref<SceneObject> _gamepadObject;
    Timer _fadeInTimer, _patientUpdateTimer;
    double _gameStartTime = 0;
    ZoDirection _activeCellEntry = ZoDirection::None;
    bool _zoready = false;
    bool _spawnNavigate = true;
    bool _checkFuel = true;
    bool _vehicleReady = false;
    bool _started = false;
    bool _leaving = false;
    bool _saved = false;
    bool _routeDistanceShown = false;
    bool _handshake = false;  ///< Waiting for the game server's handshake of a drive that started the game.
    double _inactiveTime = 0, _notificationTime = 0;
};

}  // namespace bly
