/*
 * Runs the store page's carousel: entries are cleared as the page fades in, layout and centring
 * follow on the next update, and the centred entry's label is tinted whenever the carousel comes
 * to rest. The `_init` flag carries the work from the fade-in to the update.
 */
#include "menus/ShopSheet.h"

#include "platform/scene/Scene.h"
#include "platform/scene/Schema.h"
#include "platform/ui/Tag.h"
#include "platform/ui/UICenterOnChild.h"
#include "platform/ui/UIGrid.h"
#include "platform/ui/UILabel.h"

namespace bly {

void ShopSheet::Describe(Schema& s) {
    RuMenuSheet::Describe(s);
    s.Field("IAPParent", &ShopSheet::IAPParent)
        .Field("IAPDescription", &ShopSheet::IAPDescription)
        .Field("IAPPrice", &ShopSheet::IAPPrice)
        .Field("MenuItemPrefab", &ShopSheet::MenuItemPrefab)
        .Field("Grid", &ShopSheet::Grid)
        .Field("CoC", &ShopSheet::CoC)
        .Field("CenteredColor", &ShopSheet::CenteredColor)
        .Field("DefaultColor", &ShopSheet::DefaultColor)
        .Method("OnPurchase", &ShopSheet::OnPurchase)
        .Method("OnRestorePurchases", &ShopSheet::OnRestorePurchases);
}

void ShopSheet::OnCreate() {
    RuMenuSheet::OnCreate();
    if (CoC) CoC->OnFinished.Connect(*this, [this] { OnCenterFinished(); });
    // Keys each product object by the id built from its name, the last part of the store's product
    // id.
    if (IAPParent)
        for (SceneObject* product : IAPParent->Children()) _iapObjects[ProductId("." + product->Name)] = product;
}

void ShopSheet::OnFadeInStarted() {
    RuMenuSheet::OnFadeInStarted();
    // Walks a copy of the child list, so that destroying entries can't disturb the loop.
    if (Grid)
        for (SceneObject* entry : std::vector<SceneObject*>(Grid->Object().Children())) {
            entry->SetActive(false);
            Destroy(entry);
        }
    if (BuyIAP) BuyIAP->SetActive(true);
    _init = true;
}

void ShopSheet::OnUpdate() {
    if (!_init) return;
    _init = false;
    if (Grid) Grid->Reposition();
    if (CoC) CoC->CenterOn(_initialCenterOn.Get());
}

// Resets every cell's label before tinting the centred one; in the other order the highlight would
// be overwritten.
void ShopSheet::OnCenterFinished() {
    SceneObject* centred = CoC ? CoC->CenteredObject() : nullptr;
    if (!centred || !centred->Get<Tag>() || !Grid) return;
    for (SceneObject* entry : Grid->Cells())
        if (auto* label = entry->GetInChildren<UILabel>(true)) label->Tint = DefaultColor;
    if (auto* label = centred->GetInChildren<UILabel>(true)) label->Tint = CenteredColor;
}

}  // namespace bly
