/*
 * Loads the vehicle catalogue and the patient table, answers lookups in them, and moves the
 * savable state of the vehicles in and out as JSON. Each of the two loads is tried once per
 * object, normally on creation, and a failed one leaves its data empty. Vehicles are found through
 * a map of indices into the catalogue's vector, so that vector must not be reordered or shortened
 * after loading. Searches, ownership changes and counts of vehicle items share one walk over a
 * vehicle's five item lists.
 */
#include "data/GameDataProperties.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <set>

#include "data/LocalPlayer.h"
#include "data/RuTools.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/SceneObject.h"

namespace bly {
namespace {

constexpr size_t PatientRowLength = 4;

/// Every item of a vehicle in the order the item search walks them.
template <class Visit>
void ForEachItem(const VehicleProperties& vehicle, Visit visit) {
    // The walk cannot be stopped early, so a visitor that searches has to keep its first hit
    // itself.
    for (const ItemProperties& item : vehicle.PaintItems) visit(item);
    for (const ItemProperties& item : vehicle.WheelItems) visit(item);
    for (const ItemProperties& item : vehicle.UpgradeItems) visit(item);
    for (const ItemProperties& item : vehicle.LifeSupportItems) visit(item);
    for (const ItemProperties& item : vehicle.AccessoryItems) visit(item);
}

template <class Item>
bool HasId(const std::vector<Item>& items, int id) {
    for (const Item& item : items)
        if (item.ID == id) return true;
    return false;
}

// Checks that ids are unique and that each dependency names an entry of the same kind: a depot
// entry for the depot, and an upgrade or equipment of the same vehicle otherwise. A negative
// DependsOn means no dependency.
void CheckCatalogue(const CatalogueData& data, const FieldReader& in) {
    std::set<int> vehicleIds, itemIds;
    const auto claim = [&](const ItemProperties& item, const std::string& where) {
        if (item.ID < 0) in.Fail(where + ": item \"" + item.Name + "\" has no ID");
        // One set serves the depot and all vehicles, because GetItem searches by id alone. ID 0 is
        // exempt and may repeat.
        if (item.ID != 0 && !itemIds.insert(item.ID).second)
            in.Fail(where + ": item ID " + std::to_string(item.ID) + " is used twice");
    };
    for (const DepotProperties& depot : data.Depot) {
        claim(depot, "Depot");
        if (depot.DependsOn >= 0 && !HasId(data.Depot, depot.DependsOn))
            in.Fail("Depot: \"" + depot.Name + "\" depends on the unknown ID " + std::to_string(depot.DependsOn));
    }
    for (const VehicleProperties& vehicle : data.Vehicles) {
        const std::string where = "Vehicles \"" + vehicle.Name + "\"";
        // Vehicle ids have a set of their own, so a vehicle may share its number with an item.
        // Unlike for items, 0 may be used only once here.
        if (vehicle.ID < 0 || !vehicleIds.insert(vehicle.ID).second)
            in.Fail(where + ": vehicle ID " + std::to_string(vehicle.ID) + " is negative or used twice");
        ForEachItem(vehicle, [&](const ItemProperties& item) { claim(item, where); });
        for (const UpgradeProperties& upgrade : vehicle.UpgradeItems)
            if (upgrade.DependsOn >= 0 && !vehicle.GetUpgrade(upgrade.DependsOn))
                in.Fail(where + ": upgrade \"" + upgrade.Name + "\" depends on an unknown upgrade");
        for (const LifeSupportProperties& item : vehicle.LifeSupportItems)
            if (item.DependsOn >= 0 && !vehicle.GetLifeSupport(item.DependsOn))
                in.Fail(where + ": equipment \"" + item.Name + "\" depends on unknown equipment");
    }
}

/// The resource name is the file name cut before its last dot, as for the world maps.
std::string ResourceName(const std::string& file) {
    const size_t dot = file.rfind('.');
    // "table.v2.json" gives "table.v2", and a name without a dot is returned whole.
    return dot == std::string::npos ? file : file.substr(0, dot);
}

}  // namespace

void CatalogueData::Describe(Schema& s) {
    s.Field("Vehicles", &CatalogueData::Vehicles).Field("Depot", &CatalogueData::Depot);
    s.AfterRead(&CatalogueData::AfterRead);
}

void CatalogueData::AfterRead(const FieldReader& in) {
    CheckCatalogue(*this, in);
}

void GameDataProperties::Describe(Schema& s) {
    Component::Describe(s);
    s.Field("Catalogue", &GameDataProperties::Catalogue).Field("PatientTable", &GameDataProperties::PatientTable);
}

GameDataProperties* GameDataProperties::Instance() {
    return Current<GameDataProperties>().Get();
}

void GameDataProperties::OnCreate() {
    // Set before loading, so that code reached from Initialize already finds this object through
    // Instance.
    Current<GameDataProperties>() = this;
    Initialize();
}

void GameDataProperties::OnDestroy() {
    // A newer object may have taken the place already, and its entry must survive the end of this
    // one.
    if (Current<GameDataProperties>().Get() == this) Current<GameDataProperties>() = nullptr;
}

void GameDataProperties::Initialize() {
    if (!_catalogueLoaded) LoadCatalogue();
    if (!_patientsLoaded) LoadPatients();
}

void GameDataProperties::LoadCatalogue() {
    // Set before the read, so a failure counts as loaded. Vehicles and DepotMods call Initialize
    // whenever their list is empty, and would otherwise read a broken or empty catalogue again on
    // every call.
    _catalogueLoaded = true;
    try {
        ReadAssetInto(Catalogue, _data);
    } catch (const AssetError& error) {
        Log::Error("GameDataProperties: {}", error.what());
        // The read fills _data directly, so a failure part of the way could leave half a catalogue
        // behind.
        _data = {};
    }
    _vehicleidmap.clear();
    for (size_t i = 0; i < _data.Vehicles.size(); ++i) {
        _data.Vehicles[i].SetDataIdx(static_cast<int>(i));
        _vehicleidmap[_data.Vehicles[i].ID] = i;
    }
}

void GameDataProperties::LoadPatients() {
    _patientsLoaded = true;
    // The three category lists hold pointers to objects owned by _patients, so all four are
    // emptied together.
    _patients.clear();
    _cat1pod.clear();
    _cat2pod.clear();
    _cat3pod.clear();
    const std::string name = ResourceName(PatientTable);
    const std::optional<std::string> text = Shared<AssetFolder>().ReadText(name);
    std::string reason;
    const std::optional<Json> table = text ? ParseJson(*text, &reason) : std::nullopt;
    if (!table || !table->is_object()) {
        Log::Error("GameDataProperties: the patient table \"{}\" is missing or not an object {}", name, reason);
        return;
    }
    for (const auto& [key, row] : table->items()) {
        int number = 0;
        const auto [end, failure] = std::from_chars(key.data(), key.data() + key.size(), number);
        // The whole key must be a number: "12" passes, "12a" does not. A row that fails here is
        // logged and skipped, and the rest of the table still loads.
        if (failure != std::errc{} || end != key.data() + key.size() || !row.is_array() ||
            row.size() < PatientRowLength || !row[0].is_string() || !row[1].is_number() || !row[2].is_number()) {
            Log::Error("GameDataProperties: the patient table \"{}\" has a broken row \"{}\"", name, key);
            continue;
        }
        auto& patient = _patients[number];
        patient = std::make_unique<PatientObjectData>(number, row);
        // A patient of any other category joins no list and can be reached only by number.
        switch (patient->Category) {
            case 1:
                _cat1pod.push_back(patient.get());
                break;
            case 2:
                _cat2pod.push_back(patient.get());
                break;
            case 3:
                _cat3pod.push_back(patient.get());
                break;
            default:
                break;
        }
    }
}

std::vector<VehicleProperties>& GameDataProperties::Vehicles() {
    if (_data.Vehicles.empty()) Initialize();
    return _data.Vehicles;
}

// Looks in the map only and starts no load, unlike Vehicles. An unknown id gives null.
VehicleProperties* GameDataProperties::GetVehicle(int id) {
    const auto found = _vehicleidmap.find(id);
    return found == _vehicleidmap.end() ? nullptr : &_data.Vehicles[found->second];
}

std::vector<DepotProperties>& GameDataProperties::DepotMods() {
    if (_data.Depot.empty()) Initialize();
    return _data.Depot;
}

const DepotProperties* GameDataProperties::GetDepotMod(int id) {
    for (const DepotProperties& depot : DepotMods())
        if (depot.ID == id) return &depot;
    return nullptr;
}

PatientObjectData* GameDataProperties::GetPatientObjectData(int category) {
    // Any category other than 2 or 3 falls back to the first list.
    const std::vector<PatientObjectData*>& list = category == 3 ? _cat3pod : category == 2 ? _cat2pod : _cat1pod;
    if (list.empty()) return nullptr;
    return list[Random().Range(0, static_cast<int>(list.size()))];
}

PatientObjectData* GameDataProperties::GetPatientObjectDataNum(int number) {
    const auto found = _patients.find(number);
    return found == _patients.end() ? nullptr : found->second.get();
}

Json GameDataProperties::Data() {
    Json vehicles = Json::array();
    for (const VehicleProperties& vehicle : Vehicles()) {
        Json record = vehicle.Data();
        // A record with fewer than two entries is left out. SetData then finds nothing for that
        // vehicle and leaves it as it is.
        if (record.size() > 1) vehicles.push_back(std::move(record));
    }
    Json data{{"Vehicles", std::move(vehicles)}};
    // The section is not interpreted here; what SetData took in is written out again.
    if (!_poddata->is_null() && !_poddata->empty()) data["POD"] = *_poddata;
    return data;
}

// Merges rather than replaces: vehicles without a record keep their state, and records with a
// missing, non-integer or unknown id are skipped. A "POD" that is not an object leaves the earlier
// one in place.
void GameDataProperties::SetData(const Json& data) {
    if (!data.is_object()) return;
    if (const auto vehicles = data.find("Vehicles"); vehicles != data.end() && vehicles->is_array()) {
        for (const Json& record : *vehicles) {
            if (!record.is_object() || !record.contains("id") || !record["id"].is_number_integer()) continue;
            if (VehicleProperties* vehicle = GetVehicle(RuTools::GetDictInt("id", record))) vehicle->SetData(record);
        }
    }
    if (const auto pod = data.find("POD"); pod != data.end() && pod->is_object()) _poddata = *pod;
}

// Clears whatever is fitted but not held by the player, where 0 marks an empty slot. With
// accessories 12, 0 and 15 and only 12 held, the slots become 12, 0 and 0 and the result is true.
bool GameDataProperties::UpdateActiveItems() {
    const LocalPlayer& player = LocalPlayer::Instance();
    bool changed = false;
    for (VehicleProperties& vehicle : Vehicles()) {
        if (vehicle.ActivePaint() != 0 && !player.IsItem(vehicle.ActivePaint())) {
            vehicle.SetActivePaint(0);
            changed = true;
        }
        if (vehicle.ActiveWheel() != 0 && !player.IsItem(vehicle.ActiveWheel())) {
            vehicle.SetActiveWheel(0);
            changed = true;
        }
        for (int& slot : vehicle.Accessories()) {
            if (slot != 0 && !player.IsItem(slot)) {
                slot = 0;
                changed = true;
            }
        }
    }
    return changed;
}

// The depot is searched first, then the vehicles in catalogue order. The pointer leads into the
// catalogue itself, so it is valid only as long as the lists stay unchanged.
const ItemProperties* GameDataProperties::GetItem(int id) {
    for (const DepotProperties& depot : DepotMods())
        if (depot.ID == id) return &depot;
    for (const VehicleProperties& vehicle : Vehicles()) {
        const ItemProperties* found = nullptr;
        ForEachItem(vehicle, [&](const ItemProperties& item) {
            if (!found && item.ID == id) found = &item;
        });
        if (found) return found;
    }
    return nullptr;
}

int GameDataProperties::GetItemPrice(int id) {
    const ItemProperties* item = GetItem(id);
    // An unknown id costs 0 just like a free item; GetItem tells the two apart.
    return item ? item->Price : 0;
}

// Every entry is compared with the full funds on its own, so two items at 600 both count with
// funds of 1000. Vehicles unlock by `fires`, but their items by the patients of that vehicle, and
// only on owned vehicles. Depot entries are not counted.
int GameDataProperties::AvailableItemCount(int64_t funds, int fires) {
    int count = 0;
    for (const VehicleProperties& vehicle : Vehicles()) {
        if (vehicle.UnlockValue() <= fires && vehicle.Price <= funds) ++count;
        if (!vehicle.Owned()) continue;
        ForEachItem(vehicle, [&](const ItemProperties& item) {
            if (item.UnlockValue() <= vehicle.Patients() && item.Price <= funds) ++count;
        });
    }
    return count;
}

void GameDataProperties::SetIap(const std::string& id, bool owned) {
    if (id.empty()) return;  // items without a product are not unlocked by one
    // Goes through everything without stopping at a match, since one product may cover several
    // vehicles and items. Depot entries are not touched.
    for (VehicleProperties& vehicle : Vehicles()) {
        if (vehicle.IAPId == id) vehicle.SetOwned(owned);
        ForEachItem(vehicle, [&](const ItemProperties& item) {
            if (item.IAPId == id) item.SetOwned(owned);
        });
    }
}

void GameDataProperties::UnlockLocalIap(const std::string& id, [[maybe_unused]] bool local) {
    SetIap(id, true);
}

// Takes ownership back from all vehicles and vehicle items under the product, whichever value
// `local` has.
void GameDataProperties::LockLocalIap(const std::string& id, [[maybe_unused]] bool local) {
    SetIap(id, false);
}

}  // namespace bly
