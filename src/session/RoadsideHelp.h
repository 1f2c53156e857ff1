#pragma once

#include <functional>

#include "platform/core/Math.h"

namespace bly {

class APIResponse;
class SceneObject;
class SessionVehicle;
class TrafficWaypoint;
class ZoGameManager;

/// Roadside help gets a stranded player going again: 20 litres in the tank and, unless the tank merely ran dry where
/// the vehicle stands fine, the vehicle back on a lane of the current cell, upright and at rest. It is free: the
/// help dialog's button sends a "/pay/" of 0 and the help comes with the answer. Two rewarded videos come back from
/// the host by name: the help video runs the same help, the fuel video fills the tank.
class RoadsideHelp {
public:
    static constexpr float HelpFuel = 20;        ///< Litres.
    static constexpr float GroundedProbe = 20;   ///< m below the vehicle that count as standing on the ground.
    static constexpr float ResetProbe = 10;      ///< m below a lane node searched for the road.
    static constexpr float ResetLift = .8f;      ///< m above the road the vehicle arrives.
    static constexpr int GroundMask = 4096;      ///< The road's layer.
    static constexpr int FreeAdValue = 0;        ///< The help's price, sent as the advert value...
    static constexpr int RestoredAdValue = 100;  ///< ...which is this afterwards.
    static constexpr float UprightCos = .5f;     ///< The vehicle's up axis at most 60° from the vertical.
    static constexpr const char* NoTruckSpawnTag = "NoTruckSpawn";

    explicit RoadsideHelp(ZoGameManager& session) : _session(session) {}

    void BindButtons();

    void OnHelp();
    void OnHelpPay();
    void OnHelpAd();
    void OnHelpCancel();
    void OnHelpPayCompleted(APIResponse& response);
    void HelpResetVehicle();
    void ResetVehiclePosition(const SceneObject& location);

    // The rewarded videos.
    void OnBtnHelpClick();
    void HelpVideo_CallBack();
    void OnBtnVideoFuelClick();
    void FuelVideo_CallBack();
    void OnVideoFuel(APIResponse& response);
    /// The answer of an advert route that nothing starts.
    void OnHelpAdCompleted(APIResponse& response);

    /// From a lane node along first destinations past the nodes tagged "NoTruckSpawn"; it stops at a missing link
    /// or where the walk would come round again, at the last node it reached.
    static TrafficWaypoint* SkipNoTruckSpawn(TrafficWaypoint* node);
    /// The vehicle stands: ground below it and its roof up.
    bool VehicleStands() const;

private:
    void SendFreePay(void (RoadsideHelp::*answer)(APIResponse&));
    /// The answer to a free "/pay/": behind a fade the vehicle gets its reward and the out-of-fuel watch is armed
    /// again; then the funds follow the answer's.
    void RewardFreePay(APIResponse& response, std::function<void(SessionVehicle&)> reward);

    ZoGameManager& _session;
};

}  // namespace bly
