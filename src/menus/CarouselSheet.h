#pragma once

#include <optional>
#include <string>
#include <vector>

#include "menus/ItemSheet.h"
#include "platform/core/Color.h"
#include "vehicle/VehicleInputManager.h"

namespace bly {

class CameraPath;
class GarageSheet;
class UIButton;
class UICenterOnChild;
class UIGrid;
class UILabel;
class UISlider;
class VehicleInputManager;

/// A garage sheet that shows one kind of item as a carousel of names. The entry that comes to rest in the middle
/// is previewed on the stand, the info panel tells whether it is owned, what it costs and why it cannot be bought,
/// and the buy button asks the game server for it. An owned item that is centred is put in use at once; leaving the
/// sheet saves. The members differ only in the hooks below (see each class).
class CarouselSheet : public ItemSheet {
public:
    Ref<SceneObject> MenuItemPrefab;  ///< One entry: a label below it and a `Tag` on it.
    Ref<UIGrid> Grid;
    Ref<UICenterOnChild> CoC;
    Color CenteredColor = Color::White;

    static void Describe(Schema& s);

    void DeactivateSheet() override;
    void OnFadeInStarted() override;
    void OnBuyIAPCompleted(APIResponse& response) override;
    /// An owned vehicle's button sells it.
    void OnBuySellButton() override;

    void OnCenterFinished();
    void UpdateBuySellInfo(const ShopItem& item);

    void SetVIM(VehicleInputManager* vim);
    VehicleInputManager* VIM() const { return _vim.Get(); }

protected:
    void OnCreate() override;
    void OnUpdate() override;

    /// The sheet's items in the order shown.
    virtual std::vector<ShopItem> Items() = 0;
    /// The item centred when nothing is.
    virtual ShopItem InUse() = 0;
    virtual std::string DisplayName(const ShopItem& item) const = 0;
    /// Puts an owned item in use.
    virtual void MakeInUse(const ShopItem& item) = 0;
    virtual bool IsBlocked(const ShopItem& item) const;
    /// Shown as owned: the custom paint never is.
    virtual bool ShowsOwned(const ShopItem& item) const { return item.Owned(); }
    virtual bool CanBuy(const ShopItem& item, bool blocked) const { return !item.Owned() && !blocked; }
    virtual void BeforeInfo(const ShopItem& /*item*/) {}
    virtual void AfterInfo(const ShopItem& /*item*/) {}
    virtual void AfterCentred(const ShopItem& /*previous*/, const ShopItem& /*item*/) {}
    virtual void AfterItemBought(const ShopItem& /*item*/) {}
    virtual void AfterBuild() {}
    /// Whether the lock panel follows the block (the vehicle sheet shows it only for its video vehicles).
    virtual bool LockFollowsBlock() const { return true; }
    /// Saves and refreshes after a purchase of the centred item, in the member's order.
    virtual void BoughtCurrent(const ShopItem& item);

    void AfterBought(const ShopItem& item, bool current) final;
    void SetLockCaption(const std::string& text);

    Ref<VehicleInputManager> _vim;
    bool _init = false;
    Ref<SceneObject> _initialCenterOn;
};

/// Every catalogue vehicle; the centred one stands on the stand. Vehicles 3 and 4 unlock by a rewarded video.
class VehiclesSheet : public CarouselSheet {
public:
    Ref<SceneObject> watchVideo, buy, Price;

    static constexpr int VideoVehicles[] = {3, 4};

    static void Describe(Schema& s);
    void OnPrevButton() override;
    void OnBtnCarVideo();
    void VideoCar_CallBack();
    void OnChangeVehicle() {}
    void SellVehicleCallback(APIResponse& response);

protected:
    std::vector<ShopItem> Items() override;
    ShopItem InUse() override;
    std::string DisplayName(const ShopItem& item) const override;
    void MakeInUse(const ShopItem& item) override;
    ShopItem Find(int id) override;
    bool IsBlocked(const ShopItem& item) const override;
    void BeforeInfo(const ShopItem& item) override;
    void AfterInfo(const ShopItem& item) override;
    void AfterItemBought(const ShopItem& item) override;
    void BoughtCurrent(const ShopItem& item) override;
    bool LockFollowsBlock() const override { return false; }
    const char* BuyUrl() const override { return "/buyvehicle/"; }
    const char* BoughtPrefix() const override { return "You bought '"; }
    const char* NoFundsText() const override { return "Not enough funds!"; }
    const char* FailureText() const override { return "Transaction failed, please try again later!"; }
};

/// The active vehicle's paints; the custom paint mixes its colour on three sliders and can be bought again.
class PaintsSheet : public CarouselSheet {
public:
    Ref<SceneObject> CustomPaintUI;
    Ref<UISlider> RedSlider, GreenSlider, BlueSlider;

    static void Describe(Schema& s);
    void ActivateSheet() override;
    void OnCustomPaint_Red();
    void OnCustomPaint_Green();
    void OnCustomPaint_Blue();
    const Color& CustomNewColor() const { return _customNewColor; }

protected:
    std::vector<ShopItem> Items() override;
    ShopItem InUse() override;
    std::string DisplayName(const ShopItem& item) const override;
    void MakeInUse(const ShopItem& item) override;
    ShopItem Find(int id) override;
    bool ShowsOwned(const ShopItem& item) const override;
    bool CanBuy(const ShopItem& item, bool blocked) const override;
    void AfterInfo(const ShopItem& item) override;
    void AfterCentred(const ShopItem& previous, const ShopItem& item) override;
    void AfterItemBought(const ShopItem& item) override;
    void BoughtCurrent(const ShopItem& item) override;
    const char* BoughtPrefix() const override { return "你买的 '"; }

private:
    void OnSlider(int channel);
    void ShowCustomColour();

    VehicleProperties* _vehicle = nullptr;
    Color _customNewColor = Color::White;
};

/// The active vehicle's wheel sets.
class WheelsSheet : public CarouselSheet {
public:
    static void Describe(Schema& s);
    void ActivateSheet() override;

protected:
    std::vector<ShopItem> Items() override;
    ShopItem InUse() override;
    std::string DisplayName(const ShopItem& item) const override;
    void MakeInUse(const ShopItem& item) override;
    ShopItem Find(int id) override;
    void AfterInfo(const ShopItem& item) override;
    void AfterBuild() override;

private:
    VehicleProperties* _vehicle = nullptr;
};

/// The accessories of one slot of the stand vehicle; the centred one is shown in place of the fitted one.
class AccessorySheet : public CarouselSheet {
public:
    static void Describe(Schema& s);
    void ActivateSheet() override;
    void DeactivateSheet() override;
    void OnFadeInStarted() override;

    AccessoryType Type() const { return _type; }
    void SetAccessoryType(AccessoryType type) { _type = type; }
    void SetAccessories(std::vector<const AccessoryProperties*> list) { _accessories = std::move(list); }
    const AccessoryProperties* FindAccessory(int id) const;

protected:
    std::vector<ShopItem> Items() override;
    ShopItem InUse() override;
    std::string DisplayName(const ShopItem& item) const override;
    void MakeInUse(const ShopItem& item) override;
    ShopItem Find(int id) override;
    void AfterCentred(const ShopItem& previous, const ShopItem& item) override;
    const char* NoFundsText() const override { return "没有足够的资金!"; }
    std::string GetActiveIAPItem() override { return RuMenuSheet::GetActiveIAPItem(); }

private:
    void ShowAccessory(int id, bool show);

    VehicleProperties* _vehicle = nullptr;
    AccessoryType _type = AccessoryType::eExhaust;
    std::vector<const AccessoryProperties*> _accessories;
};

/// The five accessory slots: each button fills the accessory sheet with one slot's parts and flies the camera there.
class AccessoriesSheet : public RuMenuSheet {
public:
    Ref<AccessorySheet> Accessory;
    Ref<CameraPath> ToExhaust, ToBullbar, ToMisc, ToBeacons, ToSunshade;

    static void Describe(Schema& s);
    void OnAccessory();
    void SetVIM(VehicleInputManager* vim) { _vim = vim; }
    /// Fills and opens the accessory sheet for a slot.
    void OpenSlot(int type);

private:
    Ref<VehicleInputManager> _vim;
};

}  // namespace bly
