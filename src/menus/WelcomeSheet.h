#pragma once

#include <string>

#include "menus/MenuSheet.h"

namespace bly {

class AudioSource;
class BuyFuelUI;
class CameraPath;
class DepotConfigurator;
class GarageSheet;
class Profile;
class RateUI;
class UISprite;
class UITweener;
struct VehicleProperties;

/// The menu's home page. On its first show in the game it introduces the profile to the game server ("/save/" for
/// a profile never saved, then "/introduce/") and takes over the answer; from here the player reaches the other
/// pages, buys fuel and starts a drive.
class WelcomeSheet : public RuMenuSheet {
public:
    Ref<DepotConfigurator> DepConf;
    Ref<UILabel> FuelLevel;
    Ref<SceneObject> FuelBtn;
    Ref<UISprite> FuelFace;
    Ref<MenuSheet> ProfileSheet, OptionsSheet, ShopSheet, Garage, Depot, ChallengeSheet;
    Ref<CameraPath> ProfileAnim, OptionsAnim, ShopAnim, GarageAnim, DepotAnim, ChallengeAnim;
    Ref<UITweener> ChallengeTween;
    Ref<MenuSheet> Loadlevel, ExitGame, Controls;
    Ref<AudioSource> StartEngine;
    Ref<BuyFuelUI> BuyFuel;
    Ref<RateUI> Rate;
    Ref<UILabel> Version;
    Ref<SceneObject> AchievementsBtn;
    Ref<UILabel> TMP_Funds, TMP_Patients, TMP_Vehicle;
    Ref<GarageSheet> GarageStand;  ///< The stand that shows the selected vehicle.

    static void Describe(Schema& s);
    /// Until the first show of the welcome sheet in this game.
    static bool FirstShowPending();

    void ActivateSheet() override;
    void OnFadeInStarted() override;

    void OnProfileChange();
    void OnOptions();
    void OnShop();
    void OnGarage();
    void OnDepot();
    void OnChallenge();
    void OnAchievements();
    void OnFacebook();
    void OnExitGame();
    void OnStartGame();
    void OnBuyFuel();

    void SaveProfile(Profile& profile);
    void Introduce();
    void CheckServerSaveGame();
    void UpdateFuelUI(const VehicleProperties* vehicle);
    bool IntroDone() const { return _introDone; }

private:
    void SaveProfileCallback(APIResponse& r);
    void IntroduceCallback(APIResponse& r);
    void GetSaveCallback(APIResponse& r);
    void OnBuyFuelCallback(int amount);
    void OnBuyFuelComplete(APIResponse& r);
    void OnRateOk();
    void OnRateResponse(APIResponse& r);
    void OnRateCancel();
    void OpenWithFlight(MenuSheet* target, CameraPath* flight);
    void RefreshDepot();
    VehicleProperties* Selected() const;
    void Toast(const std::string& text, bool queue = true);
    void Save();

    bool _introDone = false;
    std::string _saveState;
};

}  // namespace bly
