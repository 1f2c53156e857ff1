#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace bly {

class APIManager;
class APIResponse;
class AddFundsUI;
class CameraPath;
class GameDataProperties;
class LocalPlayer;
class RuNotification;
class MenuSheetManager;
class ShopSheet;
class UILabel;

/// One page of the menu over the garage view. The sheet manager switches pages with a fade; a sheet shows its
/// `Objs` while it is active, and reacts to its sliders and toggles only once it has finished fading in.
class MenuSheet : public Component {
public:
    std::vector<Ref<SceneObject>> Objs;  ///< Shown while the sheet is active.
    Ref<MenuSheet> NextSheet, PrevSheet;
    Ref<CameraPath> NextAnim, PrevAnim;  ///< Camera flights played with those switches.
    bool ReverseNextAnim = false, ReversePrevAnim = false;

    static void Describe(Schema& s);

    virtual void Initialize(MenuSheetManager* manager, APIManager* api, LocalPlayer* local, GameDataProperties* data);
    virtual void ActivateSheet();
    virtual void DeactivateSheet();
    virtual void OnFadeInCompleted();
    virtual void OnFadeInStarted() {}
    virtual void OnFadeOutStarted() {}
    virtual void OnNextButton();
    virtual void OnPrevButton();

    bool SheetVisible() const { return _sheetVisible; }
    MenuSheetManager* Manager() const { return _manager.Get(); }
    /// A modal message through the scene's message queue; `oktext`, when not empty, names its OK button.
    static void Message(const std::string& text, const std::string& oktext = {});

protected:
    void OnCreate() override;
    /// Switches to `target`, playing `flight` when the manager accepts; `time` 0 or less is the manager's default.
    bool SwitchWithFlight(MenuSheet* target, CameraPath* flight, bool reverse, float time, bool black = false);
    /// A funds booster runs: advert values count double.
    bool BoosterRunning() const;
    /// The toasts of the menu, or none.
    RuNotification* Notes() const;

    Ref<MenuSheetManager> _manager;
    LocalPlayer* _local = nullptr;
    Ref<APIManager> _api;
    Ref<GameDataProperties> _data;
    bool _sheetVisible = false;
};

/// A garage page: the funds label, the shop and add-funds entry points, and back-navigation that can return to the
/// page that opened it with the camera where it was.
class RuMenuSheet : public MenuSheet {
public:
    Ref<ShopSheet> Shop;
    Ref<UILabel> Funds;
    Ref<AddFundsUI> AddFunds;
    Ref<SceneObject> BuyIAP, Locked;  ///< Hidden on activation.
    float TransitionTime = 2;         ///< Seconds of a switch without a camera flight.

    static void Describe(Schema& s);

    RuMenuSheet* ReturnSheet() const { return _returnSheet.Get(); }
    void SetReturnSheet(RuMenuSheet* sheet) { _returnSheet = sheet; }
    bool SnapCamera() const { return _snapcamera; }
    void SetSnapCamera(bool snap) { _snapcamera = snap; }

    void ActivateSheet() override;
    void OnNextButton() override;
    void OnPrevButton() override;
    virtual void UpdateFunds();
    /// The store product that the shop shows first.
    virtual std::string GetActiveIAPItem();
    virtual void OnBuyIAPCompleted(APIResponse& /*response*/) {}

    void OnOpenShop();
    void OnAddFundsBtn();
    void DoBuyAd();
    /// No store is wired in: nothing starts.
    void DoBuyIAP(const std::string& /*id*/) {}
    void SaveCamera();
    void RestoreCamera();

    /// The store product id with that ending, such as ".30k".
    static std::string ProductId(const std::string& suffix);

private:
    void OnBuyAdCompleted(APIResponse& response);

    Ref<RuMenuSheet> _returnSheet;
    bool _snapcamera = false;
    Vec3 _campos{0};
    Quat _camrot;
};

}  // namespace bly
