/*
 * Drives the garage's grids of shop buttons: opening a sheet matches each toggle with an item,
 * stores that item in the toggle's tag, and selects the first button. Later selections read the
 * item back from the tag and refresh the price, lock caption, buy button and stat panel. The
 * purchase itself runs in the base sheet, which marks the item owned, calls AfterBought here and
 * then has every button's icon redrawn. Three sheets fill in the hooks: two read their items from
 * the player's current vehicle, the third from the depot list in the game data.
 */
#include <nlohmann/json.hpp>

#include "menus/GridSheet.h"

#include "data/APIManager.h"
#include "data/AchievementManager.h"
#include "data/GameDataProperties.h"
#include "data/LocalPlayer.h"
#include "data/RuTools.h"
#include "menus/GarageSheet.h"
#include "menus/StatPanels.h"
#include "platform/core/Log.h"
#include "platform/scene/Schema.h"
#include "platform/ui/Tag.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISkin.h"
#include "platform/ui/UISprite.h"
#include "platform/ui/UIToggle.h"
#include "session/DepotConfigurator.h"
#include "session/ui/MessageManager.h"
#include "vehicle/AmbulanceVehicle.h"
#include "vehicle/VehicleInputManager.h"

namespace bly {
namespace {

constexpr Color BuyGreen{0, 1, 0, 1};

/// Item sprites the skin lacks show the sheet's own icon; a padlock the skin lacks shows the lock icon.
std::string Resolve(const std::string& sprite, const std::string& fallback) {
    return Shared<UISkin>().Has(sprite) ? sprite : fallback;
}

}  // namespace

void GridSheet::Describe(Schema& s) {
    ItemSheet::Describe(s);
    s.Field("OwnedColor", &GridSheet::OwnedColor);
}

void GridSheet::ActivateSheet() {
    RuMenuSheet::ActivateSheet();
    // Looked up on each activation, because the player may have changed vehicle since the last
    // one. It has to come before the loop, as the vehicle sheets' ItemFor reads _vehicle.
    if (_bindsVehicle) _vehicle = _data && _local ? _data->GetVehicle(_local->VehicleID) : nullptr;
    for (size_t i = 0; i < Toggles.size(); ++i) {
        UIToggle* toggle = Toggles[i].Get();
        if (!toggle) continue;
        if (Tag* tag = toggle->Object().Get<Tag>()) {
            const ShopItem item = ItemFor(static_cast<int>(i), *toggle);
            tag->ObjectValue = item;
            // A button without an item is hidden: with five toggles and three upgrades, indexes 3
            // and 4 come back empty and disappear.
            toggle->Object().SetActive(static_cast<bool>(item));
            if (item) UpdateButtonSprite(toggle->Object(), item);
        }
    }
    if (Toggles.empty() || !Toggles.front()) return;
    UIToggle& first = *Toggles.front();
    // The choice is also read from the tag below, so filling the panel does not rest on the
    // toggle's change callback.
    first.Set(true);
    if (Tag* tag = first.Object().Get<Tag>())
        if (const ShopItem* item = tag->ObjectAs<ShopItem>()) {
            _current = *item;
            UpdateBuySellInfo(_current);
        }
}

void GridSheet::OnModSelected() {
    UIToggle* toggle = UIToggle::Current();
    // A toggle that was switched off is ignored, so only the newly chosen button changes the
    // current item.
    if (!toggle || !toggle->Value) return;
    Tag* tag = toggle->Object().Get<Tag>();
    const ShopItem* item = tag ? tag->ObjectAs<ShopItem>() : nullptr;
    if (!item || !*item) return;
    _current = *item;
    UpdateBuySellInfo(_current);
}

// A negative DependsOn means there is no prerequisite. An id that Find cannot resolve counts as
// met, so an unknown prerequisite never locks an item. The const_cast is there only because Find
// is not const.
bool GridSheet::PrerequisiteOwned(const ShopItem& item) const {
    const int needed = item.DependsOn();
    if (needed < 0) return true;
    const ShopItem prerequisite = const_cast<GridSheet*>(this)->Find(needed);
    return !prerequisite || prerequisite.Owned();
}

Color GridSheet::OwnedTint(const UIToggle& /*toggle*/) const {
    return OwnedColor;
}

void GridSheet::UpdateButtonSprite(SceneObject& button, const ShopItem& item) {
    UISprite* sprite = button.GetInChildren<UISprite>(true);
    UIToggle* toggle = button.Get<UIToggle>();
    if (!sprite) return;
    std::string name;
    if (const auto* u = item.As<UpgradeProperties>()) name = Resolve(u->SpriteName, "upgrade");
    if (const auto* l = item.As<LifeSupportProperties>()) name = Resolve(l->SpriteName, "life_support");
    if (const auto* d = item.As<DepotProperties>()) name = Resolve(d->SpriteName, "depot");
    // Ownership is tested before the prerequisite, so an owned item keeps its own icon even when
    // the item it depends on is not owned.
    if (item.Owned()) {
        sprite->Sprite = name;
        sprite->Tint = toggle ? OwnedTint(*toggle) : OwnedColor;
    } else if (!PrerequisiteOwned(item)) {
        sprite->Sprite = Resolve(LockSprite(), "lock");
        sprite->Tint = Color::White;
    } else {
        sprite->Sprite = name;
        sprite->Tint = Color::White;
    }
}

// Redraws from the items that ActivateSheet left in the tags. All buttons are redrawn after a
// purchase, not just the bought one, since the new item may be the prerequisite that kept a
// padlock on another.
void GridSheet::UpdateUpgradeButtons() {
    for (const auto& toggle : Toggles) {
        if (!toggle) continue;
        Tag* tag = toggle->Object().Get<Tag>();
        if (const ShopItem* item = tag ? tag->ObjectAs<ShopItem>() : nullptr; item && *item)
            UpdateButtonSprite(toggle->Object(), *item);
    }
}

void GridSheet::UpdateBuySellInfo(const ShopItem& item) {
    if (!item || !_local) return;
    const bool prerequisite = PrerequisiteOwned(item);
    // Any one reason blocks the sale: too little money, a negative price, or a missing
    // prerequisite. Funds of 500 are enough for a price of 500 but not for 501.
    const bool blocked = _local->Funds() < item.Price() || item.Price() < 0 || !prerequisite;
    const bool owned = item.Owned();
    UILabel* label = BuySellBtn ? BuySellBtn->Object().GetInChildren<UILabel>(true) : nullptr;
    // The label is found through the buy button, so without a button neither branch colours
    // anything.
    const auto colour = [&](const Color& c) {
        if (TintsButton() && BuySellBtn)
            BuySellBtn->SetDefaultColor(c);
        else if (label)
            label->Tint = c;
    };
    if (owned) {
        if (label) label->Text = OwnedText();
        if (ItemPrice) ItemPrice->Text.clear();
        colour(DefaultColor);
    } else {
        if (label) label->Text = BuyText();
        colour(BuyGreen);
        ShowPrice(item);
        UILabel* caption = Locked ? Locked->GetInChildren<UILabel>(true) : nullptr;
        const ShopItem needed = prerequisite ? ShopItem{} : Find(item.DependsOn());
        // The first matching reason supplies the caption. A sheet that does not name prerequisites
        // falls through to the funds test, so a locked but affordable item gets an empty caption.
        // A store item with a negative price keeps the caption it has.
        if (caption) {
            if (!prerequisite && CaptionNamesPrerequisite())
                caption->Text = "要求 '" + (needed ? needed.Name() : std::string()) + "'";
            else if (_local->Funds() < item.Price())
                caption->Text = ShortOfFunds(item, NeededText());
            else if (!SoldInStore(item))
                caption->Text.clear();
        }
    }
    // The lock stays hidden for owned items even if the price or prerequisite would block them.
    if (Locked) Locked->SetActive(blocked && !owned);
    FinishInfo(item, !owned && !blocked);
    ShowStats(item);
}

// Life support is checked in both modes, upgrades only with upgradesToo. No vehicle gives false,
// while an empty list counts as fully owned.
bool GridSheet::AllOwned(bool upgradesToo) const {
    if (!_vehicle) return false;
    for (const auto& l : _vehicle->LifeSupportArray())
        if (!l.Owned()) return false;
    if (upgradesToo)
        for (const auto& u : _vehicle->Upgrades())
            if (!u.Owned()) return false;
    return true;
}

// The response is not read here; the refresh asks the item itself whether it is owned.
void GridSheet::OnBuyIAPCompleted(APIResponse& /*response*/) {
    if (_current) UpdateBuySellInfo(_current);
}

// Upgrades.

void UpgradeSheet::Describe(Schema& s) {
    GridSheet::Describe(s);
    s.Field("UpgradeMods", &UpgradeSheet::Toggles)
        .Field("OwnedEcuColor", &UpgradeSheet::OwnedEcuColor)
        .Field("OwnedPwrColor", &UpgradeSheet::OwnedPwrColor)
        .Field("OwnedEcoColor", &UpgradeSheet::OwnedEcoColor)
        .Field("Upgrade", &UpgradeSheet::Upgrade)
        .Method("OnUpgradeModSelected", &UpgradeSheet::OnModSelected);
}

ShopItem UpgradeSheet::ItemFor(int index, const UIToggle& toggle) {
    // OwnedTint reads this index back when the icon is drawn, so it must be stored before
    // ActivateSheet calls UpdateButtonSprite.
    if (Tag* tag = toggle.Object().Get<Tag>()) tag->IntValue = index;
    if (!_vehicle || index >= static_cast<int>(_vehicle->Upgrades().size())) return {};
    return ShopItem::Of(&_vehicle->Upgrades()[index]);
}

ShopItem UpgradeSheet::Find(int id) {
    return _vehicle ? ShopItem::Of(_vehicle->GetUpgrade(id)) : ShopItem{};
}

Color UpgradeSheet::OwnedTint(const UIToggle& toggle) const {
    const Tag* tag = toggle.Object().Get<Tag>();
    const int index = tag ? tag->IntValue : 0;
    // The tint depends on the button's position, not on the upgrade: index 0 takes the Ecu colour,
    // 1 to 3 the Pwr colour, and 4 upwards the Eco colour. Reordering the toggles or the upgrade
    // list changes the colours.
    return index == 0 ? OwnedEcuColor : index <= 3 ? OwnedPwrColor : OwnedEcoColor;
}

void UpgradeSheet::ShowStats(const ShopItem& item) {
    if (Upgrade) Upgrade->Set(item.As<UpgradeProperties>(), _vehicle);
}

// If the player has picked another button by the time the answer arrives, the panel is left alone
// and the save waits for DeactivateSheet. The achievement check runs in both cases.
void UpgradeSheet::AfterBought(const ShopItem& item, bool current) {
    if (current) {
        SaveIfCatalogue();
        UpdateBuySellInfo(item);
    }
    if (AllOwned(true)) AchievementManager::Instance().Report("max", Json(true));
}

void UpgradeSheet::DeactivateSheet() {
    GridSheet::DeactivateSheet();
    SaveIfCatalogue();
}

// Life support.

void LifeSupportSheet::Describe(Schema& s) {
    GridSheet::Describe(s);
    s.Field("Mods", &LifeSupportSheet::Toggles)
        .Field("LifeSupport", &LifeSupportSheet::LifeSupport)
        .Method("OnModSelected", &LifeSupportSheet::OnModSelected);
}

ShopItem LifeSupportSheet::ItemFor(int index, const UIToggle& /*toggle*/) {
    if (!_vehicle || index >= static_cast<int>(_vehicle->LifeSupportArray().size())) return {};
    return ShopItem::Of(&_vehicle->LifeSupportArray()[index]);
}

ShopItem LifeSupportSheet::Find(int id) {
    return _vehicle ? ShopItem::Of(_vehicle->GetLifeSupport(id)) : ShopItem{};
}

void LifeSupportSheet::ShowStats(const ShopItem& item) {
    if (LifeSupport) LifeSupport->Set(item.As<LifeSupportProperties>(), _vehicle);
}

void LifeSupportSheet::ActivateSheet() {
    GridSheet::ActivateSheet();
    SetDoors(true);
}

void LifeSupportSheet::DeactivateSheet() {
    GridSheet::DeactivateSheet();
    // AfterBought does not save in this sheet, so equipment bought here is written when the sheet
    // closes.
    SaveIfCatalogue();
    SetDoors(false);
}

void LifeSupportSheet::SetDoors(bool open) {
    // A missing garage, an empty stand or another kind of vehicle all end as a null pointer here,
    // and the doors are skipped.
    auto* ambulance = dynamic_cast<AmbulanceVehicle*>(Garage ? Garage->VIM() : nullptr);
    if (!ambulance) return;
    open ? ambulance->OpenDoors() : ambulance->CloseDoors();
}

void LifeSupportSheet::AfterBought(const ShopItem& item, bool current) {
    if (current) UpdateBuySellInfo(item);
    // The vehicle on the stand gets the complete equipment list whether or not the bought item is
    // still the chosen one.
    if (VehicleInputManager* vim = Garage ? Garage->VIM() : nullptr)
        if (_vehicle) vim->SetLifeSupport(_vehicle->LifeSupportArray());
    if (AllOwned(false)) {
        AchievementManager::Instance().Report("life_support", Json(true));
        // Nested because "max" needs all life support as well as all upgrades. UpgradeSheet makes
        // the same check, so the last purchase can come from either sheet.
        if (AllOwned(true)) AchievementManager::Instance().Report("max", Json(true));
    }
}

// The depot.

void DepotSheet::Describe(Schema& s) {
    GridSheet::Describe(s);
    s.Field("DepotMods", &DepotSheet::Toggles)
        .Field("DepConf", &DepotSheet::DepConf)
        .Field("BurnerBtn", &DepotSheet::BurnerBtn)
        .Method("OnDepotModSelected", &DepotSheet::OnModSelected);
}

void DepotSheet::ActivateSheet() {
    // Must be cleared before the base activation, which would otherwise look up the player's
    // vehicle for a sheet that has no use for it.
    _bindsVehicle = false;
    GridSheet::ActivateSheet();
    if (DepConf && _local) DepConf->SetSoundVolume(_local->SoundFxVolume);
}

// The tag's IntValue is the depot item's id here, so buttons may stand in any order. UpgradeSheet
// instead overwrites that value with the button index.
ShopItem DepotSheet::ItemFor(int /*index*/, const UIToggle& toggle) {
    const Tag* tag = toggle.Object().Get<Tag>();
    return tag && _data ? ShopItem::Of(_data->GetDepotMod(tag->IntValue)) : ShopItem{};
}

ShopItem DepotSheet::Find(int id) {
    return _data ? ShopItem::Of(_data->GetDepotMod(id)) : ShopItem{};
}

bool DepotSheet::PrerequisiteOwned(const ShopItem& item) const {
    const int needed = item.DependsOn();
    if (needed < 0 || !_data) return true;
    const DepotProperties* prerequisite = _data->GetDepotMod(needed);
    // Unlike in the base version, a prerequisite whose ID is 0 counts as met whether or not it is
    // owned.
    return !prerequisite || prerequisite->ID == 0 || prerequisite->Owned();
}

void DepotSheet::AfterBought(const ShopItem& item, bool current) {
    if (!current) return;
    // The base sheet has already marked the item owned, so the list handed to the depot model
    // includes the new purchase.
    if (DepConf && _data) DepConf->SetProperties(_data->DepotMods());
    SaveIfCatalogue();
    UpdateBuySellInfo(item);
}

}  // namespace bly
