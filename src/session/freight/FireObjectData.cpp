/*
 * Builds a fire site from its JSON list and saves and restores its changing state. Missing
 * elements leave the fields at their present values, so short lists are accepted.
 */
#include <nlohmann/json.hpp>

#include "session/freight/FireObjectData.h"

#include <charconv>

#include "data/RuTools.h"

namespace bly {

namespace {

// Reads leading digits with an optional minus sign; text without a number, or a number too large
// for int, gives 0.
int ParseInt(std::string_view text) {
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

const Json* At(const Json& list, size_t i) {
    return list.is_array() && i < list.size() ? &list[i] : nullptr;
}

}  // namespace

FireObjectData::FireObjectData(int number, const Json& list) : Number(number) {
    if (const Json* key = At(list, 0); key && key->is_string()) Key = key->get<std::string>();
    if (const Json* category = At(list, 1)) Category = RuTools::ToInt(*category);
    if (const Json* name = At(list, 2); name && name->is_string()) Name = name->get<std::string>();
    if (const Json* lod = At(list, 3)) _maxlod = RuTools::ToInt(*lod);
    // "12_-7" gives x 12 and y -7; a key without an underscore leaves both at 0.
    const size_t cut = Key.find('_');
    if (cut != std::string::npos) {
        _x = ParseInt(std::string_view(Key).substr(0, cut));
        _y = ParseInt(std::string_view(Key).substr(cut + 1));
    }
}

Json FireObjectData::Serialize() const {
    return Json::array({Number, _resettime, _firetime, _lod});
}

// Element 0, the site number, is skipped: it was fixed at construction.
void FireObjectData::Deserialize(const Json& list) {
    if (const Json* reset = At(list, 1)) _resettime = RuTools::ToInt(*reset);
    if (const Json* fire = At(list, 2)) _firetime = RuTools::ToInt(*fire);
    if (const Json* lod = At(list, 3)) _lod = RuTools::ToInt(*lod);
}

void FireObjectData::Reset() {
    _extime = 0;
    _lod = 0;
    _resettime = 0;
    _firetime = 0;
}

}  // namespace bly
