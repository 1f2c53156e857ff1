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
class UIControl;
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
    /// What covers the page while it shows (dialogs, the video card): only its own controls take keys meanwhile.
    std::vector<Ref<SceneObject>> Dialogs;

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
    /// The dialog on show, or none.
    SceneObject* OpenDialog() const;
    /// Keys work only the controls of `dialog` (all of them for none).
    void KeepKeysTo(SceneObject* dialog);

    Timer _syncStatsTimer, _offerTimer;
    int64_t _initFrame = -1;
    Ref<MenuSheet> _firstSheet;
    bool _initialized = false;
    bool _wasModal = false;  ///< A dialog or a video held the screen last frame.
    Ref<SceneObject> _keysTo;
    std::vector<std::pair<Ref<UIControl>, std::string>> _heldKeys;  ///< Controls under the dialog, with their keys.
    Ref<APIManager> _api;
    Ref<GameDataProperties> _data;
    LocalPlayer* _local = nullptr;
    Ref<SceneObject> _currentOffer;
    std::vector<Ref<MenuSheet>> _sheets;
};

}  // namespace bly
