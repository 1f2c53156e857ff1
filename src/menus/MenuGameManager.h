#pragma once

#include <vector>

#include "platform/scene/Component.h"

namespace bly {

class APIManager;
class APIResponse;
class AudioSource;
class GameDataProperties;
class GarageSheet;
class LocalPlayer;
class Light;
class MenuSheet;
class MenuSheetManager;
class OfferUI;
class WelcomeSheet;
class Profile;

/// The menu scene's controller: loads the save once a game, sets up every sheet, puts the vehicle on the stand,
/// opens the welcome sheet five frames in, handles Escape, uploads a drive's statistics, runs the offer timer and
/// answers the store-product grants of the sign-in panel and the rewarded videos.
class MenuGameManager : public Component {
public:
    Ref<SceneObject> GameDataPrefab;
    Ref<MenuSheetManager> SheetManager;
    Ref<SceneObject> Sheets;
    Ref<WelcomeSheet> Welcome;
    Ref<GarageSheet> Garage;
    Ref<Light> MainLight;
    Ref<OfferUI> Offer;
    std::vector<Ref<SceneObject>> OfferBtns;
    Ref<AudioSource> MenuAudio, RadioChatter;
    Ref<SceneObject> UIBase;

    static constexpr int FirstSheetDelayFrames = 5;

    static void Describe(Schema& s);
    static MenuGameManager* Instance();

    void OnIAPServerCompleted(APIResponse& r);
    void SyncronizeStats();
    void OnOfferBtn();
    void OnOfferOk(int type);
    void OnOfferCancel() {}
    void OnOfferTimer();
    void AddMoney();

private:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;
    void OnQuit() override;
    void OnOfferReceived(APIResponse& r);
    void OnReceived(APIResponse& r);
    void ArmOffer(float low, float high);
    void RefreshActiveFunds();
    void SaveNow();

    Timer _syncStatsTimer, _offerTimer;
    int64_t _initFrame = -1;
    Ref<MenuSheet> _firstSheet;
    bool _initialized = false;
    Ref<APIManager> _api;
    Ref<GameDataProperties> _data;
    LocalPlayer* _local = nullptr;
    Ref<SceneObject> _currentOffer;
    std::vector<Ref<MenuSheet>> _sheets;
};

}  // namespace bly
