/*
 * Feeds key/value reports to the shared achievement manager and checks which achievements unlock,
 * what counts they hold and what progress the shared game services record. Values arrive through
 * Report or, as saved state, through DeSerialize; RegisterAll sets up the achievements that Find
 * then returns by name. Values that come before RegisterAll are only kept, and are replayed to the
 * achievements when it runs, so the order of these calls decides what a test proves.
 */
#include "data/AchievementManager.h"

#include <nlohmann/json.hpp>

#include "platform/host/GameServices.h"
#include "support/GameTest.h"

namespace bly {
namespace {

class AchievementTest : public GameTest {
protected:
    AchievementManager& Manager() { return AchievementManager::Instance(); }
    // The result of Find is dereferenced unchecked, so RegisterAll must have run and the name must
    // exist, given without its "Achievement_" prefix.
    const Achievement& Get(const char* name) { return *Manager().Find(std::string("Achievement_") + name); }
    void Report(const char* key, const Json& value) { Manager().Report(key, value); }
};

TEST_F(AchievementTest, EveryOneCanComplete) {
    Manager().RegisterAll();
    std::vector<std::string> unlocked;
    Manager().SetUnlockCallback([&](const Achievement& a) { unlocked.push_back(a.Name()); });
    Report("distance", 5000);
    Report("total_patients", 1);
    // The totals must rise, because this key ignores a value below the one it already holds.
    for (const int total : {10, 50, 100, 250, 1000}) Report("total_patients", total);
    Report("funds_spent", 50000);
    Report("funds_earned", 30000);
    Report("fuel", 5000);
    Report("vehicle_count", 5);
    Report("speed", 160);
    Report("booster", 15);
    Report("life_support", true);
    Report("max", true);
    Report("custom_color", true);
    Report("beacons", true);
    // Has to come before the crash and time_remaining reports: the achievements that need a
    // patient on board do not complete from those values alone.
    Report("patient_on_board", true);
    Report("crash", 50);
    Report("wash", true);
    Report("fill_fuel", true);
    // 100 is the lowest time that completes NotEnoughTime; RefuelThenDeliver shows 99 failing.
    Report("time_remaining", 100);

    for (const AchievementKind& kind : Achievement::Table()) EXPECT_TRUE(Get(kind.Name).Unlocked()) << kind.Name;
    EXPECT_EQ(Achievement::Table().size(), 25u);
    int platform = 0;
    for (const AchievementKind& kind : Achievement::Table()) platform += kind.Platform;
    EXPECT_EQ(platform, 14);
    int reported = 0;
    for (const AchievementKind& kind : Achievement::Table())
        reported += Shared<GameServices>().Progress(kind.Id) == 100;
    // All 25 are unlocked by now, yet just 14 reach 100 in the services, so 11 unlock in the game
    // alone.
    EXPECT_EQ(reported, 14);
    EXPECT_GE(unlocked.size(), 25u);
}

TEST_F(AchievementTest, ThresholdsAreExact) {
    struct Case {
        const char* Name;
        const char* Key;
        int Below, At;  ///< The highest value that does not complete it, and the lowest that does.
    };
    Manager().RegisterAll();
    // Both distance cases share one key, so BabySteps has to stay ahead of SeenItAll: the reports
    // run 99, 100, 4999, 5000. The other way round, 5000 would have unlocked BabySteps before its
    // 99 was checked.
    for (const Case& c :
         {Case{"BabySteps", "distance", 99, 100}, Case{"SeenItAll", "distance", 4999, 5000},
          Case{"StingySpender", "funds_spent", 9999, 10000}, Case{"Paycheck", "funds_earned", 2999, 3000},
          Case{"YesBooster", "booster", 14, 15}, Case{"Rundrex", "speed", 159, 160},
          Case{"RoyalFlush", "vehicle_count", 4, 5}, Case{"LittleThirsty", "fuel", 999, 1000}}) {
        Report(c.Key, c.Below);
        EXPECT_FALSE(Get(c.Name).Unlocked()) << c.Name;
        Report(c.Key, c.At);
        EXPECT_TRUE(Get(c.Name).Unlocked()) << c.Name;
    }
}

TEST_F(AchievementTest, RisingCountsIgnoreLowerValues) {
    Manager().RegisterAll();
    Report("total_patients", 12);
    Report("total_patients", 8);
    EXPECT_TRUE(Get("Beginner").Unlocked());
    // The highest total wins: 12 followed by 8 stays 12, so a late, lower total takes no progress
    // back.
    EXPECT_EQ(Get("MedicalSchool").Current(), 12);
    // A plain count follows every value.
    Report("distance", 50);
    Report("distance", 40);
    EXPECT_EQ(Get("YouGotIt").Current(), 40);
    // 2.5 becomes 2, which is below the 12 already held, so the count does not move.
    Report("total_patients", 2.5);  // a fraction rounds to even
    EXPECT_EQ(Get("MedicalSchool").Current(), 12);
}

TEST_F(AchievementTest, StoredValuesReplayAtRegistration) {
    // Nothing is registered yet, so this only fills the store. On replay, 20000 passes
    // StingySpender's 10000 but not BigSpender's threshold, and a distance of 50 stays short of
    // BabySteps' 100 until the live report of 150.
    Manager().DeSerialize(Json{{"funds_spent", 20000}, {"patient_on_board", true}, {"distance", 50}});
    Manager().RegisterAll();
    EXPECT_TRUE(Get("StingySpender").Unlocked());
    EXPECT_EQ(Shared<GameServices>().Progress("bly_stingy_spender"), 100);
    EXPECT_FALSE(Get("BigSpender").Unlocked());
    Report("distance", 150);
    EXPECT_TRUE(Get("BabySteps").Unlocked());
    // The patient-on-board achievements ignore stored values.
    Report("crash", 60);
    // The stored patient_on_board was not replayed to this achievement, so the crash finds no
    // patient. The same two values reported live do unlock it in the last test.
    EXPECT_FALSE(Get("TobelCrash").Unlocked());
}

TEST_F(AchievementTest, RefuelThenDeliver) {
    Manager().RegisterAll();
    const auto run = [&](std::vector<std::pair<const char*, Json>> steps) {
        for (const auto& [key, value] : steps) Report(key, value);
    };
    // The second patient_on_board comes after the fill and cancels it, so 120 completes nothing
    // although every needed key was reported.
    run({{"patient_on_board", true}, {"fill_fuel", true}, {"patient_on_board", true}, {"time_remaining", 120}});
    EXPECT_FALSE(Get("NotEnoughTime").Unlocked());
    run({{"fill_fuel", true}, {"time_remaining", 99}});
    EXPECT_FALSE(Get("NotEnoughTime").Unlocked());
    // A new fill is enough here; the patient reported in the first run still counts as on board.
    run({{"fill_fuel", true}, {"time_remaining", 120}});
    EXPECT_TRUE(Get("NotEnoughTime").Unlocked());
}

TEST_F(AchievementTest, ValuesAreKeptWithoutRegistration) {
    Report("fuel", 12.5);
    Report("wash", true);
    EXPECT_EQ(WriteJson(Manager().Serialize()), R"({"fuel":12.5,"wash":true})");
    Manager().DeSerialize(Json::array());  // not an object: nothing changes
    EXPECT_EQ(Manager().Serialize().size(), 2u);
}

TEST_F(AchievementTest, AnUnlockReportedToTheServicesOutlivesTheGame) {
    Manager().RegisterAll();
    Report("patient_on_board", true);
    Report("crash", 60);
    ASSERT_TRUE(Get("TobelCrash").Unlocked());
    RunFrames(1);
    Restart();
    Manager().DeSerialize(Json{{"patient_on_board", true}, {"crash", 60}});
    Manager().RegisterAll();
    // DeSerialize ran before RegisterAll, and the replay skips achievements that need a patient on
    // board.
    EXPECT_FALSE(Get("TobelCrash").Unlocked()) << "its stored values do not rebuild it";
    EXPECT_EQ(Shared<GameServices>().Progress("bly_tobel_crash"), 100) << "but the services keep it";
    Shared<GameServices>().ReportProgress("bly_tobel_crash", 40);
    EXPECT_EQ(Shared<GameServices>().Progress("bly_tobel_crash"), 100) << "progress never falls back";
    // An id without any reported progress reads as 0.
    EXPECT_EQ(Shared<GameServices>().Progress("bly_polished"), 0);
}

}  // namespace
}  // namespace bly
