/*
 * Answers questions about one vehicle by combining its catalogue values with its owned upgrades,
 * and converts the player's state of it to and from a save record. Gearbox upgrades replace
 * values, while engine, tank and life support upgrades add to them. Data leaves out what equals a
 * fresh vehicle, and SetData mostly keeps what is absent, so a record restores fully just on a
 * fresh vehicle. Ownership, mileage and the patient count are not part of that record.
 */
#include "data/VehicleProperties.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "data/RuTools.h"

namespace bly {
namespace {

// Must equal the initial value of _fuellevel. Otherwise Data would leave out a level that a fresh
// vehicle does not have, and loading would change it.
constexpr float FullTank = 100;  ///< Litres a fresh record holds; not written.
// Covers the two flags of _climate: bit 1 set means snow, bit 0 set means not outside.
constexpr int ClimateBits = 3;

// The first match wins if ids repeat. The pointer leads into the vector, so it must not be kept
// across a change of that list.
template <class Item>
const Item* FindItem(const std::vector<Item>& items, int id) {
    for (const Item& item : items)
        if (item.ID == id) return &item;
    return nullptr;
}

const Json* Member(const Json& record, const char* key) {
    const auto found = record.find(key);
    return found == record.end() ? nullptr : &*found;
}

// Six hex digits without alpha. A channel of 0.2 gives 51 and so "33"; one above 1 is held at
// "FF".
std::string ColorText(const Color& color) {
    const auto channel = [](float value) { return std::clamp(RoundToInt(static_cast<double>(value) * 255), 0, 255); };
    return fmt::format("{:02X}{:02X}{:02X}", channel(color.R), channel(color.G), channel(color.B));
}

}  // namespace

void VehicleProperties::Describe(Schema& s) {
    s.Required("ID", &VehicleProperties::ID)
        .Required("Name", &VehicleProperties::Name)
        .Field("IAPId", &VehicleProperties::IAPId)
        .Field("Price", &VehicleProperties::Price)
        .Required("Prefab", &VehicleProperties::Prefab)
        .Required("Engine", &VehicleProperties::Engine)
        .Required("Gearbox", &VehicleProperties::Gearbox)
        .Field("Tank", &VehicleProperties::Tank)
        .Field("LifeSupport", &VehicleProperties::LifeSupport)
        .Field("Paints", &VehicleProperties::PaintItems)
        .Field("Wheels", &VehicleProperties::WheelItems)
        .Field("Accessories", &VehicleProperties::AccessoryItems)
        .Field("Upgrades", &VehicleProperties::UpgradeItems)
        .Field("LifeSupportItems", &VehicleProperties::LifeSupportItems);
}

// Not-a-number would compare unequal to every level and spread through later fuel sums. Negative
// amounts are stored unchanged here, unlike in SetData.
void VehicleProperties::SetFuel(float litres) {
    _fuellevel = std::isnan(litres) ? 0 : litres;
}

int VehicleProperties::GetAccessory(int slot) const {
    return slot >= 0 && slot < AccessorySlots ? _accessories[slot] : 0;
}

void VehicleProperties::SetAccessory(int slot, int id) {
    if (slot >= 0 && slot < AccessorySlots) _accessories[slot] = id;
}

// Not const, because an unknown id changes the active wheel even when it was not the active one
// that was asked for. The answer is null if the list has no item 0.
const WheelProperties* VehicleProperties::GetWheel(int id) {
    if (const WheelProperties* found = FindItem(WheelItems, id)) return found;
    if (id != 0) _activewheel = 0;
    return FindItem(WheelItems, 0);
}

const PaintProperties* VehicleProperties::GetPaint(int id) {
    if (const PaintProperties* found = FindItem(PaintItems, id)) return found;
    if (id != 0) _activepaint = 0;
    return FindItem(PaintItems, 0);
}

const UpgradeProperties* VehicleProperties::GetUpgrade(int id) const {
    return FindItem(UpgradeItems, id);
}

const LifeSupportProperties* VehicleProperties::GetLifeSupport(int id) const {
    return FindItem(LifeSupportItems, id);
}

const AccessoryProperties* VehicleProperties::GetAccessoryItem(int id) const {
    return FindItem(AccessoryItems, id);
}

float VehicleProperties::GetShiftTime() const {
    float shift = Gearbox.ShiftTime;
    for (const UpgradeProperties& upgrade : UpgradeItems)
        if (upgrade.Gearbox && upgrade.Owned()) shift = upgrade.Gearbox->ShiftTime;
    return shift;
}

// A replacement needs at least three gears; a shorter list leaves the earlier choice standing,
// though the same upgrade's shift time and final drive still apply. The reference leads into this
// record.
const std::vector<float>& VehicleProperties::GetGears() const {
    const std::vector<float>* gears = &Gearbox.Gears;
    for (const UpgradeProperties& upgrade : UpgradeItems)
        if (upgrade.Gearbox && upgrade.Gearbox->Gears.size() > 2 && upgrade.Owned()) gears = &upgrade.Gearbox->Gears;
    return *gears;
}

float VehicleProperties::GetFinalDrive() const {
    float finalDrive = Gearbox.FinalDrive;
    for (const UpgradeProperties& upgrade : UpgradeItems)
        if (upgrade.Gearbox && upgrade.Owned()) finalDrive = upgrade.Gearbox->FinalDrive;
    return finalDrive;
}

float VehicleProperties::GetFuelConsumption() const {
    float consumption = Engine.FuelConsumption;
    for (const UpgradeProperties& upgrade : UpgradeItems)
        if (upgrade.Engine && upgrade.Owned()) consumption += upgrade.Engine->FuelConsumption;
    return consumption;
}

// Upgrades are sampled at the rpm of the vehicle's own points, so the number of points stays the
// same. A point of 2000 with owned upgrades giving 100 and 150 there becomes 2250.
std::vector<TorqueCurveData> VehicleProperties::GetTorqueCurve() const {
    std::vector<TorqueCurveData> curve = Engine.TorqueCurve;
    for (const UpgradeProperties& upgrade : UpgradeItems)
        if (upgrade.Engine && upgrade.Owned())
            for (TorqueCurveData& point : curve) point.torque += upgrade.Engine->GetTorqueAtRpm(point.rpm);
    return curve;
}

float VehicleProperties::GetTankCapacity() const {
    float capacity = Tank;
    for (const UpgradeProperties& upgrade : UpgradeItems)
        if (upgrade.Owned()) capacity += upgrade.FuelTank;
    return capacity;
}

float VehicleProperties::GetLifeSupport() const {
    float percent = LifeSupport;
    for (const LifeSupportProperties& item : LifeSupportItems)
        if (item.Owned()) percent += item.LifeSupport;
    return percent;
}

Json VehicleProperties::Data() const {
    Json record = Json::object();
    record["id"] = ID;
    if (_activewheel > 0) record["Wheel"] = _activewheel;
    if (_activepaint > 0) record["Paint"] = _activepaint;
    // Compares with 100 litres, not with the capacity: a full 60-litre tank is still written.
    if (_fuellevel != FullTank) record["Fuel"] = JsonNumber(_fuellevel);
    if (!_spawncell.empty()) record["Spawn"] = _spawncell;
    if (!_map.empty()) record["Map"] = _map;
    if (_ticket) record["ticket"] = 1;
    if (_climate > 0) record["Climate"] = _climate;
    if (_dirt < 1) record["Dirt"] = RoundTo(static_cast<double>(_dirt), 2);
    if (ColorText(_customColor) != "FFFFFF") record["CustomColor"] = ColorText(_customColor);
    if (!_indepot) record["InDepot"] = false;
    if (!_state->is_null()) record["State"] = *_state;
    // One fitted part is enough to write the whole array, because the position in it is the slot.
    if (std::any_of(_accessories.begin(), _accessories.end(), [](int id) { return id != 0; }))
        record["Accessories"] = _accessories;
    return record;
}

void VehicleProperties::SetData(const Json& record) {
    if (!record.is_object()) return;
    const auto whole = [&](const char* key) -> std::optional<int> {
        const Json* value = Member(record, key);
        if (!value || !value->is_number()) return std::nullopt;
        return RuTools::GetDictInt(key, record);
    };
    // A number that is not finite counts as absent, so fuel and dirt keep their present value.
    const auto number = [&](const char* key) -> std::optional<float> {
        const Json* value = Member(record, key);
        if (!value || !value->is_number()) return std::nullopt;
        const float read = RuTools::ToFloat(*value);
        return std::isfinite(read) ? std::optional<float>(read) : std::nullopt;
    };

    // Data leaves out a 0, so absence has to mean the factory item. A value that is not a number
    // also ends up as 0.
    _activewheel = whole("Wheel").value_or(0);
    _activepaint = whole("Paint").value_or(0);
    if (const auto fuel = number("Fuel")) _fuellevel = std::max(0.f, *fuel);
    // Drops unknown bits: a stored 7 becomes 3, which reads as snow and not outside.
    if (const auto climate = whole("Climate")) _climate = *climate & ClimateBits;
    // Absent keeps the old place, while a present value that is not an object clears it to null.
    if (const Json* state = Member(record, "State")) _state = state->is_object() ? *state : Json();
    if (const Json* spawn = Member(record, "Spawn")) _spawncell = spawn->is_string() ? spawn->get<std::string>() : "";
    if (const Json* map = Member(record, "Map")) _map = map->is_string() ? map->get<std::string>() : "";
    if (const auto ticket = whole("ticket")) _ticket = *ticket == 1;
    if (const auto dirt = number("Dirt")) _dirt = Clamp01(*dirt);
    if (const Json* text = Member(record, "CustomColor"); text && text->is_string()) {
        if (const std::optional<Color> color = Color::Parse(text->get<std::string>()))
            _customColor = color->WithAlpha(1);
    }
    if (const Json* inDepot = Member(record, "InDepot"); inDepot && inDepot->is_boolean())
        _indepot = inDepot->get<bool>();
    if (const Json* list = Member(record, "Accessories"); list && list->is_array()) {
        // Takes the shorter of the two lengths: extra entries are ignored, and slots beyond a
        // short list keep their ids.
        const size_t count = std::min<size_t>(AccessorySlots, list->size());
        for (size_t i = 0; i < count; ++i)
            if ((*list)[i].is_number_integer()) _accessories[i] = RuTools::ToInt((*list)[i]);
    }
}

}  // namespace bly
