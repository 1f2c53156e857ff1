/*
 * Stores one save text encrypted in the preferences and gives it back only when its digest still
 * matches. `Write` uses the digest of the plain text both as the salt and as the stored serial,
 * and `Read` takes the same steps backwards. A check that fails in `Read` leads to `SetAside`,
 * which copies the stored strings to a file. If that copy fails, a flag makes every later `Write`
 * refuse.
 */
#include "data/LocalSave.h"

#include <nlohmann/json.hpp>

#include "data/RuTools.h"
#include "data/SaveSecrets.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/Shared.h"

namespace bly {
namespace {

constexpr const char* SaveKey = "save";
constexpr const char* SerialKey = "serial";
constexpr const char* UniqueIdKey = "uniqueid";
// Only the wished-for name: `SetAside` asks the folder for an unused one, so earlier copies are
// kept.
constexpr const char* AsideName = "unreadable-save.json";

}  // namespace

LocalSave& LocalSave::Get() {
    return Shared<LocalSave>();
}

std::string LocalSave::Password(const std::string& uniqueId) {
    return SaveSecrets::Get().PasswordPrefix + uniqueId;
}

bool LocalSave::Write(const std::string& text, const std::string& uniqueId, std::string* cipherText,
                      std::string* serial) {
    if (_blocked) {
        Log::Error("LocalPlayer: not saving, so that the unreadable save is not lost");
        return false;
    }
    const std::string digest = RuTools::GetMD5(text);
    const std::string digestText = RuTools::GetBase64(digest);
    if (uniqueId.empty()) Log::Debug("Save with no Uniqueid");
    // Encryption comes before the first `SetString`, so a failure here leaves the three old values
    // together.
    const std::optional<std::string> cipher = RuTools::Encrypt(text, Password(uniqueId), digest);
    if (!cipher) return false;

    Preferences& preferences = Shared<Preferences>();
    preferences.SetString(SaveKey, *cipher);
    preferences.SetString(SerialKey, digestText);
    // Stored unencrypted because `Read` needs it to rebuild the password before it can decrypt
    // anything.
    preferences.SetString(UniqueIdKey, uniqueId);
    preferences.Save();
    if (cipherText) *cipherText = *cipher;
    if (serial) *serial = digestText;
    return true;
}

std::optional<std::string> LocalSave::Read() {
    const Preferences& preferences = Shared<Preferences>();
    // No save at all is the normal first start, so nothing is set aside.
    if (!preferences.Has(SaveKey)) return std::nullopt;
    const std::string cipher = preferences.GetString(SaveKey);
    const std::string serial = preferences.GetString(SerialKey);
    const std::string uniqueId = preferences.GetString(UniqueIdKey);
    if (serial.empty()) {
        SetAside("it has no digest");
        return std::nullopt;
    }
    // The salt is the raw digest, while the preferences hold its Base64 text.
    const std::optional<std::string> salt = RuTools::GetBytes(serial);
    if (!salt) {
        SetAside("its digest is not Base64");
        return std::nullopt;
    }
    std::optional<std::string> text = RuTools::Decrypt(cipher, Password(uniqueId), *salt);
    if (!text) {
        SetAside("it does not decrypt");
        return std::nullopt;
    }
    if (RuTools::GetBase64(RuTools::GetMD5(*text)) != serial) {
        SetAside("its digest does not match");
        return std::nullopt;
    }
    return text;
}

void LocalSave::SetAside(const std::string& reason) {
    const Preferences& preferences = Shared<Preferences>();
    // The strings are copied as stored, still encrypted, and the preferences themselves are not
    // cleared.
    const Json copy{{SaveKey, preferences.GetString(SaveKey)},
                    {SerialKey, preferences.GetString(SerialKey)},
                    {UniqueIdKey, preferences.GetString(UniqueIdKey)}};
    const DataFolder& folder = Shared<DataFolder>();
    const std::string name = folder.UnusedName(AsideName);
    if (folder.Write(name, WriteJson(copy, 2))) {
        _asideFile = name;
        Log::Error("LocalPlayer: the save cannot be read ({}); it is kept in {}", reason, name);
    } else {
        _blocked = true;
        Log::Error("LocalPlayer: the save cannot be read ({}) nor copied aside; saving is off for this game", reason);
    }
}

}  // namespace bly
