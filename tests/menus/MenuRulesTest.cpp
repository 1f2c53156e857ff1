// The menus' fixed rules: the sign-in calendar, the stat panels' texts, the loader's low-quality size.

#include <gtest/gtest.h>

#include "data/ItemProperties.h"
#include "data/VehicleProperties.h"
#include "menus/NameTables.h"
#include "menus/SignScript.h"
#include "menus/StartupScenes.h"
#include "menus/StatPanels.h"
#include "support/GameTest.h"

namespace bly {
namespace {

using namespace std::chrono;

// Adds the clock parts to midnight of the given day; parts left out are zero, so At(2026, 1, 6,
// 10) is ten o'clock sharp.
SignInRules::DateTime At(int y, unsigned m, unsigned d, int h = 0, int mi = 0, int s = 0) {
    return sys_days{year{y} / month{m} / day{d}} + hours{h} + minutes{mi} + seconds{s};
}

TEST(SignInRulesTest, ClaimOpensOnALaterCalendarDayOnly) {
    // Last is the stored claim and Today the moment asked about. The calendar day decides, not the
    // time passed: 61 seconds across midnight open a claim, while almost 24 hours within one day
    // do not.
    struct Case {
        SignInRules::DateTime Last, Today;
        bool Open;
    } cases[] = {
        {SignInRules::Never(), At(2026, 1, 5, 9), true},          // never claimed
        {At(2026, 1, 5, 0, 1), At(2026, 1, 5, 23, 59), false},    // same day
        {At(2026, 1, 5, 23, 59), At(2026, 1, 6, 0, 0, 1), true},  // just past midnight
        {At(2026, 1, 6, 10), At(2026, 1, 5, 10), false},          // the clock was set back
        {At(2026, 1, 5, 10), At(2026, 1, 9, 8), true},            // days need not follow each other
    };
    for (const Case& c : cases)
        EXPECT_EQ(SignInRules::IsOneDay(c.Last, c.Today), c.Open)
            << SignInRules::Format(c.Last) << " -> " << SignInRules::Format(c.Today);
}

TEST(SignInRulesTest, StoredTextsAndCountdown) {
    const auto stamp = At(2026, 3, 7, 23, 59, 30);
    EXPECT_EQ(SignInRules::Format(stamp), "2026-03-07 23:59:30");
    EXPECT_EQ(SignInRules::Parse("2026-03-07 23:59:30"), stamp);
    // In turn: empty, no date at all, a day February does not have, an hour past 23, and a good
    // stamp with one character too many. Parse answers with a false result, so a stored text has
    // to match as a whole.
    for (const char* bad : {"", "yesterday", "2026-02-30 10:00:00", "2026-03-07 24:00:00", "2026-03-07 10:00:00x"})
        EXPECT_FALSE(SignInRules::Parse(bad)) << bad;
    // Claiming at 23:59:30 leaves half a minute; past midnight the countdown stays at zero.
    EXPECT_EQ(SignInRules::Countdown(stamp, stamp), "剩余签到时间:00:00:30");
    // An hour past midnight the remainder would be negative; it is held at zero.
    EXPECT_EQ(SignInRules::Countdown(stamp, At(2026, 3, 8, 1)), "剩余签到时间:00:00:00");
    EXPECT_EQ(SignInRules::ValidCount(7), 7);
    // A count out of range falls back to 0, not to the nearest bound.
    EXPECT_EQ(SignInRules::ValidCount(8), 0);
    EXPECT_EQ(SignInRules::ValidCount(-1), 0);
}

TEST(LevelLoaderTest, LowQualityTakesTallScreensTo720Lines) {
    EXPECT_EQ(LevelLoader::LowQualitySize({1920, 1080}), (IVec2{1280, 720}));
    // The width shrinks by the same ratio as the height: 2340 * 720 / 1080 = 1560.
    EXPECT_EQ(LevelLoader::LowQualitySize({2340, 1080}), (IVec2{1560, 720}));
    EXPECT_EQ(LevelLoader::LowQualitySize({1280, 720}), (IVec2{1280, 720}));
}

TEST(NameTablesTest, MissingNamesShowInEnglishExceptUpgradeTitles) {
    EXPECT_EQ(NameTables::Vehicle("UZI"), "乌兹");
    // A name without an entry comes back as it was passed in.
    EXPECT_EQ(NameTables::Vehicle("救护之星"), "救护之星");
    // The trailing space belongs to the key. The lookup does not trim, so the next line, without
    // the space, finds nothing and returns its key.
    EXPECT_EQ(NameTables::Accessory("Cutter Beacon 2 "), "刀具信标型号2");
    EXPECT_EQ(NameTables::Accessory("Cutter Beacon 2"), "Cutter Beacon 2");
    EXPECT_EQ(NameTables::UpgradeTitle("Nitro"), "");
    EXPECT_EQ(NameTables::EquipmentTitle("Stretcher"), "Stretcher");
}

class StatPanelsTest : public GameTest {};

TEST_F(StatPanelsTest, UpgradeEffectTexts) {
    VehicleProperties vp;
    // The base for the percentages: an upgrade's 1 on top of 10 reads +10%, and -2.5 reads -25%.
    vp.Engine.FuelConsumption = 10;
    vp.Engine.TorqueCurve = {{1000, 150}, {4000, 250}};
    UpgradeProperties engine;
    engine.Engine = EngineData{"", 1, {{1000, 10}, {4000, 20}}};
    UpgradeProperties thrifty;
    // With an empty torque curve the text has no power part, only the consumption.
    thrifty.Engine = EngineData{"", -2.5f, {}};
    UpgradeProperties flat;
    flat.Engine = EngineData{"", 0, {{1000, 0}, {4000, 0}}};
    UpgradeProperties gearbox;
    // The negative and the zero ratio do not count as gears, so eight entries read as 6.
    gearbox.Gearbox = GearboxData{"", {-3, 0, 4, 2.5f, 1.5f, 1, .8f, .65f}, 3.7f, .4f};
    UpgradeProperties twoGears;
    twoGears.Gearbox = GearboxData{"", {-3, 0}, 4.1f, .5f};
    UpgradeProperties tank;
    tank.FuelTank = 20;

    int power = 0, rpm = 0;
    // The expected numbers come from the game's own function, so this checks the wording and not
    // the power formula.
    EngineData::GetMaxPower(engine.Engine->TorqueCurve, power, rpm);
    EXPECT_EQ(LCDUpgrade::GetDescription(engine, vp),
              "+" + std::to_string(power) + " 血量 @" + std::to_string(rpm) + "转速, +10% 油耗");
    // Less fuel shows a minus and the share of the vehicle's whole consumption, halves to even.
    EXPECT_EQ(LCDUpgrade::GetDescription(thrifty, vp), "-25% 油耗");
    // A gain of zero carries no plus sign; the rest of the text is left open.
    EXPECT_EQ(LCDUpgrade::GetDescription(flat, vp).substr(0, 1), "0");
    EXPECT_EQ(LCDUpgrade::GetDescription(gearbox, vp), "6 挡位, 3.7 主减速器, 0.4 换挡时间");
    // Without a positive ratio the gear count is dropped from the text.
    EXPECT_EQ(LCDUpgrade::GetDescription(twoGears, vp), "4.1 主减速器, 0.5 换挡时间");
    EXPECT_EQ(LCDUpgrade::GetDescription(tank, vp), "+20升");
}

}  // namespace
}  // namespace bly
