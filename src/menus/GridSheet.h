#pragma once

#include <string>
#include <vector>

#include "menus/ItemSheet.h"
#include "platform/core/Color.h"

namespace bly {

class DepotConfigurator;
class GarageSheet;
class LCDLifeSupport;
class LCDUpgrade;
class UIButton;
class UILabel;
class UIToggle;

/// A garage sheet that sells items from a fixed grid of toggle buttons, one an item: an icon, tinted when owned and
/// a padlock while the item's prerequisite is missing. Selecting a button fills the info panel and the stat panel;
/// the buy button asks the game server. Everything owned counts, so nothing is put in use. The members differ only
/// in the hooks below.
class GridSheet : public ItemSheet {
public:
    std::vector<Ref<UIToggle>> Toggles;  ///< Authored under each member's own name.
    Color OwnedColor = Color::White;

    static void Describe(Schema& s);

    void ActivateSheet() override;
    void OnBuyIAPCompleted(APIResponse& response) override;

    /// Bound to every toggle's change.
    void OnModSelected();
    void UpdateBuySellInfo(const ShopItem& item);
    void UpdateButtonSprite(SceneObject& button, const ShopItem& item);
    void UpdateUpgradeButtons();

protected:
    /// The item of button `index`, or none.
    virtual ShopItem ItemFor(int index, const UIToggle& toggle) = 0;
    virtual Color OwnedTint(const UIToggle& toggle) const;
    virtual std::string LockSprite() const { return "Padlock"; }
    virtual const char* OwnedText() const { return "拥有"; }
    virtual const char* BuyText() const { return "购买"; }
    virtual const char* NeededText() const { return " 需要"; }
    /// Whether a missing prerequisite names itself in the lock caption.
    virtual bool CaptionNamesPrerequisite() const { return true; }
    /// The upgrade sheet colours the button, the others its label.
    virtual bool TintsButton() const { return false; }
    virtual void ShowStats(const ShopItem& /*item*/) {}
    void AfterPurchase() override { UpdateUpgradeButtons(); }
    virtual bool PrerequisiteOwned(const ShopItem& item) const;

    /// Every upgrade and piece of equipment of the vehicle is owned.
    bool AllOwned(bool upgradesToo) const;

    VehicleProperties* _vehicle = nullptr;
    bool _bindsVehicle = true;
};

/// The active vehicle's performance upgrades; the owned tint tells the engine, power and economy rows apart.
class UpgradeSheet : public GridSheet {
public:
    Color OwnedEcuColor = Color::White, OwnedPwrColor = Color::White, OwnedEcoColor = Color::White;
    Ref<LCDUpgrade> Upgrade;

    static void Describe(Schema& s);
    void DeactivateSheet() override;

protected:
    ShopItem ItemFor(int index, const UIToggle& toggle) override;
    ShopItem Find(int id) override;
    Color OwnedTint(const UIToggle& toggle) const override;
    std::string LockSprite() const override { return "挂锁"; }
    bool TintsButton() const override { return true; }
    void ShowStats(const ShopItem& item) override;
    void AfterBought(const ShopItem& item, bool current) override;
};

/// The active vehicle's life-support equipment; the ambulance's rear doors stand open while the sheet is shown.
class LifeSupportSheet : public GridSheet {
public:
    Ref<LCDLifeSupport> LifeSupport;

    static void Describe(Schema& s);
    void ActivateSheet() override;
    void DeactivateSheet() override;

protected:
    ShopItem ItemFor(int index, const UIToggle& toggle) override;
    ShopItem Find(int id) override;
    void ShowStats(const ShopItem& item) override;
    void AfterBought(const ShopItem& item, bool current) override;

private:
    void SetDoors(bool open);
};

/// The extensions of the player's depot; bought ones appear on the depot model at once.
class DepotSheet : public GridSheet {
public:
    Ref<DepotConfigurator> DepConf;
    Ref<SceneObject> BurnerBtn;

    static void Describe(Schema& s);
    void ActivateSheet() override;

protected:
    ShopItem ItemFor(int index, const UIToggle& toggle) override;
    ShopItem Find(int id) override;
    const char* OwnedText() const override { return "Owned"; }
    const char* BuyText() const override { return "Buy"; }
    const char* NeededText() const override { return " needed"; }
    bool CaptionNamesPrerequisite() const override { return false; }
    void AfterBought(const ShopItem& item, bool current) override;
    const char* BoughtPrefix() const override { return "You bought '"; }
    const char* NoFundsText() const override { return "Not enough funds!"; }
    const char* FailureText() const override { return "Transaction failed, please try again later!"; }
    bool PrerequisiteOwned(const ShopItem& item) const override;
};

}  // namespace bly
