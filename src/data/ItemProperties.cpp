/*
 * Maps the authored fields of each purchasable kind onto its struct and answers ownership from the
 * player's record. The derived kinds first take over the common item fields through `Inherit` and
 * then add their own. Items hold no owned flag, so two objects with the same id always agree on
 * ownership.
 */
#include "data/ItemProperties.h"

#include "data/LocalPlayer.h"

namespace bly {

void ItemProperties::Describe(Schema& s) {
    s.Required("ID", &ItemProperties::ID)
        .Field("Name", &ItemProperties::Name)
        .Field("IAPId", &ItemProperties::IAPId)
        .Field("Price", &ItemProperties::Price);
}

// Id 0 is answered before the player record is asked, so factory items need no entry there.
bool ItemProperties::Owned() const {
    return ID == 0 || LocalPlayer::Instance().IsItem(ID);
}

// Const because the change lands in the player's record and not in the item. Id 0 cannot be taken
// away, and the default id -1 is never recorded.
void ItemProperties::SetOwned(bool owned) const {
    if (ID <= 0) return;
    if (owned) {
        LocalPlayer::Instance().AddItem(ID);
    } else {
        LocalPlayer::Instance().RemoveItem(ID);
    }
}

void PaintProperties::Describe(Schema& s) {
    s.Inherit<PaintProperties, ItemProperties>()
        .Field("Custom", &PaintProperties::Custom)
        .Field("Material", &PaintProperties::Material);
}

void WheelProperties::Describe(Schema& s) {
    s.Inherit<WheelProperties, ItemProperties>()
        .Field("FrontMesh", &WheelProperties::FrontMesh)
        .Field("RearMesh", &WheelProperties::RearMesh)
        .Field("SecondMaterial", &WheelProperties::SecondMaterial);
}

// `Type` is required because its default is a real slot: without it an accessory would pass for an
// exhaust.
void AccessoryProperties::Describe(Schema& s) {
    s.Inherit<AccessoryProperties, ItemProperties>()
        .Required("Type", &AccessoryProperties::Type)
        .Field("ObjectName", &AccessoryProperties::ObjectName);
}

void UpgradeProperties::Describe(Schema& s) {
    s.Inherit<UpgradeProperties, ItemProperties>()
        .Field("SpriteName", &UpgradeProperties::SpriteName)
        .Field("Engine", &UpgradeProperties::Engine)
        .Field("Gearbox", &UpgradeProperties::Gearbox)
        .Field("FuelTank", &UpgradeProperties::FuelTank)
        .Field("DependsOn", &UpgradeProperties::DependsOn);
}

void LifeSupportProperties::Describe(Schema& s) {
    s.Inherit<LifeSupportProperties, ItemProperties>()
        .Field("LifeSupport", &LifeSupportProperties::LifeSupport)
        .Field("SpriteName", &LifeSupportProperties::SpriteName)
        .Field("ObjectName", &LifeSupportProperties::ObjectName)
        .Field("DependsOn", &LifeSupportProperties::DependsOn);
}

// The authored key "UnlockValue" fills the member `Unlock`, since `UnlockValue` is already the
// name of the accessor. Renaming the key would break existing catalogue files.
void DepotProperties::Describe(Schema& s) {
    s.Inherit<DepotProperties, ItemProperties>()
        .Field("ObjectName", &DepotProperties::ObjectName)
        .Field("BurnModifier", &DepotProperties::BurnModifier)
        .Field("CapacityModifier", &DepotProperties::CapacityModifier)
        .Field("UnlockValue", &DepotProperties::Unlock)
        .Field("DependsOn", &DepotProperties::DependsOn)
        .Field("SpriteName", &DepotProperties::SpriteName);
}

}  // namespace bly
