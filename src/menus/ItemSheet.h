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

    ShopItem _current;
};

}  // namespace bly
