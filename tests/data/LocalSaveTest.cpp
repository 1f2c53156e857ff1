/*
 * Takes the player's record through its whole life: fresh, saved, loaded in a restarted game,
 * damaged in storage, and handed over by a server. The usual path is to change the shared player,
 * catalogue and books, call Save, restart and Load, so that what is read afterwards has to come
 * from the three stored preferences. Tests of bad input edit those preferences directly or store a
 * chosen document through LocalSave. A save that fails its checks is refused whole and set aside,
 * while a readable one with unusable values still loads in part.
 */
#include "data/LocalSave.h"

#include <fstream>

#include "data/DataFixture.h"
#include "data/Globals.h"
#include "data/RuTools.h"
#include "data/SaveSecrets.h"
#include "platform/core/Clock.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/host/GameServices.h"

namespace bly {
namespace {

class LocalSaveTest : public DataTest {
protected:
    Preferences& Prefs() { return Shared<Preferences>(); }

    /// The three stored preferences.
    std::array<std::string, 3> Stored() {
        // The order is save, serial, uniqueid; the damage test compares these entries with the
        // copy set aside by index.
        return {Prefs().GetString("save"), Prefs().GetString("serial"), Prefs().GetString("uniqueid")};
    }
    /// Stores `document` as a well-formed save of the active profile.
    void StoreDocument(const std::string& document) {
        // A profile without a unique id is written with an empty one. A failed ASSERT leaves only
        // this helper, not the test that called it.
        ASSERT_TRUE(LocalSave::Get().Write(document, Player().ActiveProfile().UniqueId().value_or("")));
    }
    // Restarts before loading, so values still in memory cannot pass for loaded ones. Callers ask
    // for Player() again afterwards instead of reusing an earlier reference.
    bool LoadInNewGame() {
        RestartGame();
        return Player().Load(&Catalogue());
    }
};

TEST_F(LocalSaveTest, AFreshRecord) {
    LocalPlayer& p = Player();
    EXPECT_EQ(p.Funds(), 0);
    EXPECT_EQ(p.VehicleID, 0);
    EXPECT_EQ(p.InputMode, InputMode::eTilt);
    EXPECT_EQ(p.Gearbox, GearboxType::eAutomatic);
    EXPECT_EQ(p.GameQuality, Quality::eAuto);
    EXPECT_TRUE(p.Traffic);
    EXPECT_EQ(p.DriveCam, 2);
    EXPECT_FLOAT_EQ(p.MusicVolume, .4f);
    EXPECT_FLOAT_EQ(p.SoundFxVolume, .4f);
    EXPECT_EQ(p.ActiveProfile().ID(), -1);
    EXPECT_FALSE(p.Online());
    // A fresh profile already has a unique id: 32 upper-case hexadecimal digits. If it had none,
    // the empty fallback would fail the size check.
    const std::string id = p.ActiveProfile().UniqueId().value_or("");
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    // Two calls have to agree, so the id may not be made anew each time it is asked for.
    EXPECT_EQ(p.DeviceID(), p.DeviceID());
    EXPECT_FALSE(p.Load(&Catalogue()));  // nothing saved yet, and nothing to set aside
    EXPECT_TRUE(LocalSave::Get().AsideFile().empty());
}

TEST_F(LocalSaveTest, PlayerRulesAndTheTimeBase) {
    LocalPlayer& p = Player();
    // Mode 0 follows the quality: on for high and auto, off for low. Mode 1 is on even at low
    // quality, and modes 2 and 3 are off even at high.
    struct ModeCase {
        int Mode;
        Quality GameQuality;
        bool On;
    };
    for (const ModeCase& c :
         {ModeCase{0, Quality::eHigh, true}, ModeCase{0, Quality::eAuto, true}, ModeCase{0, Quality::eLow, false},
          ModeCase{1, Quality::eLow, true}, ModeCase{2, Quality::eHigh, false}, ModeCase{3, Quality::eHigh, false}}) {
        p.GameQuality = c.GameQuality;
        // Shadows and mirrors obey the same rule, so one table serves both.
        p.ShadowMode = p.MirrorMode = c.Mode;
        EXPECT_EQ(p.IsShadows(), c.On) << c.Mode << " " << static_cast<int>(c.GameQuality);
        EXPECT_EQ(p.IsMirrors(), c.On) << c.Mode << " " << static_cast<int>(c.GameQuality);
    }

    const std::string& package = Globals::Instance().PackageId;
    // Another product of this game leaves the ads on; only the full name, package id plus ".b7",
    // turns them off further down.
    p.AddIap(package + ".12k");
    p.AddIap(".b7");  // the suffix alone is no product of this game
    EXPECT_TRUE(p.IsAds());
    p.AddIap(package + ".b7");
    EXPECT_FALSE(p.IsAds());

    struct MemoryCase {
        int Megabytes;
        bool Forced, Low;
    };
    // The limit is inclusive: 512 MB counts as low and 513 does not. A size of 0 is not low by
    // itself, but the forced flag makes it so.
    for (const MemoryCase& c : {MemoryCase{0, false, false}, MemoryCase{512, false, true},
                                MemoryCase{513, false, false}, MemoryCase{0, true, true}}) {
        Shared<DeviceFacts>().SystemMemoryMb = c.Megabytes;
        Globals::Instance().Force512MB = c.Forced;
        EXPECT_EQ(Globals::Instance().IsLowMemory(), c.Low) << c.Megabytes << (c.Forced ? " forced" : "");
    }

    // Whole seconds since 2018 began, halves to the even one, and never below 0.
    auto& clock = dynamic_cast<VirtualClock&>(Shared<Clock>());
    // The zero point of RuTools::Seconds(): midnight at the start of 1 January 2018 on the system
    // clock's calendar.
    const Clock::Instant epoch{std::chrono::sys_days{std::chrono::year{2018} / 1 / 1}};
    const auto at = [&](double seconds) {
        // The time the clock has already run is taken off, so that start plus running time lands
        // on the wanted second. After 10 s of running, at(2.5) puts the start 7.5 s before the
        // epoch.
        clock.Start = epoch + Clock::Instant::duration{seconds - clock.RealSeconds()};
        return RuTools::Seconds();
    };
    EXPECT_EQ(at(2.5), 2);
    EXPECT_EQ(at(3.5), 4);
    EXPECT_EQ(at(86400), 86400);
    EXPECT_EQ(at(-3600), 0);
}

TEST_F(LocalSaveTest, EverySettingSurvivesANewGame) {
    // Wherever the fresh-record test pins a default, the value set here differs from it, so a
    // setting lost on the way would show up as its default.
    LocalPlayer& p = Player();
    p.MusicVolume = .25f;
    p.SoundFxVolume = .75f;
    p.VehicleID = 3;
    p.InputMode = InputMode::eWheel;
    p.GameQuality = Quality::eLow;
    p.Gearbox = GearboxType::eManual;
    p.Rated = true;
    p.DriveCam = 1;
    p.Traffic = false;
    p.SSensitivity = 1.5f;
    p.DayNightType = 2;
    p.RainMode = 1;
    p.ShadowMode = 2;
    p.MirrorMode = 1;
    p.ActiveProfile().SetID(77);
    p.ActiveProfile().SetSaveKey("key");
    p.ActiveProfile().AddStats().SetDistance(1234);
    // Both ids are copied out before the restart, to be compared with what the new game loads.
    const std::string uniqueId = *p.ActiveProfile().UniqueId();
    const std::string deviceId = p.DeviceID();
    // Vehicle 4 is not the selected one, which is 3, so this also shows that the state of other
    // vehicles is saved.
    VehicleProperties& uzi = *Catalogue().GetVehicle(4);
    uzi.SetFuel(42.5f);
    uzi.SetActivePaint(5003);
    uzi.SetAccessory(3, 5209);
    Books().SetFunds(1234);
    AchievementManager::Instance().Report("distance", 12);
    // Lets play time build up before the save. The check after loading asks for at least 2
    // seconds, since the total may hold more than this run.
    RunSeconds(2);
    ASSERT_TRUE(p.Save(&Catalogue()));

    ASSERT_TRUE(LoadInNewGame());
    LocalPlayer& q = Player();
    EXPECT_FLOAT_EQ(q.MusicVolume, .25f);
    EXPECT_FLOAT_EQ(q.SoundFxVolume, .75f);
    EXPECT_EQ(q.VehicleID, 3);
    EXPECT_EQ(q.InputMode, InputMode::eWheel);
    EXPECT_EQ(q.GameQuality, Quality::eLow);
    EXPECT_EQ(q.Gearbox, GearboxType::eManual);
    EXPECT_TRUE(q.Rated);
    EXPECT_EQ(q.DriveCam, 1);
    EXPECT_FALSE(q.Traffic);
    EXPECT_FLOAT_EQ(q.SSensitivity, 1.5f);
    EXPECT_EQ(q.DayNightType, 2);
    EXPECT_EQ(q.RainMode, 1);
    EXPECT_EQ(q.ShadowMode, 2);
    EXPECT_EQ(q.MirrorMode, 1);
    EXPECT_EQ(q.ActiveProfile().ID(), 77);
    EXPECT_EQ(q.ActiveProfile().SaveKey(), "key");
    EXPECT_EQ(q.ActiveProfile().UniqueId(), uniqueId);
    // Has to hold before the next line dereferences the result.
    ASSERT_TRUE(q.ActiveProfile().GetNextStats());
    EXPECT_EQ(q.ActiveProfile().GetNextStats()->Distance(), 1234);
    EXPECT_EQ(q.DeviceID(), deviceId);
    EXPECT_GE(q.TotalPlayTimeSeconds(), 2);
    EXPECT_EQ(Books().Funds(), 1234);
    EXPECT_EQ(AchievementManager::Instance().Serialize().at("distance"), 12);
    EXPECT_FLOAT_EQ(Catalogue().GetVehicle(4)->Fuel(), 42.5f);
    EXPECT_EQ(Catalogue().GetVehicle(4)->ActivePaint(), 5003);
    EXPECT_EQ(Catalogue().GetVehicle(4)->GetAccessory(3), 5209);
}

TEST_F(LocalSaveTest, DefaultsAreLeftOutOfTheDocument) {
    const Json document = Player().PrepareSaveData(&Catalogue());
    std::vector<std::string> keys;
    for (const auto& [key, value] : document.items()) keys.push_back(key);
    // The comparison covers order as well as presence; sorted keys would begin with AM. Settings
    // still at their default, such as RainMode, ShadowMode and MirrorMode, have no key at all,
    // while others, such as MusicVolume, are written even when unchanged.
    EXPECT_EQ(keys, (std::vector<std::string>{"Version", "MusicVolume", "SoundFxVolume", "VehicleID", "InputMode",
                                              "Quality", "Gearbox", "Rated", "DriveCam", "Traffic", "DeviceID",
                                              "TotalPlayTime", "Profile", "LS", "AM", "GameData"}));
    EXPECT_EQ(document.at("Version"), "v1.0.4");
    // The volume is a float, and .4f widened to double would print as 0.4000000059604645. The
    // writer has to give the short form.
    EXPECT_EQ(WriteJson(document.at("MusicVolume")), "0.4");
    // Vehicles that nobody has changed add no entry, so the list is there but empty.
    EXPECT_EQ(WriteJson(document.at("GameData")), R"({"Vehicles":[]})");
    const std::string server = Player().GetSaveForServer(&Catalogue());
    // The copy for the server leaves out the profile and the device id, which the local document
    // above does contain.
    EXPECT_EQ(server.find("\"Profile\""), std::string::npos);
    EXPECT_EQ(server.find("\"DeviceID\""), std::string::npos);
}

TEST_F(LocalSaveTest, AProfileWithoutUniqueIdUsesThePrefixAlone) {
    Player().ActiveProfile().SetUniqueId("");
    Books().SetFunds(321);
    Log::Capture capture;
    ASSERT_TRUE(Player().Save(&Catalogue()));
    // The empty id is stored as it is, and the load after the restart has to accept it with the
    // same result as any other id.
    EXPECT_EQ(Prefs().GetString("uniqueid"), "");
    ASSERT_TRUE(LoadInNewGame());
    EXPECT_EQ(Books().Funds(), 321);
}

/// Each case damages the stored save; the load refuses it, sets the original aside, and a later save keeps that copy.
TEST_F(LocalSaveTest, DamagedSavesAreRefusedAndKept) {
    struct Case {
        const char* Name;
        std::function<void(Preferences&)> Damage;
    };
    // Each entry spoils one of the three strings and leaves the other two as saved. Cutting 24
    // characters takes away six whole Base64 groups, so the remainder still has a valid length and
    // only its content, 16 to 18 bytes shorter, can give it away. The last entry is valid Base64
    // too, but of a text that was never encrypted.
    const std::vector<Case> cases{
        {"other unique id", [](Preferences& p) { p.SetString("uniqueid", std::string(32, 'A')); }},
        {"one changed serial character",
         [](Preferences& p) {
             std::string serial = p.GetString("serial");
             // Picks a letter that differs from the present one, so the serial changes whatever it
             // held.
             serial[3] = serial[3] == 'A' ? 'B' : 'A';
             p.SetString("serial", serial);
         }},
        {"empty serial", [](Preferences& p) { p.SetString("serial", ""); }},
        {"serial not Base64", [](Preferences& p) { p.SetString("serial", "%%%"); }},
        {"cipher not Base64", [](Preferences& p) { p.SetString("save", "not base64!"); }},
        {"cipher cut short",
         [](Preferences& p) { p.SetString("save", p.GetString("save").substr(0, p.GetString("save").size() - 24)); }},
        {"cipher of another text", [](Preferences& p) { p.SetString("save", RuTools::GetBase64("0123456789abcdef")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        RestartGame();
        // A recognisable amount: if the refused load applied anything, the funds would read 777
        // instead of the starting sum.
        Books().SetFunds(777);
        ASSERT_TRUE(Player().Save(&Catalogue()));
        c.Damage(Prefs());
        Prefs().Save();
        // Taken after the damage, because the copy set aside has to hold the strings exactly as
        // the load found them.
        const auto damaged = Stored();

        // Opened after the good save, so that the single error counted below belongs to the load.
        Log::Capture capture;
        EXPECT_FALSE(LoadInNewGame());
        ASSERT_EQ(capture.Errors.size(), 1u);
        EXPECT_EQ(Books().Funds(), Ledger::StartingFunds);  // nothing applied
        const std::string aside = LocalSave::Get().AsideFile();
        ASSERT_FALSE(aside.empty());
        // Reads the file again at each call, so the check after the next save sees what is on disk
        // then, not a remembered copy.
        const auto readAside = [&] { return *ParseJson(*Shared<DataFolder>().Read(aside)); };
        EXPECT_EQ(readAside(), (Json{{"save", damaged[0]}, {"serial", damaged[1]}, {"uniqueid", damaged[2]}}));

        ASSERT_TRUE(Player().Save(&Catalogue()));  // the fresh record's first save
        EXPECT_EQ(readAside().at("save"), damaged[0]);
        // Removes the copy so that the next case does not begin with one left over.
        Shared<DataFolder>().Delete(aside);
    }
}

/// Each case is a well-formed save whose document holds something unusable: the rest still loads, in range.
TEST_F(LocalSaveTest, UnusableValuesAreSkipped) {
    // A null Check marks a document that the load has to refuse; otherwise Check runs on the newly
    // loaded game.
    struct Case {
        const char* Document;
        std::function<void(DataTest&)> Check;
    };
    const std::vector<Case> cases{
        {R"([1, 2, 3])", nullptr},
        {R"({"Profile": 5, "LS": "rich", "AM": [1], "GameData": 3, "VehicleID": 2})",
         [](DataTest& t) {
             // Four sections of the wrong kind sit beside one good number, and that number is
             // still applied.
             EXPECT_EQ(t.Player().VehicleID, 2);
             EXPECT_EQ(t.Player().ActiveProfile().ID(), -1);
             EXPECT_EQ(t.Books().Funds(), Ledger::StartingFunds);
         }},
        {R"({"VehicleID": 57, "InputMode": 9, "Gearbox": 3, "Quality": -1, "DriveCam": 12, "DayNightType": 5,
             "RainMode": 7, "ShadowMode": -2, "MirrorMode": 3, "MusicVolume": 7.5, "SoundFxVolume": "loud",
             "Steering": 40})",
         [](DataTest& t) {
             // Choices outside their range fall back to the default: vehicle 57 becomes 0 and
             // camera 12 becomes 2. Continuous values are brought to the nearest limit instead:
             // volume 7.5 becomes 1 and steering 40 becomes 2. A volume that is text is ignored,
             // which leaves .4.
             LocalPlayer& p = t.Player();
             EXPECT_EQ(p.VehicleID, 0);
             EXPECT_EQ(p.InputMode, InputMode::eTilt);
             EXPECT_EQ(p.Gearbox, GearboxType::eAutomatic);
             EXPECT_EQ(p.GameQuality, Quality::eAuto);
             EXPECT_EQ(p.DriveCam, 2);
             EXPECT_EQ(p.DayNightType + p.RainMode + p.ShadowMode + p.MirrorMode, 0);
             EXPECT_FLOAT_EQ(p.MusicVolume, 1);
             EXPECT_FLOAT_EQ(p.SoundFxVolume, .4f);
             EXPECT_FLOAT_EQ(p.SSensitivity, 2);
         }},
        {R"({"GameData": {"Vehicles": [{"id": 99, "Fuel": 5}, {"id": "1"}, 7,
             {"id": 2, "Fuel": "full", "CustomColor": "GG0000", "Dirt": 4, "Accessories": [1, "x", 3], "InDepot": 0},
             {"id": 3, "Fuel": 12.5, "CustomColor": "FF8000", "Spawn": 4}], "POD": [1]},
             "LS": {"funds": 900, "vehicles": [[0, 1, 2], [88, 0, 0]]}})",
         [](DataTest& t) {
             // Each bad field is judged alone. Text for fuel leaves the full 100, "GG0000" is no
             // hexadecimal colour and leaves white, dirt 4 is cut to 1, and the text among the
             // accessories becomes 0 without shifting the 3 behind it. InDepot stays true because
             // 0 is a number, not a boolean.
             VehicleProperties& sistor = *t.Catalogue().GetVehicle(2);
             EXPECT_FLOAT_EQ(sistor.Fuel(), 100);
             EXPECT_EQ(sistor.CustomColor(), Color::White);
             EXPECT_FLOAT_EQ(sistor.Dirt(), 1);
             EXPECT_EQ(sistor.Accessories(), (std::array<int, 5>{1, 0, 3, 0, 0}));
             EXPECT_TRUE(sistor.InDepot());
             // The entries before it, with an unknown id, a text id and no object at all, do not
             // stop this one from loading.
             VehicleProperties& experto = *t.Catalogue().GetVehicle(3);
             EXPECT_FLOAT_EQ(experto.Fuel(), 12.5f);
             EXPECT_EQ(experto.CustomColor(), (Color{1, 128 / 255.f, 0, 1}));
             EXPECT_EQ(experto.SpawnCell(), "");
             EXPECT_TRUE(t.Catalogue().PodData().is_null());
             // The funds are taken although the vehicle list beside them names an unknown vehicle,
             // 88.
             EXPECT_EQ(t.Books().Funds(), 900);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Document);
        RestartGame();
        StoreDocument(c.Document);
        Log::Capture capture;
        const bool loaded = LoadInNewGame();
        // Loading succeeds for each document that is an object, however bad its values; the bare
        // array is the one refused.
        EXPECT_EQ(loaded, c.Check != nullptr);
        if (c.Check) {
            EXPECT_TRUE(capture.Errors.empty());
            c.Check(*this);
        } else {
            EXPECT_EQ(capture.Errors.size(), 1u);  // a text that is no save document is set aside
        }
    }
}

TEST_F(LocalSaveTest, ServerCopies) {
    const std::string salt = SaveSecrets::Get().RequestSalt;
    const std::string prefix = SaveSecrets::Get().PasswordPrefix;
    // A marker: a refused copy that had already replaced the key would show here.
    Player().ActiveProfile().SetSaveKey("old");
    const std::string text = R"({"VehicleID": 1, "MusicVolume": 0.5})";
    const std::string ru = LocalPlayer::GetSaveSerial(text, prefix, salt);
    // Works the serial out by hand: Base64 of the MD5 over salt, prefix, text and salt again.
    EXPECT_EQ(ru, RuTools::GetBase64(RuTools::GetMD5(salt + prefix + text + salt)));

    // The text is valid and only the serial is wrong, so the refusal has to come from the
    // comparison, and before the new key is taken over.
    const Json forged{{"save", RuTools::GetBase64(text)}, {"savekey", "new"}, {"ru", RuTools::GetBase64("nope")}};
    EXPECT_FALSE(Player().LoadServerSave(forged, &Catalogue(), salt));
    EXPECT_EQ(Player().ActiveProfile().SaveKey(), "old");
    // The serial is right for the text, but the save itself does not decode.
    EXPECT_FALSE(Player().LoadServerSave(Json{{"save", "%%"}, {"ru", ru}}, &Catalogue(), salt));

    // Unlike the local save, the document travels as plain Base64. With a matching serial both the
    // key and the settings are applied.
    const Json good{{"save", RuTools::GetBase64(text)}, {"savekey", "new"}, {"ru", ru}};
    EXPECT_TRUE(Player().LoadServerSave(good, &Catalogue(), salt));
    EXPECT_EQ(Player().ActiveProfile().SaveKey(), "new");
    EXPECT_EQ(Player().VehicleID, 1);
}

}  // namespace
}  // namespace bly
