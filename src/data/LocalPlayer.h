#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "data/GameEnums.h"
#include "data/Profile.h"
#include "data/Scaled.h"
#include "platform/core/Json.h"

namespace bly {

class GameDataProperties;

/// The player's record, one a game: settings, the active vehicle and profile, the client's copy of the funds, the
/// owned items and store products, and what the game server hands out at the handshake. `Save` and `Load` keep it in
/// the encrypted local save (see `LocalSave`).
class LocalPlayer {
public:
    static constexpr float DefaultVolume = .4f;
    static constexpr int DefaultDriveCam = 2;  ///< The chase camera.
    static constexpr int CameraCount = 4;      ///< First person, bonnet, chase, top.
    static constexpr float MaxSteeringSensitivity = 2;
    static constexpr const char* DefaultProfileName = "救护员";

    LocalPlayer();
    /// The running game's record, made with its defaults on first use.
    static LocalPlayer& Instance();

    // Settings, saved.
    float SoundFxVolume = DefaultVolume;  ///< 0..1
    float MusicVolume = DefaultVolume;    ///< 0..1
    int VehicleID = 0;                    ///< Negative: none selected.
    bool Rated = false;
    int DriveCam = DefaultDriveCam;  ///< 0..CameraCount-1
    bool Traffic = true;
    GearboxType Gearbox = GearboxType::eAutomatic;
    std::string Spawn = "0_2 ZoNorth";  ///< Read from a save, never written.
    float SSensitivity = 1;             ///< 0..MaxSteeringSensitivity
    int DayNightType = 0;               ///< 0 cycle, 1 fixed noon, 2 fixed midnight.
    int RainMode = 0;                   ///< 0 rain allowed, 1 none.
    int ShadowMode = 0;                 ///< 0 automatic, 1 on, 2 off.
    int MirrorMode = 0;                 ///< 0 automatic, 1 on, 2 off.
    bly::InputMode InputMode = bly::InputMode::eTilt;
    Quality GameQuality = Quality::eAuto;

    // Session values from the game server's handshake, not saved.
    float TimeOfDay = .5f;  ///< 0..1 at `TimeStart`.
    int DayLength = 1200;   ///< Seconds a game day.
    float TimeStart = 0;    ///< Real seconds since start-up when the handshake answered.
    int64_t TotalMileage = 0;
    float TotalFuelConsumed = 0;  ///< Litres.
    std::string Token;            ///< Empty: offline.
    bool ServerSaved = true;
    bool Services = false;  ///< The platform's game services are signed in.
    int64_t Patients = 0;
    float FuelPrice = 1;
    int AdValue = 0;
    bool SaveGameLoaded = false;
    bool RealGameplay = false;
    bool LoadAdOnLevelLoad = false;
    std::string ServiceSavedData;  ///< A save text from a cloud save; nothing delivers one yet.
    bool ServiceInitializeCompleted = false;

    int64_t Funds() const { return _funds.Get(); }
    void SetFunds(int64_t funds) { _funds.Set(funds); }
    Profile& ActiveProfile() { return _activeProfile; }
    void SetActiveProfile(Profile profile) { _activeProfile = std::move(profile); }
    /// The saved device id; 32 random hexadecimal digits, made once, when there is none.
    const std::string& DeviceID();
    /// Play time before this game plus the real time since it started, in whole seconds.
    int64_t TotalPlayTimeSeconds() const;
    std::chrono::seconds TotalPlayTime() const { return std::chrono::seconds{TotalPlayTimeSeconds()}; }
    bool Online() const { return !Token.empty(); }

    bool IsItem(int id) const { return _items.contains(id); }
    void AddItem(int id) { _items.insert(id); }
    void RemoveItem(int id) { _items.erase(id); }
    void ClearItems() { _items.clear(); }
    const std::set<int>& Items() const { return _items; }
    void AddIap(const std::string& id) { _iaps.insert(id); }
    bool IsIap(const std::string& id) const { return _iaps.contains(id); }
    void ClearIap() { _iaps.clear(); }
    void AddFreeIap(const std::string& id) { _freeiaps.insert(id); }
    bool IsFreeIap(const std::string& id) const { return _freeiaps.contains(id); }
    void ClearFreeIap() { _freeiaps.clear(); }
    void AddRefund(int /*id*/) {}
    /// False once an advert-free pack has been bought.
    bool IsAds() const;
    bool IsShadows() const;
    bool IsMirrors() const;

    // The local save and the server copy.
    Json PrepareSaveData(GameDataProperties* gdp);
    /// Writes the save; a failure leaves the previous one in place.
    bool Save(GameDataProperties* gdp);
    bool Load(GameDataProperties* gdp);
    bool LoadFromLocal(GameDataProperties* gdp);
    /// Applies a save document. Values of the wrong kind or outside their range are skipped.
    bool LoadFromString(const std::string& data, GameDataProperties* gdp);
    bool LoadServerSave(const Json& data, GameDataProperties* gdp, const std::string& offset);
    std::string GetSaveForServer(GameDataProperties* gdp);
    /// Base64 of the digest of offset + key + s + offset.
    static std::string GetSaveSerial(const std::string& s, const std::string& key, const std::string& offset);
    /// The cloud copy that the last save prepared; empty when none is pending.
    std::string& SaveBin() { return _savebin; }

private:
    friend class SaveDocument;

    static Profile CreateNewProfile();
    void ApplyDocument(const Json& document, GameDataProperties* gdp);

    Scaled<13> _funds;
    std::optional<std::string> _deviceid;
    Profile _activeProfile;
    std::set<int> _items;
    std::set<std::string> _iaps;
    std::set<std::string> _freeiaps;
    int64_t _totalPlayTime = 0;
    std::string _savebin;
};

}  // namespace bly
