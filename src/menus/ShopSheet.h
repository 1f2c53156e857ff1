#pragma once

#include <map>
#include <string>

#include "menus/MenuSheet.h"
#include "platform/core/Color.h"

namespace bly {

class UICenterOnChild;
class UIGrid;
class UILabel;

/// The store page. No store is wired in: its carousel is emptied on every show and nothing fills it.
class ShopSheet : public RuMenuSheet {
public:
    /// One child a store product, carrying its `IAPData` and named by the end of its id ("b7" for "<package>.b7").
    Ref<SceneObject> IAPParent;
    Ref<UILabel> IAPDescription, IAPPrice;
    Ref<SceneObject> MenuItemPrefab;
    Ref<UIGrid> Grid;
    Ref<UICenterOnChild> CoC;
    Color CenteredColor = Color::White, DefaultColor = Color::White;
    std::string DefaultItem;  ///< Set by the sheet that opened the shop.

    static void Describe(Schema& s);

    void DeactivateSheet() override {}
    void OnFadeInStarted() override;
    void OnBuyIAPCompleted(APIResponse& /*response*/) override {}
    void OnCenterFinished();
    void OnPurchase() {}
    void OnRestorePurchases() {}

private:
    void OnCreate() override;
    void OnUpdate() override;

    bool _init = false;
    Ref<SceneObject> _initialCenterOn;
    std::map<std::string, Ref<SceneObject>> _iapObjects;
};

}  // namespace bly
