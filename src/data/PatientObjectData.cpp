/*
 * Builds a patient from its table row and keeps life support as an absolute deadline, so the time
 * left shrinks without any update call, while only the reset second goes into the serialized
 * entry.
 */
#include "data/PatientObjectData.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>

#include "data/RuTools.h"

namespace bly {
namespace {

int ParseWhole(std::string_view text) {
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

PatientObjectData::PatientObjectData(int number, const Json& row) : Number(number) {
    if (!row.is_array()) return;
    if (row.size() > 1) Category = RuTools::ToInt(row[1]);
    if (row.size() > 2) AccessFrom = RuTools::ToInt(row[2]);
    if (row.size() > 3 && row[3].is_string()) Name = row[3].get<std::string>();
    if (!row.empty() && row[0].is_string()) {
        Key = row[0].get<std::string>();
        const size_t split = Key.find('_');
        // Without a "_" the whole key is read as x and y stays 0: "12_7" gives 12 and 7, "12"
        // gives 12 and 0.
        _x = ParseWhole(std::string_view(Key).substr(0, split));
        if (split != std::string::npos) _y = ParseWhole(std::string_view(Key).substr(split + 1));
    }
}

int PatientObjectData::LifeSupport() const {
    return static_cast<int>(std::clamp<int64_t>(_ls - RuTools::Seconds(), 0, INT32_MAX));
}

void PatientObjectData::SetLifeSupport(int seconds) {
    // Stores a point in time, not a duration: once it has passed, `_ls` is still not 0, and
    // `IsAvailable` stays false until `Reset`.
    _ls = int64_t{seconds} + RuTools::Seconds();
}

void PatientObjectData::Reset() {
    _resettime = 0;
    _ls = 0;
    _maxls = 0;
}

Json PatientObjectData::Serialize() const {
    return Json::array({Number, _resettime});
}

bool PatientObjectData::Deserialize(const Json& entry) {
    if (!entry.is_array() || entry.size() < 2 || !entry[1].is_number_integer()) return false;
    _resettime = RuTools::ToLong(entry[1]);
    return true;
}

}  // namespace bly
