#pragma once

#include <functional>

#include "platform/scene/Ref.h"

namespace bly {

class APIResponse;
class ZoGameManager;
class ZoTollGate;

/// The drive's paid roadside stops: the fuel station, the toll gate or ferry and the car wash, and the garage
/// entrance's park button. Each stop has the same shape: a HUD button that the world shows while the vehicle is in
/// the place, a fader cycle whose dark step re-bases the world on the player's cell and opens the stop's dialog, and
/// a game-server request whose answer the session applies. Nothing changes locally when the request fails.
class RoadsideServices {
public:
    static constexpr float StopSpeed = 1;  ///< m/s above which the fuel and toll buttons refuse.
    static constexpr float MillilitresPerLitre = 1000;
    static constexpr const char* MustStop = "你必须停下来!";
    static constexpr const char* NoFunds = "没有足够的钱!";
    static constexpr const char* FuelAdded = "燃料添加!";
    static constexpr const char* Clean = "你的车很干净!";

    explicit RoadsideServices(ZoGameManager& session) : _session(session) {}

    /// Adds the HUD buttons' click handlers.
    void BindButtons();

    // Fuel.
    void OnFuelStation(bool entered);
    void OnFuelStationBtn();
    void OnBuyFuelCallback(int amount);
    void OnAdsFuelCallback(int amount);
    void OnCancelFuelCallback();
    /// `amount` in millilitres.
    void BuyFuel(bool funds, int amount);
    void OnBuyFuelComplete(APIResponse& response);

    // Toll gates and ferries.
    void OnTollGate(bool entered, ZoTollGate* gate);
    void OnTollGateBtn();
    void OnBuyTollCallback();
    void OnAdsTollCallback();
    void OnCancelTollCallback();
    void OnPayTollCompleted(APIResponse& response);
    /// The answer of an advert route that nothing starts.
    void OnAdTollCompleted(APIResponse& response);
    void ActivateFerry();
    ZoTollGate* TollGate() const { return _zoTollGate.Get(); }

    // Car wash.
    void OnCarwash(bool enable);
    void OnCarwashBtn();
    void OnCarwashPay();
    void OnCarwashAd();
    void OnCarwashCancel();
    void OnCarwashPayCompleted(APIResponse& response);
    /// The answer of an advert route that nothing starts.
    void OnCarwashAdCompleted(APIResponse& response);

    // The hospital garage.
    void EnterDepot(bool show);
    void OnDepotBtn();

    /// A fader cycle that runs `dark` while the screen is black and `completed` after it has cleared. Without a
    /// fader both run at once. It waits for a fade already running, so no paid step is dropped.
    void Cycle(std::function<void()> dark, std::function<void()> completed = {});
    /// The answer failed: "errNoFunds" is told by a toast, everything else by the session's error handling.
    bool Failed(APIResponse& response);
    /// The funds change that the answer's "funds" makes to the client's copy.
    void ApplyFunds(APIResponse& response);
    /// The session token of a successful answer.
    void TakeToken(APIResponse& response);

private:
    /// Refuses with a toast while the vehicle moves.
    bool Moving();
    void OpenGate();
    void WashVehicle();

    ZoGameManager& _session;
    Ref<ZoTollGate> _zoTollGate;
};

}  // namespace bly
