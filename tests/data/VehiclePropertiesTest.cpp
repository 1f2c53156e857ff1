/*
 * Checks what a vehicle writes to and reads from its save record, how it looks up its items, and
 * how the upgrades a player owns change its figures, together with the profile and its statistics.
 * Ownership is held by the shared LocalPlayer and not by the vehicle, so the upgrade test has to
 * register items there before it asks for combined values.
 */
#include "data/VehicleProperties.h"

#include <nlohmann/json.hpp>

#include "data/LocalPlayer.h"
#include "data/Profile.h"
#include "support/GameTest.h"

namespace bly {
namespace {

using VehiclePropertiesTest = GameTest;

TEST_F(VehiclePropertiesTest, SaveRecordWritesOnlyWhatChanged) {
    VehicleProperties v;
    v.ID = 3;
    // An untouched vehicle writes its id and nothing else.
    EXPECT_EQ(WriteJson(v.Data()), R"({"id":3})");
    v.SetFuel(99.5f);
    v.SetDirt(.125f);
    v.SetCustomColor({1, .5f, 0, 1});
    v.SetInDepot(false);
    v.SetTicket(true);
    v.SetClimate(true, false);
    v.SetAccessory(1, 7);
    // Dirt is rounded to two decimals, so .125 is written as 0.12. The colour's .5 comes to 127.5
    // of 255 and is written as 80, which is 128. The ticket is stored as a number, InDepot as a
    // boolean.
    EXPECT_EQ(WriteJson(v.Data()),
              R"({"id":3,"Fuel":99.5,"ticket":1,"Climate":3,"Dirt":0.12,"CustomColor":"FF8000","InDepot":false,)"
              R"("Accessories":[0,7,0,0,0]})");
    v.SetDirt(.135f);
    EXPECT_EQ(v.Data().at("Dirt"), .14);
    // A value that is not a number is stored as 0, so it cannot spread into later sums.
    v.SetFuel(std::nanf(""));
    EXPECT_EQ(v.Fuel(), 0);
    EXPECT_TRUE(v.Snow());
    EXPECT_FALSE(v.Outside());
}

TEST_F(VehiclePropertiesTest, ReadingKeepsWhatIsAbsent) {
    VehicleProperties v;
    v.ID = 3;
    v.SetActiveWheel(9);
    v.SetActivePaint(4);
    v.SetFuel(20);
    v.SetSpawnCell("1_2 ZoNorth");
    v.SetTicket(true);
    // A record without these keys resets the wheel and the paint to 0, but leaves fuel, spawn cell
    // and ticket as they were.
    v.SetData(Json{{"id", 3}});
    EXPECT_EQ(v.ActiveWheel(), 0);
    EXPECT_EQ(v.ActivePaint(), 0);
    EXPECT_FLOAT_EQ(v.Fuel(), 20);
    EXPECT_EQ(v.SpawnCell(), "1_2 ZoNorth");
    // A ticket value of 2 does not count as having one; the writer uses 1. The short accessory
    // list is filled up with zeros to five places.
    v.SetData(Json{{"id", 3}, {"ticket", 2}, {"Accessories", {0, 7}}, {"CustomColor", "FF8000"}});
    EXPECT_FALSE(v.Ticket());
    EXPECT_EQ(v.Accessories(), (std::array<int, 5>{0, 7, 0, 0, 0}));
    EXPECT_EQ(v.CustomColor().ToHex(), "FF8000");
}

TEST_F(VehiclePropertiesTest, UnknownItemsFallBackToTheFactoryOnes) {
    VehicleProperties v;
    v.WheelItems.resize(2);
    v.WheelItems[0].ID = 0;
    v.WheelItems[1].ID = 5;
    // No wheel has id 9, so the lookup gives the one with id 0 and the active id reads 0 as well.
    v.SetActiveWheel(9);
    EXPECT_EQ(v.GetWheel(), &v.WheelItems[0]);
    EXPECT_EQ(v.ActiveWheel(), 0);
    EXPECT_EQ(v.GetWheel(5), &v.WheelItems[1]);
    EXPECT_EQ(v.GetPaint(3), nullptr);  // no paints at all
}

TEST_F(VehiclePropertiesTest, TorqueCurves) {
    EngineData engine{.TorqueCurve = {{1000, 100}, {3000, 200}}};
    // Below the first point the torque rises in a line from zero, so half of 1000 rpm gives half
    // of 100. Between points it is interpolated, and past the last one it falls off instead of
    // holding at 200.
    EXPECT_EQ(engine.GetTorqueAtRpm(500), 50);
    EXPECT_EQ(engine.GetTorqueAtRpm(2000), 150);
    EXPECT_EQ(engine.GetTorqueAtRpm(4000), 120);
    EXPECT_EQ(EngineData{}.GetTorqueAtRpm(4000), 0);
    int max = 0, rpm = 0;
    const std::vector<TorqueCurveData> single{{4000, 300}};
    EngineData::GetMaxPower(single, max, rpm);
    // 300 Nm at 4000 rpm is about 125.7 kW, or 170.9 metric horsepower, rounded to 171.
    EXPECT_EQ(max, 171);
    EXPECT_EQ(rpm, 4000);
    EngineData::GetMaxTorque(engine.TorqueCurve, max, rpm);
    EXPECT_EQ(max, 200);
    EXPECT_EQ(rpm, 3000);
}

TEST_F(VehiclePropertiesTest, OwnedUpgradesCombine) {
    VehicleProperties v;
    v.Engine.TorqueCurve = {{1000, 100}, {3000, 200}};
    v.Engine.FuelConsumption = 10;
    v.Gearbox = {.Gears = {-3, 0, 3, 2}, .FinalDrive = 4, .ShiftTime = .7f};
    v.Tank = 60;
    v.LifeSupport = 20;
    v.UpgradeItems.resize(4);
    v.UpgradeItems[0].ID = 11;
    v.UpgradeItems[0].Engine = EngineData{.FuelConsumption = 1, .TorqueCurve = {{1000, 10}, {3000, 30}}};
    v.UpgradeItems[0].FuelTank = 10;
    v.UpgradeItems[1].ID = 12;
    v.UpgradeItems[1].Gearbox = GearboxData{.Gears = {-3, 0, 2.5f, 1.5f, 1}, .FinalDrive = 3.5f, .ShiftTime = .5f};
    v.UpgradeItems[1].FuelTank = 15;
    v.UpgradeItems[2].ID = 13;
    v.UpgradeItems[2].Gearbox = GearboxData{.Gears = {-3, 0}, .FinalDrive = 3.2f, .ShiftTime = .4f};
    v.UpgradeItems[3].ID = 14;  // not owned
    v.UpgradeItems[3].FuelTank = 100;
    v.LifeSupportItems.resize(3);
    v.LifeSupportItems[0].ID = 21;
    v.LifeSupportItems[0].LifeSupport = 10;
    v.LifeSupportItems[1].ID = 22;
    v.LifeSupportItems[1].LifeSupport = 5;
    v.LifeSupportItems[2].ID = 23;
    v.LifeSupportItems[2].LifeSupport = 50;
    // Items 14 and 23 are left out on purpose; their large values, 100 and 50, would stand out in
    // the sums if ownership were ignored.
    for (const int id : {11, 12, 13, 21, 22}) LocalPlayer::Instance().AddItem(id);

    const std::vector<TorqueCurveData> curve = v.GetTorqueCurve();
    // The upgrade's curve is added point by point: 100 + 10 and 200 + 30. The check two lines on
    // makes sure the vehicle's own curve is not changed by this.
    EXPECT_EQ(curve[0].torque, 110);
    EXPECT_EQ(curve[1].torque, 230);
    EXPECT_EQ(v.Engine.TorqueCurve[1].torque, 200);
    EXPECT_FLOAT_EQ(v.GetFuelConsumption(), 11);
    // Shift time and final drive come from upgrade 13, but the five ratios come from 12.
    EXPECT_FLOAT_EQ(v.GetShiftTime(), .4f);
    EXPECT_FLOAT_EQ(v.GetFinalDrive(), 3.2f);
    EXPECT_EQ(v.GetGears().size(), 5u);  // the two-ratio gearbox leaves the ratios alone
    // Tank 60 + 10 + 15, and life support below 20 + 10 + 5.
    EXPECT_FLOAT_EQ(v.GetTankCapacity(), 85);
    EXPECT_FLOAT_EQ(v.GetLifeSupport(), 35);

    ItemProperties factory;
    factory.ID = 0;
    // The item with id 0 is the factory one and stays owned whatever is set.
    factory.SetOwned(false);
    EXPECT_TRUE(factory.Owned());
    ItemProperties twelve;
    twelve.ID = 12;
    twelve.SetOwned(true);
    // Owning an item twice still leaves a single entry, so one call is enough to give it up.
    twelve.SetOwned(true);
    EXPECT_EQ(LocalPlayer::Instance().Items().count(12), 1u);
    twelve.SetOwned(false);
    EXPECT_FALSE(twelve.Owned());
}

TEST_F(VehiclePropertiesTest, ProfileAndStatistics) {
    Profile profile(Json{{"name", "n"}, {"id", -1}, {"token", ""}});
    EXPECT_EQ(profile.ID(), -1);
    EXPECT_FALSE(profile.Saved());
    EXPECT_EQ(profile.StatSerial(), 0);
    EXPECT_EQ(profile.SaveKey(), std::nullopt);
    // Removing from a profile that has no statistics must not create an empty list.
    profile.RemoveStats(Stats(std::make_shared<Json>()));
    EXPECT_FALSE(profile.Dict().contains("stats"));
    EXPECT_TRUE(profile.GetStats().empty());

    Stats first = profile.AddStats();
    profile.AddStats();
    Stats third = profile.AddStats();
    third.SetDistance(500);
    third.SetFuel(1.5f);
    // The record added last is the next one. It shows the values set through the handle, since
    // both refer to the same data.
    EXPECT_EQ(profile.GetNextStats(), third);
    EXPECT_EQ(third.Distance(), 500);
    // The stored number is multiplied by Factor; Distance() and StatDict() give back the plain
    // value.
    EXPECT_EQ(third.Dict().at("distance"), 500 * Stats::Factor);
    EXPECT_EQ(WriteJson(third.StatDict()), R"({"distance":500,"fuel":1.5})");
    profile.RemoveStats(third);
    EXPECT_NE(profile.GetNextStats(), third);
    EXPECT_EQ(profile.GetStats().size(), 2u);

    // A record read back from a save, its numbers now 64-bit, answers the same.
    third.SetVehicleId(4);
    const Profile loaded(*ParseJson(WriteJson(Json{{"stats", {third.Dict()}}})));
    EXPECT_EQ(Profile(loaded).GetNextStats()->StatDict(), third.StatDict());
    (void)first;
}

}  // namespace
}  // namespace bly
