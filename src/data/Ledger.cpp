/*
 * Keeps the account's money, deliveries, items, vehicles and store products, and turns them into
 * save JSON and back. Loading goes through the same duplicate checks as play, so a repeated id in
 * a save collapses to one entry. Sections are read independently, and a missing list leaves the
 * current one in place.
 */
#include "data/Ledger.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "data/RuTools.h"
#include "platform/core/Math.h"

namespace bly {
namespace {

/// A count or sum read from a save: whole, and never negative.
int64_t Amount(const char* key, const Json& d) {
    // A missing or non-numeric value gives 0, and so does a negative one: -50 reads as 0.
    const auto found = d.find(key);
    if (found == d.end() || !found->is_number()) return 0;
    return std::max<int64_t>(0, RuTools::ToLong(*found));
}

}  // namespace

std::optional<LocalVehicle> LocalVehicle::FromList(const Json& list) {
    if (!list.is_array() || list.size() < 3 || list.size() > 4) return std::nullopt;
    // The first three entries must be whole numbers; only the fourth, the fuel, may have a
    // fraction. So [7, 12, 3500, 3.5] passes and [7, 1.5, 3500] is refused.
    for (size_t i = 0; i < list.size(); ++i)
        if (!list[i].is_number() || (i < 3 && !list[i].is_number_integer())) return std::nullopt;
    LocalVehicle vehicle;
    vehicle.Id = RuTools::ToInt(list[0]);
    vehicle.Jobs = std::max<int64_t>(0, RuTools::ToLong(list[1]));
    vehicle.Distance = std::max<int64_t>(0, RuTools::ToLong(list[2]));
    if (list.size() == 4) vehicle.Fuel = std::max(0.f, RuTools::ToFloat(list[3]));
    return vehicle;
}

Json LocalVehicle::Serialize() const {
    return Json::array({Id, Jobs, Distance, RoundTo(static_cast<double>(Fuel), 2)});
}

Ledger::Ledger() {
    // A new account owns the vehicle with id 0, with no jobs, distance or fuel.
    _vehicles.push_back({});
}

bool Ledger::Booster() const {
    // The end second itself no longer counts as boosted, and an end of 0 means no booster.
    return RuTools::Seconds() < _boostersecs;
}

bool Ledger::IsItem(int id) const {
    return std::find(_items.begin(), _items.end(), id) != _items.end();
}

void Ledger::AddItem(int id) {
    if (!IsItem(id)) _items.push_back(id);
}

void Ledger::RemoveItem(int id) {
    std::erase(_items, id);
}

void Ledger::AddLocalVehicle(int id) {
    if (!GetLocalVehicle(id)) _vehicles.push_back({.Id = id});
}

// The pointer leads into the vector, so adding or removing a vehicle can invalidate it. Don't keep
// it across such a call.
LocalVehicle* Ledger::GetLocalVehicle(int id) {
    for (LocalVehicle& vehicle : _vehicles)
        if (vehicle.Id == id) return &vehicle;
    return nullptr;
}

void Ledger::RemoveLocalVehicle(int id) {
    const auto found =
        std::find_if(_vehicles.begin(), _vehicles.end(), [&](const LocalVehicle& v) { return v.Id == id; });
    if (found != _vehicles.end()) _vehicles.erase(found);
}

void Ledger::AddIap(const std::string& id) {
    if (std::find(_iaps.begin(), _iaps.end(), id) == _iaps.end()) _iaps.push_back(id);
}

Json Ledger::SerializeVehicles() const {
    Json list = Json::array();
    for (const LocalVehicle& vehicle : _vehicles) list.push_back(vehicle.Serialize());
    return list;
}

Json Ledger::Serialize() const {
    Json d = Json::object();
    d["funds"] = Funds();
    d["jobs"] = _jobs;
    d["booster"] = _boostersecs;
    d["total_funds"] = FundsEarned();
    d["funds_spent"] = FundsSpent();
    d["items"] = _items;
    d["vehicles"] = SerializeVehicles();
    d["iap"] = _iaps;
    return d;
}

void Ledger::Deserialize(const Json& d) {
    if (!d.is_object()) return;
    SetFunds(Amount("funds", d));
    _jobs = Amount("jobs", d);
    _boostersecs = Amount("booster", d);
    SetFundsEarned(Amount("total_funds", d));
    SetFundsSpent(Amount("funds_spent", d));
    // A list that is present replaces the whole fleet, including the starting vehicle 0, so an
    // empty one leaves no vehicles. For a repeated id the first record wins.
    if (const auto items = d.find("vehicles"); items != d.end() && items->is_array()) {
        _vehicles.clear();
        for (const Json& entry : *items)
            if (const std::optional<LocalVehicle> vehicle = LocalVehicle::FromList(entry);
                vehicle && !GetLocalVehicle(vehicle->Id))
                _vehicles.push_back(*vehicle);
    }
    // Only integers are taken: 12 is kept, while 12.0 and "12" are dropped.
    if (const auto items = d.find("items"); items != d.end() && items->is_array()) {
        _items.clear();
        for (const Json& entry : *items)
            if (entry.is_number_integer()) AddItem(RuTools::ToInt(entry));
    }
    if (const auto iaps = d.find("iap"); iaps != d.end() && iaps->is_array()) {
        _iaps.clear();
        // A product id that is not text cannot be granted again, so it is dropped rather than kept as none.
        for (const Json& entry : *iaps)
            if (entry.is_string()) AddIap(entry.get<std::string>());
    }
}

}  // namespace bly
