/*
 * Carries a purchase from the buy button to the game server and back. The button is locked, the
 * chosen item's id is sent with the active profile's id, and a successful answer updates funds and
 * ownership before the derived sheet's hooks run. The price, caption and button helpers serve the
 * derived sheets' own info refresh.
 */
#include <nlohmann/json.hpp>

#include "menus/ItemSheet.h"

#include "data/APIManager.h"
#include "data/GameDataProperties.h"
#include "data/LocalPlayer.h"
#include "data/RuTools.h"
#include "menus/GarageSheet.h"
#include "platform/scene/Schema.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "session/ui/MessageManager.h"

namespace bly {

void ItemSheet::Describe(Schema& s) {
    RuMenuSheet::Describe(s);
    s.Field("ItemPrice", &ItemSheet::ItemPrice)
        .Field("BuySellBtn", &ItemSheet::BuySellBtn)
        .Field("DefaultColor", &ItemSheet::DefaultColor)
        .Field("Garage", &ItemSheet::Garage)
        .Method("OnBuySellButton", &ItemSheet::OnBuySellButton)
        .Method("OnBuyIAP", &ItemSheet::OnBuyIAP);
}

void ItemSheet::OnBuySellButton() {
    if (!_current || !_api || !_local) return;
    // One request at a time: the button comes back with the answer's refresh.
    if (BuySellBtn) BuySellBtn->SetInteractable(false);
    SendPurchase();
}

void ItemSheet::SendPurchase() {
    // Checked again because a derived sheet can call this without going through OnBuySellButton.
    if (!_current || !_api || !_local) return;
    Json request = Json::object();
    request["itemid"] = _current.ID();
    request["id"] = _local->ActiveProfile().ID();
    _api->SendRequest(BuyUrl(), request, *this, [this](APIResponse& r) { BuyItemCallback(r); });
}

void ItemSheet::BuyItemCallback(APIResponse& r) {
    RuNotification* note = Notes();
    if (!r.IsResponseSuccess()) {
        if (note) note->Add(r.Error() == "errNoFunds" ? NoFundsText() : FailureText(), false);
        return;
    }
    // An answer for something owned already carries neither funds nor an item: it changes nothing.
    const Json& d = r.Dict();
    // The server sends the new balance, so it replaces the local one and the price is not
    // subtracted here.
    if (d.contains("funds")) _local->SetFunds(RuTools::GetDictLong("funds", d));
    if (d.contains("itemid")) {
        const ShopItem item = Find(RuTools::GetDictInt("itemid", d));
        if (item) {
            // The item comes from the answer's id, as the player may have chosen another
            // meanwhile. It is marked owned before AfterBought, whose refresh and achievement
            // checks read that state.
            item.SetOwned(true);
            AfterBought(item, item == _current);
            if (note) note->Add(BoughtPrefix() + item.Name() + "'", true);
        }
    }
    UpdateFunds();
    AfterPurchase();
}

void ItemSheet::ShowPrice(const ShopItem& item) {
    if (ItemPrice) ItemPrice->Text = item.Price() > 0 ? "$" + std::to_string(item.Price()) : "";
}

std::string ItemSheet::ShortOfFunds(const ShopItem& item, const char* needed) const {
    // Needs a player and a price above the funds: a price of 800 with funds of 500 gives "$300"
    // followed by the needed text.
    return "$" + std::to_string(item.Price() - _local->Funds()) + needed;
}

void ItemSheet::FinishInfo(const ShopItem& item, bool canBuy) {
    if (BuyIAP) BuyIAP->SetActive(!item.IAPId().empty() && !item.Owned());
    if (BuySellBtn) {
        BuySellBtn->SetInteractable(canBuy);
        BuySellBtn->Refresh();
    }
}

void ItemSheet::SaveIfCatalogue() {
    if (_local && _data) _local->Save(_data);
}

std::string ItemSheet::GetActiveIAPItem() {
    // Without a chosen store item the base sheet decides.
    if (_current && !_current.IAPId().empty()) return _current.IAPId();
    return RuMenuSheet::GetActiveIAPItem();
}

void ItemSheet::OnBuyIAP() {
    if (_current) DoBuyIAP(_current.IAPId());
}

}  // namespace bly
