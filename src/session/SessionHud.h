#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Timers.h"
#include "vehicle/VehicleHost.h"

namespace bly {

class TrafficWaypoint;
class ZoGameManager;
struct RainState;

/// The drive's HUD: the driving buttons, the whole HUD off and on around fades, and the funds and life-support panels
/// that share one place on screen and switch through a queue. It also answers the traffic's questions, and hands the
/// player's vehicle its camera and the widgets it keeps up to date.
class SessionHud final : public VehicleHost {
public:
    static constexpr float ResourceSeconds = 10;       ///< Idle panels swap this often without an emergency.
    static constexpr float PanelShrink = .1f;          ///< Scale of a panel as it swaps out.
    static constexpr float FreeRoadDistanceSq = 2500;  ///< m²: traffic within 50 m yields to the beacons.

    explicit SessionHud(ZoGameManager& session) : _session(session) {}

    // What the vehicle is handed.
    SceneObject* MainCamera() const override;
    bool UsesGamePad() const override;
    UIButton* BeaconsButton() const override;
    UISprite* FuelGauge() const override;
    UILabel* SpeedLabel() const override;

    /// Adds the click handlers of the driving buttons.
    void BindButtons();
    /// The patient-loading fades switch the driving HUD off and on.
    void ShowAmbulanceGameplayUI(bool show);

    // Panels.
    /// Adds `change` to the client's funds at once; the panel shows it when it comes up.
    void UpdateFunds(int change);
    void UpdateLifeSupport(int current, int max, bool force);
    void UpdateResources(bool funds, std::function<void()> callback);
    void TickResourceUpdates();
    void OnResourceTimer();
    void StartResourceTimer();
    void StopResourceTimer() { _resourceTimer.Cancel(); }
    bool FundsShown() const { return _resourcesFunds; }
    /// No switch in progress and none waiting.
    bool Settled() const { return !_current && _queue.empty(); }

    // Buttons.
    void ChangeCamera();
    void ChangeHeadlights();
    void ChangeBeam();
    void OnMinimap();
    void OnWipersButton();
    void OnBeaconsBtn();
    void OnCruiseControl();
    void CruiseCallaback(bool on);
    void OnStartRain();

    // What traffic and the climate ask.
    bool NeedFreeRoad(const Vec3& position) const;
    bool IsSafeForTraffic(const TrafficWaypoint* candidate) const;
    void OnRainStateChanged(const RainState& state);

private:
    struct ResourceUpdateData {
        std::function<void()> callback;
        bool funds = false;
    };
    void ShowFunds();
    void ShowLifeSupport(int current, int max);
    void SwapOut(const ResourceUpdateData& entry);
    void SwapIn(const ResourceUpdateData& entry);

    ZoGameManager& _session;
    bool _resourcesFunds = false;
    std::optional<ResourceUpdateData> _current;
    std::vector<ResourceUpdateData> _queue;
    int _prevLifeSupport = 0;
    double _lifesupportUpdateTime = 0;
    Timer _resourceTimer;
};

}  // namespace bly
