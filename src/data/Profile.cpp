/*
 * Gives typed access to the profile's JSON dictionary and moves its "stats" list out into
 * separately shared records, so that a `Stats` handed to a caller edits the stored record. The
 * constructor splits the list off and `Dict` puts it back for saving. In between, the mere
 * presence of the "stats" key tells `Dict` whether to write a list at all, so `GetStats`,
 * `SetStats` and `AddStats` first make sure it exists.
 */
#include "data/Profile.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "data/RuTools.h"

namespace bly {

int64_t Stats::Read(const char* key) const {
    return RuTools::GetDictLong(key, *_dict) / Factor;
}

void Stats::Write(const char* key, int64_t value) {
    // Values are capped before the multiplication so that the product cannot overflow; a distance
    // of 1500 is kept as 10500.
    constexpr int64_t limit = std::numeric_limits<int64_t>::max() / Factor;
    (*_dict)[key] = std::clamp(value, -limit, limit) * Factor;
}

float Stats::Fuel() const {
    return RuTools::GetDictFloat("fuel", *_dict);
}

void Stats::SetFuel(float litres) {
    (*_dict)["fuel"] = JsonNumber(litres);
}

Json Stats::StatDict() const {
    Json plain = Json::object();
    for (const auto& [key, value] : _dict->items()) {
        // `is_number_integer` also covers unsigned numbers; fractions and texts are copied
        // unscaled.
        if (value.is_number_integer()) {
            const int64_t whole =
                value.is_number_unsigned() ? static_cast<int64_t>(value.get<uint64_t>()) : value.get<int64_t>();
            plain[key] = whole / Factor;
        } else {
            plain[key] = value;
        }
    }
    return plain;
}

Profile::Profile(const Json& dict) : _dict(dict.is_object() ? dict : Json::object()) {
    const auto stats = _dict->find("stats");
    if (stats == _dict->end()) return;
    // A value that is no list, null included, is removed with its key, so `Dict` writes no list
    // until a later call creates the key again.
    if (!stats->is_array()) {
        _dict->erase("stats");
        return;
    }
    for (const Json& entry : *stats)
        if (entry.is_object()) _stats.emplace_back(std::make_shared<Json>(entry));
    *stats = nullptr;
}

int Profile::ID() const {
    return RuTools::GetDictInt("id", *_dict);
}

void Profile::SetID(int id) {
    (*_dict)["id"] = id;
}

void Profile::SetName(const std::string& name) {
    (*_dict)["name"] = name;
}

void Profile::SetUniqueId(const std::string& id) {
    (*_dict)["uniqueid"] = id;
}

void Profile::SetSaveKey(const std::string& key) {
    (*_dict)["savekey"] = key;
}

void Profile::SetSaved(bool saved) {
    (*_dict)["saved"] = saved ? 1 : 0;
}

void Profile::SetStatSerial(int serial) {
    (*_dict)["statserial"] = serial;
}

bool Profile::Saved() const {
    return RuTools::GetDictInt("saved", *_dict) != 0;
}

int Profile::StatSerial() const {
    return RuTools::GetDictInt("statserial", *_dict);
}

std::optional<std::string> Profile::Text(const char* key) const {
    const auto found = _dict->find(key);
    if (found == _dict->end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

Json Profile::Dict() const {
    Json dict = *_dict;
    if (dict.contains("stats")) {
        Json list = Json::array();
        for (const Stats& s : _stats) list.push_back(s.Dict());
        dict["stats"] = std::move(list);
    }
    return dict;
}

void Profile::EnsureStatsKey() {
    if (!_dict->contains("stats")) (*_dict)["stats"] = nullptr;
}

const std::vector<Stats>& Profile::GetStats() {
    EnsureStatsKey();
    return _stats;
}

void Profile::SetStats(std::vector<Stats> stats) {
    EnsureStatsKey();
    _stats = std::move(stats);
}

Stats Profile::AddStats() {
    EnsureStatsKey();
    // The returned view shares its dictionary with the stored record, so setters called on it fill
    // the record in place.
    _stats.emplace_back(std::make_shared<Json>(Json::object()));
    return _stats.back();
}

void Profile::RemoveStats(const Stats& s) {
    if (!_dict->contains("stats")) return;
    // Equality compares the dictionary pointer, so of two records with the same numbers only the
    // one passed in goes.
    const auto found = std::find(_stats.begin(), _stats.end(), s);
    if (found != _stats.end()) _stats.erase(found);
}

std::optional<Stats> Profile::GetNextStats() const {
    if (_stats.empty()) return std::nullopt;
    return _stats.back();
}

}  // namespace bly
