/*
 * Runs the preferences through saving, restarting and damaged or blocked files. A restart is
 * played by throwing away the whole shared store and opening a new data folder on the same path.
 * The preferences load when a test first asks the new store for them, so load errors appear at
 * that call and not at the restart. References taken before a restart must not be used after it.
 */
#include "platform/core/Preferences.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TempFolder.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Shared.h"

namespace bly {
namespace {

namespace fs = std::filesystem;

class PreferencesTest : public testing::Test {
protected:
    /// A new game on the same folder.
    void Restart() {
        // The old store has to go before the new folder opens. While it lives, its DataFolder
        // holds the lock, and a second one on the same path would be refused.
        _store.reset();
        _store = std::make_unique<SharedStore>();
        SharedStore::Install(std::make_unique<DataFolder>(_temp.Path()));
    }
    DataFolder& Data() { return Shared<DataFolder>(); }

    PreferencesTest() { Restart(); }

private:
    test::TempFolder _temp;
    // Declared after _temp and so destroyed before it: the data folder closes while its directory
    // still exists.
    std::unique_ptr<SharedStore> _store;
};

TEST_F(PreferencesTest, ValuesSurviveARestart) {
    Preferences& prefs = Shared<Preferences>();
    prefs.SetInt("SignNum", 3);
    prefs.SetString("lastDay", "2026-01-05");
    prefs.SetInt("gone", 1);
    prefs.Delete("gone");
    ASSERT_TRUE(prefs.Save());

    Restart();
    // A new reference is needed, since the object behind prefs went with the old store.
    const Preferences& again = Shared<Preferences>();
    EXPECT_EQ(again.GetInt("SignNum"), 3);
    EXPECT_EQ(again.GetString("lastDay"), "2026-01-05");
    EXPECT_FALSE(again.Has("gone"));
    EXPECT_EQ(again.GetInt("lastDay", -1), -1);  // Another type answers the fallback.
    EXPECT_EQ(again.GetString("SignNum", "none"), "none");
}

TEST_F(PreferencesTest, FlushWritesOnlyAfterAChange) {
    Preferences& prefs = Shared<Preferences>();
    prefs.Flush();
    EXPECT_FALSE(Data().Exists("prefs.json"));
    prefs.SetInt("IsSign", 1);
    prefs.Flush();
    EXPECT_TRUE(Data().Exists("prefs.json"));
}

TEST_F(PreferencesTest, DamagedFileIsKeptAsideAndNeverOverwritten) {
    // Three kinds of damage: text cut off half-way, valid JSON that is no object, and an object
    // holding one value of a type that preferences do not have.
    for (const std::string damaged : {"{\"save\": \"abc", "[1, 2]", "{\"a\": 1, \"b\": 2.5}"}) {
        // The round before left prefs.json and its numbered copies behind, which would shift the
        // number expected below.
        for (const auto& name : Data().List()) Data().Delete(name);
        ASSERT_TRUE(Data().Write("prefs.json", damaged));
        // With .1 taken, the damaged file has to move to .2 and leave this one untouched.
        ASSERT_TRUE(Data().Write("prefs.json.1", "someone else's"));
        // Begins before the restart so that it catches the load error, which is logged once per
        // damaged file.
        Log::Capture capture;
        Restart();
        Preferences& prefs = Shared<Preferences>();
        EXPECT_EQ(capture.Errors.size(), 1u) << damaged;
        EXPECT_EQ(Data().Read("prefs.json.2"), damaged);
        EXPECT_EQ(Data().Read("prefs.json.1"), "someone else's");
        prefs.SetInt("x", 1);
        // After the damaged text is set aside, saving works again under the usual name.
        EXPECT_TRUE(prefs.Save());
    }
    // What could be read of the last one was kept.
    EXPECT_EQ(Shared<Preferences>().GetInt("a"), 1);
}

TEST_F(PreferencesTest, FailedSaveIsReportedAndRetried) {
    Preferences& prefs = Shared<Preferences>();
    fs::create_directories(Data().Root() / "prefs.json");  // Nothing can replace a folder.
    Log::Capture capture;
    prefs.SetInt("level", 2);
    EXPECT_FALSE(prefs.Save());
    EXPECT_EQ(capture.Errors.size(), 1u);

    fs::remove(Data().Root() / "prefs.json");
    // The change stays pending after the failed save, so Flush tries again without another Set
    // call. The loop allows for a retry that does not come on the first frame, and its bound ends
    // the test if none comes.
    for (int frame = 0; frame < 200 && !Data().Exists("prefs.json"); ++frame) prefs.Flush();
    Restart();
    EXPECT_EQ(Shared<Preferences>().GetInt("level"), 2);
}

TEST_F(PreferencesTest, UnreadableFileIsGuarded) {
    fs::create_directories(Data().Root() / "prefs.json/inside");  // Exists, but cannot be read or set aside.
    Log::Capture capture;
    Preferences& prefs = Shared<Preferences>();
    EXPECT_EQ(capture.Errors.size(), 1u);
    prefs.SetInt("x", 1);
    // Saving is refused for as long as the old content could be neither read nor moved, so it
    // cannot be replaced by a nearly empty file.
    EXPECT_FALSE(prefs.Save());
    EXPECT_TRUE(fs::exists(Data().Root() / "prefs.json/inside"));
}

}  // namespace
}  // namespace bly
