/*
 * Fills one map of settings from two JSON files and answers typed lookups in it. The constructor
 * does all the reading, the assets' folder first and the data folder second, so the later value
 * replaces the earlier one under the same key. After that the map no longer changes, and the
 * getters share one template for the lookup.
 */
#include "platform/core/Settings.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/Files.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Shared.h"

namespace bly {
namespace {

constexpr const char* FileName = "settings.json";

}  // namespace

Settings::Settings() {
    // `Find` only looks for a data folder, while `Shared` would make one or throw.
    Merge(Shared<AssetFolder>());
    // A tool that runs without a player's folder still sees the built-in settings.
    if (const DataFolder* data = SharedStore::Find<DataFolder>()) Merge(*data);
}

void Settings::Merge(const Folder& folder) {
    const std::optional<std::string> bytes = folder.Read(FileName);
    // A folder without the file adds nothing and logs nothing.
    if (!bytes) return;
    std::string error;
    const std::optional<Json> document = ParseJson(*bytes, &error);
    if (!document || !document->is_object()) {
        Log::Error("{}/{} is ignored: {}", folder.Root().string(), FileName, document ? "not an object" : error);
        return;
    }
    for (const auto& [key, value] : document->items()) {
        if (value.is_boolean()) {
            _values[key] = value.get<bool>();
        } else if (value.is_number_integer() && value >= std::numeric_limits<int>::min() &&
                   value <= std::numeric_limits<int>::max()) {
            // 3000000000 does not fit an int and 2.5 is not whole, so both reach the last branch,
            // and a value that the first folder gave the key stays.
            _values[key] = value.get<int>();
        } else if (value.is_string()) {
            _values[key] = value.get<std::string>();
        } else {
            Log::Error("{}/{}: \"{}\" is ignored: only true or false, whole numbers and texts are settings",
                       folder.Root().string(), FileName, key);
        }
    }
}

namespace {

template <class T, class Values>
T Get(const Values& values, const std::string& key, const T& fallback) {
    const auto found = values.find(key);
    if (found == values.end()) return fallback;
    // Types are matched exactly, never converted: `GetInt` on the text "5" or on `true` answers
    // the fallback.
    const T* value = std::get_if<T>(&found->second);
    return value ? *value : fallback;
}

}  // namespace

std::string Settings::GetString(const std::string& key, const std::string& fallback) const {
    return Get(_values, key, fallback);
}

int Settings::GetInt(const std::string& key, int fallback) const {
    return Get(_values, key, fallback);
}

bool Settings::GetBool(const std::string& key, bool fallback) const {
    return Get(_values, key, fallback);
}

}  // namespace bly
