/*
 * Runs the shop's sliding item lists and the page that leads to the accessory slots. When a list
 * fades in, the shared base builds an entry for each item; the next update lays them out and
 * centres one, and once the carousel settles, that item's price, lock and preview are shown and it
 * becomes current. The vehicle, paint, wheel and accessory sheets supply the items and the hooks
 * for preview and purchase. An owned item is usually put in use just by being centred, which is
 * why closing a list saves.
 */
#include <nlohmann/json.hpp>

#include "menus/CarouselSheet.h"

#include <algorithm>

#include "data/APIManager.h"
#include "data/GameDataProperties.h"
#include "data/LocalPlayer.h"
#include "data/RuTools.h"
#include "menus/GarageSheet.h"
#include "menus/MenuSheetManager.h"
#include "menus/NameTables.h"
#include "platform/anim/CameraPath.h"
#include "platform/core/Log.h"
#include "platform/host/HostActivity.h"
#include "platform/render/Material.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Schema.h"
#include "platform/ui/Tag.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICenterOnChild.h"
#include "platform/ui/UIGrid.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UISprite.h"
#include "session/ui/MessageManager.h"
#include "vehicle/VehicleInputManager.h"

namespace bly {
namespace {

constexpr Color BuyGreen{0, 1, 0, 1};

UILabel* FirstLabel(const SceneObject& object) {
    return object.GetInChildren<UILabel>(true);
}

/// Price ascending, equal prices by name.
bool ByPrice(const ShopItem& a, const ShopItem& b) {
    if (a.Price() != b.Price()) return a.Price() < b.Price();
    return a.Name() < b.Name();
}

}  // namespace

void CarouselSheet::Describe(Schema& s) {
    ItemSheet::Describe(s);
    s.Field("MenuItemPrefab", &CarouselSheet::MenuItemPrefab)
        .Field("Grid", &CarouselSheet::Grid)
        .Field("CoC", &CarouselSheet::CoC)
        .Field("CenteredColor", &CarouselSheet::CenteredColor);
}

void CarouselSheet::OnCreate() {
    RuMenuSheet::OnCreate();
    if (CoC) CoC->OnFinished.Connect(*this, [this] { OnCenterFinished(); });
}

void CarouselSheet::SetVIM(VehicleInputManager* vim) {
    // The current item may belong to the old vehicle's lists, so a new vehicle drops it and the
    // next fade-in starts from the item in use. The comparison has to come before the assignment.
    if (vim != _vim.Get()) _current = {};
    _vim = vim;
}

void CarouselSheet::OnFadeInStarted() {
    RuMenuSheet::OnFadeInStarted();
    if (Grid) {
        // Walks a copy of the child list, so that destroying entries cannot disturb the loop. Each
        // is hidden first and so is inactive whether or not Destroy takes effect at once.
        for (SceneObject* entry : std::vector<SceneObject*>(Grid->Object().Children())) {
            entry->SetActive(false);
            Destroy(entry);
        }
    }
    // An item left over from an earlier visit is kept, so the list reopens where the player last
    // stood. This must precede Items, because the accessory sheet's version reads _current.
    if (!_current) _current = InUse();
    _initialCenterOn = nullptr;
    if (!Grid || !MenuItemPrefab) return;
    for (const ShopItem& item : Items()) {
        SceneObject& entry = Instantiate(*MenuItemPrefab, &Grid->Object());
        entry.Name = "Item" + std::to_string(item.ID());
        if (UILabel* label = FirstLabel(entry)) label->Text = DisplayName(item);
        // The tag is the link from an entry back to its item; OnCenterFinished ignores an entry
        // without one.
        if (Tag* tag = entry.Get<Tag>()) tag->ObjectValue = item;
        if (_current && item.ID() == _current.ID()) _initialCenterOn = &entry;
    }
    AfterBuild();
    // Layout and centring wait for OnUpdate, which clears the flag so that they run once per
    // build.
    _init = true;
}

void CarouselSheet::OnUpdate() {
    if (!_init) return;
    _init = false;
    if (Grid) Grid->Reposition();
    // Without an entry for the current item the first cell is centred, and with an empty grid the
    // target stays null.
    SceneObject* target = _initialCenterOn.Get();
    if (!target && Grid) {
        const auto cells = Grid->Cells();
        if (!cells.empty()) target = cells.front();
    }
    if (CoC) CoC->CenterOn(target);
}

void CarouselSheet::OnCenterFinished() {
    SceneObject* centred = CoC ? CoC->CenteredObject() : nullptr;
    Tag* tag = centred ? centred->Get<Tag>() : nullptr;
    if (!tag) return;
    // All labels go back to the default first, so that just the centred one ends up highlighted.
    if (Grid)
        for (SceneObject* entry : Grid->Cells())
            if (UILabel* label = FirstLabel(*entry)) label->Tint = DefaultColor;
    if (UILabel* label = FirstLabel(*centred)) label->Tint = CenteredColor;
    const ShopItem* item = tag->ObjectAs<ShopItem>();
    if (!item) return;
    // Both copies are taken before any hook runs: the chosen one no longer depends on the tag, and
    // the previous one would be lost when _current is overwritten.
    const ShopItem chosen = *item;
    const ShopItem previous = _current;
    BeforeInfo(chosen);
    UpdateBuySellInfo(chosen);
    // Set before AfterCentred because the paint sheet's colour preview reads _current. During
    // BeforeInfo and UpdateBuySellInfo it still holds the previous item.
    _current = chosen;
    AfterCentred(previous, chosen);
}

// Exact funds suffice: with 500, a price of 500 passes and 800 is blocked. A negative price blocks
// whatever the funds.
bool CarouselSheet::IsBlocked(const ShopItem& item) const {
    return _local->Funds() < item.Price() || item.Price() < 0;
}

void CarouselSheet::SetLockCaption(const std::string& text) {
    if (!Locked) return;
    if (UILabel* caption = Locked->GetInChildren<UILabel>(true)) caption->Text = text;
}

// Does more than display: an item for which ShowsOwned holds is also put in use, so scrolling over
// owned items changes the player's selection. Sheets override ShowsOwned where that must not
// happen.
void CarouselSheet::UpdateBuySellInfo(const ShopItem& item) {
    if (!item || !_local) return;
    const bool blocked = IsBlocked(item);
    const bool owned = item.Owned();
    UILabel* buttonLabel = BuySellBtn ? FirstLabel(BuySellBtn->Object()) : nullptr;
    if (ShowsOwned(item)) {
        if (buttonLabel) {
            buttonLabel->Text = "拥有";
            buttonLabel->Tint = DefaultColor;
        }
        if (ItemPrice) ItemPrice->Text.clear();
        MakeInUse(item);
    } else {
        if (buttonLabel) {
            buttonLabel->Text = "购买";
            buttonLabel->Tint = BuyGreen;
        }
        ShowPrice(item);
        // The first case that applies sets the caption: patients still missing, then funds still
        // missing. Otherwise it is cleared, unless the item is sold in the store.
        const int unlock = item.Vehicle ? item.Vehicle->UnlockValue() : 0;
        if (item.Vehicle && _local->Patients < unlock)
            SetLockCaption(std::to_string(unlock - _local->Patients) + " 开火, $" + std::to_string(item.Price()));
        else if (_local->Funds() < item.Price())
            SetLockCaption(ShortOfFunds(item, " 需要"));
        else if (!SoldInStore(item))
            SetLockCaption("");
    }
    // Tests real ownership rather than ShowsOwned, so an owned custom paint that is offered again
    // is not covered by the lock.
    if (Locked && LockFollowsBlock()) Locked->SetActive(blocked && !owned);
    // Has to follow the lock update, because the vehicle sheet sets the same lock object again by
    // its own rule.
    AfterInfo(item);
    FinishInfo(item, CanBuy(item, blocked));
}

// The same button sells an owned vehicle and buys anything else. Selling changes nothing until the
// answer arrives in SellVehicleCallback.
void CarouselSheet::OnBuySellButton() {
    if (!_current || !_api || !_local) return;
    if (_current.Vehicle && _current.Owned()) {
        Json request = Json::object();
        request["itemid"] = _current.ID();
        request["id"] = _local->ActiveProfile().ID();
        // The cast gives null in any other sheet, and the callback then ignores the answer.
        auto* vehicles = dynamic_cast<VehiclesSheet*>(this);
        _api->SendRequest("/sellvehicle/", request, *this, [vehicles](APIResponse& r) {
            if (vehicles) vehicles->SellVehicleCallback(r);
        });
        return;
    }
    ItemSheet::OnBuySellButton();
}

// The purchase's own effect is applied in either case, but the item is put in use and shown again
// just when it is the current one.
void CarouselSheet::AfterBought(const ShopItem& item, bool current) {
    AfterItemBought(item);
    if (current) BoughtCurrent(item);
}

void CarouselSheet::BoughtCurrent(const ShopItem& item) {
    // The selection changes before the save so that the save includes it.
    MakeInUse(item);
    SaveIfCatalogue();
    UpdateBuySellInfo(item);
}

void CarouselSheet::DeactivateSheet() {
    RuMenuSheet::DeactivateSheet();
    // Centring an owned item has already changed the selection without saving it, so it is saved
    // on leaving.
    SaveIfCatalogue();
}

void CarouselSheet::OnBuyIAPCompleted(APIResponse& r) {
    if (r.IsResponseSuccess() && _current) UpdateBuySellInfo(_current);
}

// Vehicles.

void VehiclesSheet::Describe(Schema& s) {
    CarouselSheet::Describe(s);
    s.Field("watchVideo", &VehiclesSheet::watchVideo)
        .Field("buy", &VehiclesSheet::buy)
        .Field("Price", &VehiclesSheet::Price)
        .Method("OnBtnCarVideo", &VehiclesSheet::OnBtnCarVideo)
        .Method("VideoCar_CallBack", &VehiclesSheet::VideoCar_CallBack)
        .Method("OnChangeVehicle", &VehiclesSheet::OnChangeVehicle);
}

// Keeps the catalogue's order, unlike the other lists, which are sorted by price. The items point
// at the catalogue's own records, so changes made through them are lasting.
std::vector<ShopItem> VehiclesSheet::Items() {
    std::vector<ShopItem> items;
    if (_data)
        for (VehicleProperties& vp : _data->Vehicles()) items.push_back(ShopItem::Of(&vp));
    return items;
}

ShopItem VehiclesSheet::InUse() {
    return _data && _local ? ShopItem::Of(_data->GetVehicle(_local->VehicleID)) : ShopItem{};
}

std::string VehiclesSheet::DisplayName(const ShopItem& item) const {
    return NameTables::Vehicle(item.Name());
}

void VehiclesSheet::MakeInUse(const ShopItem& item) {
    _local->VehicleID = item.ID();
}

ShopItem VehiclesSheet::Find(int id) {
    return _data ? ShopItem::Of(_data->GetVehicle(id)) : ShopItem{};
}

bool VehiclesSheet::IsBlocked(const ShopItem& item) const {
    return CarouselSheet::IsBlocked(item) || _local->Patients < item.Vehicle->UnlockValue();
}

// Spawns the centred vehicle as a preview, owned or not, before its price and lock are worked out.
void VehiclesSheet::BeforeInfo(const ShopItem& item) {
    if (Garage) Garage->SpawnVehicle(item.ID());
}

// Replaces the lock state the base has just set: it shows for an unowned vehicle in VideoVehicles
// and is hidden for others, even when funds are short. The video button and the buy button are
// never shown together.
void VehiclesSheet::AfterInfo(const ShopItem& item) {
    const bool video = std::ranges::find(VideoVehicles, item.ID()) != std::end(VideoVehicles) && !item.Owned();
    if (Locked) Locked->SetActive(video);
    if (watchVideo) watchVideo->SetActive(video);
    if (buy) buy->SetActive(!video);
    if (video && Price)
        if (UILabel* caption = Price->GetInChildren<UILabel>(true)) caption->Text = "观看视频解锁";
}

// A fresh record holds 100 litres whatever the tank, so a bought vehicle is set to its own base
// size, such as 60.
void VehiclesSheet::AfterItemBought(const ShopItem& item) {
    item.Vehicle->SetFuel(item.Vehicle->Tank);
}

void VehiclesSheet::BoughtCurrent(const ShopItem& item) {
    MakeInUse(item);
    SaveIfCatalogue();
    UpdateBuySellInfo(item);
}

// Forgets the vehicle being viewed, so the next visit opens at the one in use.
void VehiclesSheet::OnPrevButton() {
    _current = {};
    CarouselSheet::OnPrevButton();
}

void VehiclesSheet::OnBtnCarVideo() {
    Log::Debug("VideoCar");
    Shared<HostActivity>().Call("VideoCar");
}

void VehiclesSheet::VideoCar_CallBack() {
    SendPurchase();
}

void VehiclesSheet::SellVehicleCallback(APIResponse& r) {
    RuNotification* note = Notes();
    if (!r.IsResponseSuccess()) {
        if (note)
            note->Add(r.Error() == "errNoItem" ? "You don't own this vehicle!"
                                               : "Transaction failed, please try again later!",
                      true);
        return;
    }
    const Json& d = r.Dict();
    // The balance comes from the answer and is not worked out here; without that member the funds
    // stay as they are.
    if (d.contains("funds")) _local->SetFunds(RuTools::GetDictLong("funds", d));
    const ShopItem item = Find(RuTools::GetDictInt("itemid", d));
    if (!item) return;
    // Ownership must end before the search below, or the sold vehicle could be picked as its own
    // replacement.
    item.SetOwned(false);
    if (item == _current) {
        // The first owned vehicle in catalogue order takes over, and -1 remains when none is left.
        // Selling a vehicle that is not current leaves the selection alone.
        _local->VehicleID = -1;
        for (VehicleProperties& vp : _data->Vehicles())
            if (vp.Owned()) {
                _local->VehicleID = vp.ID;
                break;
            }
        UpdateBuySellInfo(item);
    }
    SaveIfCatalogue();
    UpdateFunds();
    if (note) note->Add("You sell your '" + item.Name() + "'", true);
}

// Paints.

void PaintsSheet::Describe(Schema& s) {
    CarouselSheet::Describe(s);
    s.Field("CustomPaintUI", &PaintsSheet::CustomPaintUI)
        .Field("RedSlider", &PaintsSheet::RedSlider)
        .Field("GreenSlider", &PaintsSheet::GreenSlider)
        .Field("BlueSlider", &PaintsSheet::BlueSlider)
        .Method("OnCustomPaint_Red", &PaintsSheet::OnCustomPaint_Red)
        .Method("OnCustomPaint_Green", &PaintsSheet::OnCustomPaint_Green)
        .Method("OnCustomPaint_Blue", &PaintsSheet::OnCustomPaint_Blue);
}

void PaintsSheet::ActivateSheet() {
    CarouselSheet::ActivateSheet();
    _vehicle = _data && _local ? _data->GetVehicle(_local->VehicleID) : nullptr;
    // The mix starts from the vehicle's stored colour, so a colour tried but not bought on an
    // earlier visit is dropped.
    if (_vehicle) _customNewColor = _vehicle->CustomColor();
    if (CustomPaintUI) CustomPaintUI->SetActive(false);
}

std::vector<ShopItem> PaintsSheet::Items() {
    std::vector<ShopItem> items;
    if (!_vehicle) return items;
    for (const PaintProperties& p : _vehicle->Paints()) items.push_back(ShopItem::Of(&p));
    // Custom paints come first whatever they cost, then the rest by price and name. A custom paint
    // at 900 therefore stands before a plain one at 100.
    std::ranges::stable_sort(items, [](const ShopItem& a, const ShopItem& b) {
        const bool ca = a.As<PaintProperties>()->Custom, cb = b.As<PaintProperties>()->Custom;
        if (ca != cb) return ca;
        return ByPrice(a, b);
    });
    return items;
}

ShopItem PaintsSheet::InUse() {
    return _vehicle ? ShopItem::Of(_vehicle->GetPaint()) : ShopItem{};
}

std::string PaintsSheet::DisplayName(const ShopItem& item) const {
    return NameTables::Paint(item.Name());
}

void PaintsSheet::MakeInUse(const ShopItem& item) {
    if (_vehicle) _vehicle->SetActivePaint(item.ID());
}

// An unknown id other than 0 does not give an empty result: GetPaint resets the active paint and
// answers item 0.
ShopItem PaintsSheet::Find(int id) {
    return _vehicle ? ShopItem::Of(_vehicle->GetPaint(id)) : ShopItem{};
}

// An owned custom paint still counts as for sale, so that another colour can be bought. It follows
// that centring it does not put it in use.
bool PaintsSheet::ShowsOwned(const ShopItem& item) const {
    return item.Owned() && !item.As<PaintProperties>()->Custom;
}

// Must agree with ShowsOwned, or an owned custom paint would be offered with a purchase refused.
bool PaintsSheet::CanBuy(const ShopItem& item, bool blocked) const {
    return !blocked && (!item.Owned() || item.As<PaintProperties>()->Custom);
}

void PaintsSheet::AfterInfo(const ShopItem& item) {
    if (_vim) _vim->SetPaint(item.As<PaintProperties>());
}

void PaintsSheet::AfterCentred(const ShopItem& /*previous*/, const ShopItem& item) {
    const auto* paint = item.As<PaintProperties>();
    if (!paint || !paint->Custom) {
        if (CustomPaintUI) CustomPaintUI->SetActive(false);
        return;
    }
    ShowCustomColour();
    if (RedSlider) RedSlider->SetValue(_customNewColor.R);
    if (GreenSlider) GreenSlider->SetValue(_customNewColor.G);
    if (BlueSlider) BlueSlider->SetValue(_customNewColor.B);
    if (CustomPaintUI) CustomPaintUI->SetActive(true);
}

// Works on the paint of _current, so _current must be set first. If the material cannot be loaded,
// that is logged and the sheet carries on.
void PaintsSheet::ShowCustomColour() {
    const auto* paint = _current.As<PaintProperties>();
    if (!paint) return;
    try {
        LoadAsset<Material>(paint->Material)->SetColor("_Color", _customNewColor);
    } catch (const std::exception& error) {
        Log::Debug("Paints: {}", error.what());
    }
}

void PaintsSheet::OnSlider(int channel) {
    // Slider changes that arrive while the sheet is hidden must not alter the mixed colour.
    if (!_sheetVisible) return;
    UISlider* slider = channel == 0 ? RedSlider.Get() : channel == 1 ? GreenSlider.Get() : BlueSlider.Get();
    if (!slider) return;
    const float v = slider->Value();
    // The glow shows its own channel alone: red at 0.5 gives (0.5, 0, 0).
    if (SceneObject* glow = slider->Object().FindDeep("Glow"))
        if (auto* sprite = glow->Get<UISprite>())
            sprite->Tint = Color{channel == 0 ? v : 0, channel == 1 ? v : 0, channel == 2 ? v : 0, 1};
    (channel == 0 ? _customNewColor.R : channel == 1 ? _customNewColor.G : _customNewColor.B) = v;
    ShowCustomColour();
}

void PaintsSheet::OnCustomPaint_Red() {
    OnSlider(0);
}
void PaintsSheet::OnCustomPaint_Green() {
    OnSlider(1);
}
void PaintsSheet::OnCustomPaint_Blue() {
    OnSlider(2);
}

// This is where the mixed colour reaches the vehicle's record; until then it exists just in the
// sheet and the preview.
void PaintsSheet::AfterItemBought(const ShopItem& item) {
    if (_vehicle && item.As<PaintProperties>()->Custom) _vehicle->SetCustomColor(_customNewColor);
}

void PaintsSheet::BoughtCurrent(const ShopItem& item) {
    UpdateBuySellInfo(item);
    // Needed even after UpdateBuySellInfo, which does not put a custom paint in use. It must come
    // before the save.
    MakeInUse(item);
    SaveIfCatalogue();
}

// Wheels.

void WheelsSheet::Describe(Schema& s) {
    CarouselSheet::Describe(s);
}

void WheelsSheet::ActivateSheet() {
    CarouselSheet::ActivateSheet();
    // Items, InUse and MakeInUse all work on this pointer, so it is looked up again on each
    // activation in case another vehicle was selected.
    _vehicle = _data && _local ? _data->GetVehicle(_local->VehicleID) : nullptr;
}

std::vector<ShopItem> WheelsSheet::Items() {
    std::vector<ShopItem> items;
    if (!_vehicle) return items;
    for (const WheelProperties& w : _vehicle->Wheels()) items.push_back(ShopItem::Of(&w));
    std::ranges::stable_sort(items, ByPrice);
    return items;
}

ShopItem WheelsSheet::InUse() {
    return _vehicle ? ShopItem::Of(_vehicle->GetWheel()) : ShopItem{};
}

std::string WheelsSheet::DisplayName(const ShopItem& item) const {
    return NameTables::Wheel(item.Name());
}

void WheelsSheet::MakeInUse(const ShopItem& item) {
    if (_vehicle) _vehicle->SetActiveWheel(item.ID());
}

ShopItem WheelsSheet::Find(int id) {
    return _vehicle ? ShopItem::Of(_vehicle->GetWheel(id)) : ShopItem{};
}

// Fits the centred wheels to the shown vehicle as a preview, even before they are bought.
void WheelsSheet::AfterInfo(const ShopItem& item) {
    if (_vim) _vim->SetWheels(item.As<WheelProperties>());
}

void WheelsSheet::AfterBuild() {
    // A vehicle without wheel sets leaves the button as it was.
    if (BuySellBtn && _vehicle && !_vehicle->Wheels().empty()) BuySellBtn->SetInteractable(true);
}

// One accessory slot.

void AccessorySheet::Describe(Schema& s) {
    CarouselSheet::Describe(s);
}

void AccessorySheet::ActivateSheet() {
    CarouselSheet::ActivateSheet();
    _vehicle = _data && _local ? _data->GetVehicle(_local->VehicleID) : nullptr;
}

// Searches the list of the open slot alone, so an id fitted in another slot is not found.
const AccessoryProperties* AccessorySheet::FindAccessory(int id) const {
    for (const AccessoryProperties* a : _accessories)
        if (a && a->ID == id) return a;
    return nullptr;
}

void AccessorySheet::OnFadeInStarted() {
    // One sheet serves all slots, so an item left from another slot must go before the base looks
    // for the entry to centre. The type therefore has to be set before the fade-in.
    if (const auto* current = _current.As<AccessoryProperties>(); current && current->Type != _type) _current = {};
    CarouselSheet::OnFadeInStarted();
}

std::vector<ShopItem> AccessorySheet::Items() {
    std::vector<ShopItem> items;
    for (const AccessoryProperties* a : _accessories) {
        if (!a) continue;
        // A nameless part goes by its object's name for the rest of the game.
        if (a->Name.empty()) const_cast<AccessoryProperties*>(a)->Name = a->ObjectName;
        Log::Debug("Accessory: {}", a->Name);
        items.push_back(ShopItem::Of(a));
    }
    // Sorting comes after the empty names are filled in, because equal prices are ordered by name.
    std::ranges::stable_sort(items, ByPrice);
    const int fitted = _vehicle ? _vehicle->GetAccessory(static_cast<int>(_type)) : 0;
    // When the list reopens on a part other than the fitted one, the fitted part is hidden so that
    // both are not shown at once.
    if (_current && _current.ID() != fitted) ShowAccessory(fitted, false);
    return items;
}

ShopItem AccessorySheet::InUse() {
    const int fitted = _vehicle ? _vehicle->GetAccessory(static_cast<int>(_type)) : 0;
    return ShopItem::Of(FindAccessory(fitted));
}

std::string AccessorySheet::DisplayName(const ShopItem& item) const {
    return NameTables::Accessory(item.Name());
}

void AccessorySheet::MakeInUse(const ShopItem& item) {
    if (_vehicle) _vehicle->SetAccessory(static_cast<int>(_type), item.ID());
}

ShopItem AccessorySheet::Find(int id) {
    return ShopItem::Of(FindAccessory(id));
}

// Switches the part's object under the vehicle's accessory root, found by name. It changes the
// preview and not what is fitted, and does nothing if the item, the vehicle or the object is
// missing.
void AccessorySheet::ShowAccessory(int id, bool show) {
    const AccessoryProperties* a = FindAccessory(id);
    VehicleInputManager* vim = Garage ? Garage->VIM() : nullptr;
    if (!a || !vim || !vim->AccessoryRoot) return;
    if (SceneObject* part = vim->AccessoryRoot->FindDeep(a->ObjectName)) part->SetActive(show);
}

void AccessorySheet::AfterCentred(const ShopItem& previous, const ShopItem& item) {
    // The previous part is hidden before the new one is shown; settling on the same item again
    // skips this step.
    if (previous && !(previous == item)) ShowAccessory(previous.ID(), false);
    ShowAccessory(item.ID(), true);
}

void AccessorySheet::DeactivateSheet() {
    CarouselSheet::DeactivateSheet();
    // Ends the preview: of this slot's parts, just the fitted one stays visible, and with nothing
    // fitted an id of 0 hides every part with another id.
    const int fitted = _vehicle ? _vehicle->GetAccessory(static_cast<int>(_type)) : 0;
    for (const AccessoryProperties* a : _accessories)
        if (a) ShowAccessory(a->ID, a->ID == fitted);
}

// The slots page.

void AccessoriesSheet::Describe(Schema& s) {
    RuMenuSheet::Describe(s);
    s.Field("Accessory", &AccessoriesSheet::Accessory)
        .Field("ToExhaust", &AccessoriesSheet::ToExhaust)
        .Field("ToBullbar", &AccessoriesSheet::ToBullbar)
        .Field("ToMisc", &AccessoriesSheet::ToMisc)
        .Field("ToBeacons", &AccessoriesSheet::ToBeacons)
        .Field("ToSunshade", &AccessoriesSheet::ToSunshade)
        .Method("OnAccessory", &AccessoriesSheet::OnAccessory);
}

// One handler serves all slot buttons; the tag on the pressed button carries the slot number.
void AccessoriesSheet::OnAccessory() {
    UIButton* button = UIButton::Current();
    Tag* tag = button ? button->Object().Get<Tag>() : nullptr;
    if (tag) OpenSlot(tag->IntValue);
}

void AccessoriesSheet::OpenSlot(int type) {
    if (!Accessory || !_data || !_local) return;
    std::vector<const AccessoryProperties*> list;
    // The collected pointers lead into the vehicle's own AccessoryItems, so that list must not
    // change while the sheet uses them.
    if (VehicleProperties* vp = _data->GetVehicle(_local->VehicleID))
        for (const AccessoryProperties& a : vp->AccessoryItems)
            if (static_cast<int>(a.Type) == type) list.push_back(&a);
    // The order must follow the numbers of AccessoryType, as the type is the index: 3 picks
    // ToBeacons. A type outside 0 to 4 gets no flight and the plain transition time.
    CameraPath* paths[] = {ToExhaust, ToBullbar, ToMisc, ToBeacons, ToSunshade};
    CameraPath* path = type >= 0 && type < 5 ? paths[type] : nullptr;
    // The parts and the type are handed over before the switch, since the sheet reads both while
    // it builds its entries.
    Accessory->SetAccessories(std::move(list));
    Accessory->SetAccessoryType(static_cast<AccessoryType>(type));
    Accessory->PrevAnim = path;
    SwitchWithFlight(Accessory, path, false, path ? path->Duration() : TransitionTime);
}

}  // namespace bly
