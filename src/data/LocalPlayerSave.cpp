// The player record's side of the local save: the document's layout, and applying a document.

#include <cmath>
#include <nlohmann/json.hpp>

#include "data/APIManager.h"
#include "data/AchievementManager.h"
#include "data/GameDataProperties.h"
#include "data/Globals.h"
#include "data/LocalPlayer.h"
#include "data/LocalSave.h"
#include "data/RuTools.h"
#include "data/SaveSecrets.h"
#include "platform/core/Log.h"

namespace bly {
namespace {

// The pointer leads into `document`, so it is valid only while that document lives unchanged. A
// null pointer means the key is absent, which callers treat differently from a value of the wrong
// kind.
const Json* Member(const Json& document, const char* key) {
    const auto found = document.find(key);
    return found == document.end() ? nullptr : &*found;
}

/// A whole number: absent gives `absent`, a value of another kind or outside low..high gives none.
std::optional<int64_t> Whole(const Json& document, const char* key, int64_t low, int64_t high,
                             std::optional<int64_t> absent = std::nullopt) {
    const Json* value = Member(document, key);
    if (!value) return absent;
    if (!value->is_number()) {
        Log::Debug("LocalPlayer: skipped \"{}\" of the wrong kind", key);
        return std::nullopt;
    }
    const int64_t whole = RuTools::ToLong(*value);
    if (whole < low || whole > high) {
        Log::Debug("LocalPlayer: skipped \"{}\" outside {}..{}", key, low, high);
        return std::nullopt;
    }
    return whole;
}

/// A number, held within low..high; absent gives `absent`, another kind none.
std::optional<float> Real(const Json& document, const char* key, float low, float high,
                          std::optional<float> absent = std::nullopt) {
    const Json* value = Member(document, key);
    if (!value) return absent;
    if (!value->is_number()) {
        Log::Debug("LocalPlayer: skipped \"{}\" of the wrong kind", key);
        return std::nullopt;
    }
    // Unlike `Whole`, a number out of range is pulled to the nearest limit: a volume of 1.5
    // becomes 1, while a `DriveCam` of 7 is skipped. An infinity is refused first, because
    // clamping would turn it into a plausible limit.
    const float number = RuTools::ToFloat(*value);
    return std::isfinite(number) ? std::optional<float>(Clamp(number, low, high)) : std::nullopt;
}

// Without a value the field keeps what it held. The cast is unchecked, so the range given to
// `Whole` must fit `T`.
template <class T>
void Assign(T& field, const std::optional<int64_t>& value) {
    if (value) field = static_cast<T>(*value);
}

// The range check in `ApplyDocument` runs up to `eNone` and so cannot exclude numbers lying
// between 2 and that value; this list does.
bool IsGearbox(int64_t value) {
    return value == 0 || value == 1 || value == 2 || value == static_cast<int>(GearboxType::eNone);
}

}  // namespace

// Gathers the whole record into one document, shared by the local save and the server copy. It is
// not a pure read: `DeviceID()` makes an id when there is none. Keys and number codes must stay in
// step with `ApplyDocument`.
Json LocalPlayer::PrepareSaveData(GameDataProperties* gdp) {
    Json document = Json::object();
    document["Version"] = Globals::Instance().VERSION();
    document["MusicVolume"] = JsonNumber(MusicVolume);
    document["SoundFxVolume"] = JsonNumber(SoundFxVolume);
    document["VehicleID"] = VehicleID;
    document["InputMode"] = static_cast<int>(InputMode);
    document["Quality"] = static_cast<int>(GameQuality);
    document["Gearbox"] = static_cast<int>(Gearbox);
    document["Rated"] = Rated ? 1 : 0;
    document["DriveCam"] = DriveCam;
    document["Traffic"] = Traffic ? 1 : 0;
    document["DeviceID"] = DeviceID();
    document["TotalPlayTime"] = TotalPlayTimeSeconds();
    // These five are written only when they differ from their defaults. `ApplyDocument` has no
    // fallback for them, so loading a document without the key leaves the field as it is.
    if (SSensitivity != 1) document["Steering"] = JsonNumber(SSensitivity);
    if (DayNightType != 0) document["DayNightType"] = DayNightType;
    if (RainMode != 0) document["RainMode"] = RainMode;
    if (ShadowMode != 0) document["ShadowMode"] = ShadowMode;
    if (MirrorMode != 0) document["MirrorMode"] = MirrorMode;
    document["Profile"] = _activeProfile.Dict();
    // Without an API manager the key is left out, and loading such a document does not touch the
    // ledger.
    if (const APIManager* api = APIManager::Instance()) document["LS"] = api->GetLedger().Serialize();
    document["AM"] = AchievementManager::Instance().Serialize();
    if (gdp) document["GameData"] = gdp->Data();
    return document;
}

// The local write comes first and decides the result; a cloud copy is prepared only after it has
// succeeded, from the same cipher text and serial.
bool LocalPlayer::Save(GameDataProperties* gdp) {
    const std::string text = WriteJson(PrepareSaveData(gdp));
    const std::string uniqueId = _activeProfile.UniqueId().value_or("");
    std::string cipher, serial;
    if (!LocalSave::Get().Write(text, uniqueId, &cipher, &serial)) return false;
    if (Services) {
        // A pending copy is not replaced, so this save reaches only the local store until
        // `SaveBin()` has been emptied.
        if (!_savebin.empty()) {
            Log::Debug("GooglePlayServices Cloud save in progress!");
        } else {
            _savebin = WriteJson(Json{{"save", cipher}, {"serial", serial}, {"uniqueid", uniqueId}});
        }
    }
    return true;
}

// Chooses between the local and the cloud save by play time, where 0 stands for no usable cloud
// save. With 300 seconds locally and 500 in the cloud the cloud text is applied; with equal times
// the local one stays.
bool LocalPlayer::Load(GameDataProperties* gdp) {
    int cloudTime = 0;
    if (Services && !ServiceSavedData.empty()) {
        const std::optional<Json> cloud = ParseJson(ServiceSavedData);
        if (cloud && cloud->is_object() && cloud->contains("TotalPlayTime"))
            cloudTime = RuTools::GetDictInt("TotalPlayTime", *cloud);
    }
    const bool local = LoadFromLocal(gdp);
    // Compares the saved base just loaded, not `TotalPlayTimeSeconds()`, which would add the
    // current session.
    if (local && _totalPlayTime >= cloudTime) return true;
    if (!local && cloudTime <= 0) return false;
    // When a local save was loaded, the cloud text goes on top of it, so fields whose absent keys
    // have no fallback keep their local values.
    return LoadFromString(ServiceSavedData, gdp);
}

bool LocalPlayer::LoadFromLocal(GameDataProperties* gdp) {
    LocalSave& save = LocalSave::Get();
    const std::optional<std::string> text = save.Read();
    if (!text) return false;
    if (LoadFromString(*text, gdp)) return true;
    // A text can decrypt and match its digest yet not be a JSON object. It is copied aside here
    // because the next `Save` would overwrite it.
    save.SetAside("it is not a save document");
    return false;
}

// True means only that the text was a JSON object; single values may still have been skipped. On
// false nothing has changed.
bool LocalPlayer::LoadFromString(const std::string& data, GameDataProperties* gdp) {
    const std::optional<Json> document = ParseJson(data);
    if (!document || !document->is_object()) return false;
    ApplyDocument(*document, gdp);
    return true;
}

// Applies each key on its own, so one bad value does not stop the rest. The last argument of
// `Whole` and `Real` decides what an absent key does: with it the field is reset, without it the
// field is kept.
void LocalPlayer::ApplyDocument(const Json& d, GameDataProperties* gdp) {
    // An absent volume means silence, not `DefaultVolume`; a volume of the wrong kind leaves the
    // present one.
    if (const auto volume = Real(d, "MusicVolume", 0, 1, 0.f)) MusicVolume = *volume;
    if (const auto volume = Real(d, "SoundFxVolume", 0, 1, 0.f)) SoundFxVolume = *volume;
    if (const auto id = Whole(d, "VehicleID", INT32_MIN, INT32_MAX, 0)) {
        // A negative id means none selected; an id the catalogue lacks is refused.
        if (*id < 0 || !gdp || gdp->GetVehicle(static_cast<int>(*id))) {
            VehicleID = static_cast<int>(*id);
        } else {
            Log::Debug("LocalPlayer: skipped the unknown vehicle {}", *id);
        }
    }
    Assign(InputMode, Whole(d, "InputMode", 0, 3, 0));
    if (const auto gearbox = Whole(d, "Gearbox", 0, static_cast<int>(GearboxType::eNone), 0);
        gearbox && IsGearbox(*gearbox))
        Gearbox = static_cast<GearboxType>(*gearbox);
    Assign(GameQuality, Whole(d, "Quality", 0, 2, 0));
    if (const Json* spawn = Member(d, "Spawn"); spawn && spawn->is_string()) Spawn = spawn->get<std::string>();
    // The full range lets any whole number through, and only 1 counts as true. An absent `Rated`
    // becomes false, while an absent `Traffic` keeps its setting.
    if (const auto rated = Whole(d, "Rated", INT64_MIN, INT64_MAX, 0)) Rated = *rated == 1;
    if (const auto traffic = Whole(d, "Traffic", INT64_MIN, INT64_MAX)) Traffic = *traffic == 1;
    Assign(DriveCam, Whole(d, "DriveCam", 0, CameraCount - 1, 0));
    if (const auto steering = Real(d, "Steering", 0, MaxSteeringSensitivity)) SSensitivity = *steering;
    Assign(DayNightType, Whole(d, "DayNightType", 0, 2));
    Assign(RainMode, Whole(d, "RainMode", 0, 1));
    Assign(ShadowMode, Whole(d, "ShadowMode", 0, 2));
    Assign(MirrorMode, Whole(d, "MirrorMode", 0, 2));
    if (const Json* device = Member(d, "DeviceID"); device && device->is_string())
        _deviceid = device->get<std::string>();
    // A negative time is skipped, so a save cannot push the base below zero.
    Assign(_totalPlayTime, Whole(d, "TotalPlayTime", 0, INT64_MAX));

    if (const Json* profile = Member(d, "Profile"); profile && profile->is_object()) _activeProfile = Profile(*profile);
    if (const Json* data = Member(d, "GameData"); data && gdp) gdp->SetData(*data);
    if (const Json* ledger = Member(d, "LS"); ledger && ledger->is_object())
        if (APIManager* api = APIManager::Instance()) api->GetLedger().Deserialize(*ledger);
    if (const Json* values = Member(d, "AM"); values && values->is_object())
        AchievementManager::Instance().DeSerialize(*values);
}

// The server copy leaves out the profile and the device id; everything else is as in the local
// save.
std::string LocalPlayer::GetSaveForServer(GameDataProperties* gdp) {
    Json document = PrepareSaveData(gdp);
    document.erase("Profile");
    document.erase("DeviceID");
    return WriteJson(document);
}

// With offset "7", key "k" and text "abc" the digest is taken over "7kabc7".
std::string LocalPlayer::GetSaveSerial(const std::string& s, const std::string& key, const std::string& offset) {
    return RuTools::GetBase64(RuTools::GetMD5(offset + key + s + offset));
}

// Every check comes before the first change, so a refused answer leaves the record untouched. The
// digest is taken over the decoded text, which is why the Base64 is undone before the comparison.
bool LocalPlayer::LoadServerSave(const Json& data, GameDataProperties* gdp, const std::string& offset) {
    const std::optional<std::string> save = RuTools::GetDictString("save", data);
    if (!save || save->empty()) return false;
    const std::optional<std::string> saveKey = RuTools::GetDictString("savekey", data);
    const std::optional<std::string> digest = RuTools::GetDictString("ru", data);
    const std::optional<std::string> text = RuTools::GetBytes(*save);
    if (!text) return false;
    const std::string expected = GetSaveSerial(*text, SaveSecrets::Get().PasswordPrefix, offset);
    // The key itself must be present, whatever `GetDictString` yields for an absent one.
    if (!digest || !data.contains("ru") || *digest != expected) return false;
    const std::optional<Json> document = ParseJson(*text);
    if (!document || !document->is_object()) return false;
    // Set before the document is applied, so a `Profile` inside the document would replace this
    // key along with the rest of the profile. Documents from `GetSaveForServer` carry no profile.
    if (saveKey && data.contains("savekey")) _activeProfile.SetSaveKey(*saveKey);
    ApplyDocument(*document, gdp);
    return true;
}

}  // namespace bly
