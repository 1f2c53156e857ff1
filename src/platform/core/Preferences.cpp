#include "platform/core/Preferences.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/Files.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Shared.h"

namespace bly {
namespace {

constexpr const char* FileName = "prefs.json";
constexpr int FlushesBetweenRetries = 150;  ///< About five seconds of frames.

/// True when every value of `document` could be taken.
bool TakeValues(const Json& document, std::map<std::string, std::variant<int, std::string>>& values) {
    bool all = true;
    for (const auto& [key, value] : document.items()) {
        if (value.is_string()) {
            values[key] = value.get<std::string>();
        } else if (value.is_number_integer() && value >= std::numeric_limits<int>::min() &&
                   value <= std::numeric_limits<int>::max()) {
            values[key] = value.get<int>();
        } else {
            all = false;
        }
    }
    return all;
}

}  // namespace

Preferences::Preferences() {
    DataFolder& folder = Shared<DataFolder>();
    if (!folder.Exists(FileName)) return;
    const std::optional<std::string> bytes = folder.Read(FileName);
    std::string error = "it cannot be read";
    const std::optional<Json> document = bytes ? ParseJson(*bytes, &error) : std::nullopt;
    if (document && document->is_object() && TakeValues(*document, _values)) return;
    if (document && !document->is_object()) error = "it is not one JSON object";
    if (document && document->is_object()) error = "some values are neither whole numbers nor texts";
    // Whatever the file holds may be the player's only copy, so a copy is kept before it can be replaced.
    const std::string aside = folder.UnusedName(FileName);
    if (bytes && folder.Write(aside, *bytes)) {
        Log::Error("{} is damaged ({}); kept it as {}", FileName, error, aside);
    } else {
        _guardFile = true;
        Log::Error("{} is damaged ({}) and could not be kept aside; it will not be replaced", FileName, error);
    }
}

int Preferences::GetInt(const std::string& key, int fallback) const {
    const auto found = _values.find(key);
    if (found == _values.end()) return fallback;
    const int* value = std::get_if<int>(&found->second);
    return value ? *value : fallback;
}

std::string Preferences::GetString(const std::string& key, const std::string& fallback) const {
    const auto found = _values.find(key);
    if (found == _values.end()) return fallback;
    const std::string* value = std::get_if<std::string>(&found->second);
    return value ? *value : fallback;
}

void Preferences::Delete(const std::string& key) {
    if (_values.erase(key) == 0) return;
    _unsaved = _untried = true;
}

void Preferences::Set(const std::string& key, Value value) {
    auto [at, added] = _values.try_emplace(key, value);
    if (!added) {
        if (at->second == value) return;
        at->second = std::move(value);
    }
    _unsaved = _untried = true;
}

bool Preferences::Save() {
    _untried = false;
    DataFolder& folder = Shared<DataFolder>();
    if (_guardFile) {
        // A damaged file that could not be copied is still the player's; try once more to copy it.
        const std::optional<std::string> bytes = folder.Read(FileName);
        const std::string aside = folder.UnusedName(FileName);
        if (!bytes || !folder.Write(aside, *bytes)) {
            _flushesUntilRetry = FlushesBetweenRetries;
            Log::Error("not saving {}: its damaged contents could not be kept aside", FileName);
            return false;
        }
        Log::Error("kept the damaged {} as {}", FileName, aside);
        _guardFile = false;
    }
    Json document = Json::object();
    for (const auto& [key, value] : _values) std::visit([&](const auto& held) { document[key] = held; }, value);
    if (!folder.Write(FileName, WriteJson(document, 1))) {
        _flushesUntilRetry = FlushesBetweenRetries;
        return false;
    }
    _unsaved = false;
    return true;
}

void Preferences::Flush() {
    // A failed save is retried now and then, not every frame, so that a full disk does not flood the log.
    if (_untried || (_unsaved && --_flushesUntilRetry <= 0)) Save();
}

}  // namespace bly
