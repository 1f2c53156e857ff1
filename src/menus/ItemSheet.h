#pragma once

#include <string>

#include "menus/MenuSheet.h"
#include "menus/ShopItem.h"
#include "platform/core/Color.h"

namespace bly {

class GarageSheet;
class UIButton;
class UILabel;

/// A garage sheet that sells catalogue items, one chosen at a time: the price label, the buy button and the step
/// that asks the game server for the chosen item and takes in its answer. How the items are shown and chosen is
/// up to the member (a carousel of names or a grid of buttons).
class ItemSheet : public RuMenuSheet {
public:
    Ref<UILabel> ItemPrice;
    Ref<UIButton> BuySellBtn;
    Color DefaultColor = Color::White;
    Ref<GarageSheet> Garage;

    static void Describe(Schema& s);

    std::string GetActiveIAPItem() override;

    virtual void OnBuySellButton();
    /// Takes in the game server's answer to a purchase.
    void BuyItemCallback(APIResponse& response);
    void OnBuyIAP();

    const ShopItem& Current() const { return _current; }

protected:
    /// The item of a bought id, or none.
    virtual ShopItem Find(int id) = 0;
    /// An item has just become owned; `current` tells whether it is the chosen one.
    virtual void AfterBought(const ShopItem& item, bool current) = 0;
    /// Runs after every successful answer, once the funds label is up to date.
    virtual void AfterPurchase() {}
    virtual const char* BuyUrl() const { return "/buyitem/"; }
    virtual const char* BoughtPrefix() const { return "你买了 '"; }
    virtual const char* NoFundsText() const { return "资金不足!"; }
    virtual const char* FailureText() const { return "交易失败，请稍后再试!"; }

    /// Asks the game server for the chosen item.
    void SendPurchase();
    void SaveIfCatalogue();

    /// The price label of an item on sale: its price, or nothing for a free one.
    void ShowPrice(const ShopItem& item);
    /// The lock caption while the funds fall short of the price: "$", what is missing, then `needed`.
    std::string ShortOfFunds(const ShopItem& item, const char* needed) const;
    /// Whether an empty price means "sold in the store", whose caption is left to the store's answer.
    static bool SoldInStore(const ShopItem& item) { return item.Price() < 0 && !item.IAPId().empty(); }
    /// Ends an info refresh: the store line for unowned store items, and the buy button as `canBuy` says.
    void FinishInfo(const ShopItem& item, bool canBuy);

    ShopItem _current;
};

}  // namespace bly
