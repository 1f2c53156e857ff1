/*
 * Answers the garage's questions about whichever of the two pointers is set, looking at the
 * vehicle first and falling back to neutral values when both are null.
 */
#include "menus/ShopItem.h"

namespace bly {
namespace {
const std::string NoText;
}

const std::string& ShopItem::Name() const {
    return Vehicle ? Vehicle->Name : Item ? Item->Name : NoText;
}

const std::string& ShopItem::IAPId() const {
    return Vehicle ? Vehicle->IAPId : Item ? Item->IAPId : NoText;
}

void ShopItem::SetOwned(bool owned) const {
    if (Vehicle) Vehicle->SetOwned(owned);
    if (Item) Item->SetOwned(owned);
}

// A vehicle, an empty entry or another item type has no prerequisite and yields -1.
int ShopItem::DependsOn() const {
    if (const auto* u = As<UpgradeProperties>()) return u->DependsOn;
    if (const auto* l = As<LifeSupportProperties>()) return l->DependsOn;
    if (const auto* d = As<DepotProperties>()) return d->DependsOn;
    return -1;
}

}  // namespace bly
