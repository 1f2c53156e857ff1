/*
 * Loads five fixed texts from the settings, checking the length and character class of each, and
 * blanks the secret members of JSON bound for the log. A text that fails its check is reported and
 * still stored as read, so construction goes on with it.
 */
#include "data/SaveSecrets.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/Shared.h"

namespace bly {
namespace {

std::string Read(const Settings& settings, const char* key, size_t length, int (*isAllowed)(int)) {
    std::string value = settings.GetString(key);
    // The cast is needed because the ctype functions are undefined for a negative char, which a
    // non-ASCII byte can be.
    const bool wellFormed = value.size() == length && std::all_of(value.begin(), value.end(), [&](char c) {
                                return isAllowed(static_cast<unsigned char>(c)) != 0;
                            });
    if (!wellFormed) Log::Error("SaveSecrets: the setting \"{}\" must be {} characters of its kind", key, length);
    return value;
}

int IsSaltCharacter(int c) {
    return std::isdigit(c) || std::isupper(c);
}

// Works in place, so Masked hands it a copy. A matching member is replaced whole, even an object
// or array, and nothing beneath it is visited.
void Mask(Json& value) {
    if (value.is_object()) {
        for (auto& [key, member] : value.items()) {
            if (key == "token" || key == "pel" || key == "savekey") {
                member = "***";
            } else {
                Mask(member);
            }
        }
    } else if (value.is_array()) {
        for (Json& entry : value) Mask(entry);
    }
}

}  // namespace

SaveSecrets::SaveSecrets() {
    const Settings& settings = Shared<Settings>();
    PasswordPrefix = Read(settings, "savePasswordPrefix", 2, &isupper);
    RequestSalt = Read(settings, "requestSalt", 9, &IsSaltCharacter);
    SessionToken = Read(settings, "localSessionToken", 5, &islower);
    StatSerial = Read(settings, "localStatSerial", 10, &islower);
    SaveKey = Read(settings, "localSaveKey", 7, &islower);
}

const SaveSecrets& SaveSecrets::Get() {
    return Shared<SaveSecrets>();
}

Json SaveSecrets::Masked(const Json& answer) {
    Json copy = answer;
    Mask(copy);
    return copy;
}

}  // namespace bly
