// The drivetrain's and tank's rules that the game relies on, without driving.

#include <gtest/gtest.h>

#include "CarRig.h"
#include "platform/core/Log.h"

namespace bly {
namespace {

TEST(DrivetrainRules, TheTorqueTableSetsTheEngineSpeeds) {
    carrig::World world;
    Drivetrain& drive = *world.Car().GetDrivetrain();
    const std::vector<TorqueCurveData> curve{{1000, 200}, {3000, 300}, {5000, 250}};
    drive.SetTorqueCurve(curve, true);
    // Power goes with torque times rpm: 200,000, 900,000 and 1,250,000 for the three points, so
    // the peak is at 5000 although the torque peaks at 3000.
    EXPECT_EQ(drive.MaxPowerRpm, 5000);
    EXPECT_EQ(drive.MaxRpm, 4900);
    EXPECT_EQ(drive.MinRpm, 1050);
    EXPECT_EQ(drive.ShiftUpRpm, 4500) << "peak + 200 is not below the limit";
    drive.CalcValues(1, true);
    // Torque is linear between points: 2000 lies halfway from 200 to 300. Below the first point it
    // falls in proportion to rpm, so 500 gives half of 200.
    EXPECT_FLOAT_EQ(drive.TorqueAt(2000), 250);
    EXPECT_FLOAT_EQ(drive.TorqueAt(500), 100);
    EXPECT_FLOAT_EQ(drive.PeakTorque(), 300);
    drive.CalcIdleThrottle();
    EXPECT_GT(drive.IdleThrottle(), 0);
    EXPECT_LT(drive.IdleThrottle(), .5f);
    // Without limits only the power peak moves.
    drive.SetTorqueCurve(std::vector<TorqueCurveData>{{1000, 500}, {2000, 100}}, false);
    // 1000 x 500 beats 2000 x 100, so the peak moves to the first point, while MaxRpm stays as the
    // earlier table left it.
    EXPECT_EQ(drive.MaxPowerRpm, 1000);
    EXPECT_EQ(drive.MaxRpm, 4900);
}

TEST(DrivetrainRules, GearIndicesFollowTheNeutralRatio) {
    carrig::World world;
    HeldInputCar& car = world.Car();
    Drivetrain& drive = *car.GetDrivetrain();
    drive.SetGearRatios(std::vector<float>{-3.5f, 0, 3.2f, 2.1f, 1.4f, 1.0f}, 4.1f);
    // The ratio of 0 at index 1 anchors the rest: reverse lies before it, first gear straight
    // after, and the top gear is the last index.
    EXPECT_EQ(drive.FirstReverse(), 0);
    EXPECT_EQ(drive.Neutral(), 1);
    EXPECT_EQ(drive.FirstGear(), 2);
    EXPECT_EQ(drive.TopGear(), 5);
    EXPECT_FLOAT_EQ(drive.FinalDrive, 4.1f);
    Log::Capture log;
    drive.SetGearRatios(std::vector<float>{-3, 2, 1}, 3);
    // An assertion rather than an expectation, since the lines below read Errors[0].
    ASSERT_EQ(log.Errors.size(), 1u);
    EXPECT_NE(log.Errors[0].find("Ambulance"), std::string::npos) << log.Errors[0];
    EXPECT_NE(log.Errors[0].find("neutral gear (a ratio of 0) is missing and is mandatory"), std::string::npos);
    EXPECT_EQ(drive.Neutral(), 1) << "the indices keep their values";
    EXPECT_EQ(drive.GearRatios.size(), 3u) << "the ratios are taken all the same";
}

TEST(DrivetrainRules, TanksAndConsumptionAreClamped) {
    carrig::World world;
    HeldInputCar& car = world.Car();
    Drivetrain& drive = *car.GetDrivetrain();
    FuelTank& tank = *drive.Tank();
    tank.SetTankCapacity(70);
    tank.SetCurrentFuel(55);
    // Shrinking the tank spills what no longer fits: 55 litres become 40.
    tank.SetTankCapacity(40);
    EXPECT_EQ(tank.CurrentFuel(), 40);
    tank.SetCurrentFuel(-5);
    EXPECT_EQ(tank.CurrentFuel(), 0);
    tank.SetCurrentFuel(90);
    EXPECT_EQ(tank.CurrentFuel(), 40);
    // A negative capacity counts as 0 and takes the remaining 40 litres with it.
    tank.SetTankCapacity(-1);
    EXPECT_EQ(tank.TankCapacity(), 0);
    EXPECT_EQ(tank.CurrentFuel(), 0);
    drive.SetFuelConsumptionAtConstantSpeed(-2);
    EXPECT_EQ(drive.FuelConsumptionAtConstantSpeed(), 0);
    // A template's values are clamped the same way.
    HeldInputCar& other = world.Car({10, .3f, 0}, 0, {{"FuelTank", {{"tankCapacity", 30}, {"currentFuel", 50}}}});
    // 50 litres in a tank of 30 load as 30.
    EXPECT_EQ(other.GetDrivetrain()->Tank()->CurrentFuel(), 30);
}

TEST(DrivetrainRules, TheDisplayedSpeedIsOnePointFourTimesTheTrueOne) {
    carrig::World world;
    world.Ground();
    HeldInputCar& car = world.Car();
    // Lets the suspension settle first, so that the launch starts from a car at rest on its
    // wheels.
    world.Seconds(.5f);
    carrig::Launch(car, 10);
    world.Steps(1);
    const Drivetrain& drive = *car.GetDrivetrain();
    EXPECT_NEAR(drive.FakeVeloKmh(), drive.Speed() * 3.6f * 1.4f, 1e-4f);
    // 10 m/s x 3.6 x 1.4 = 50.4; the margin of 1 covers the speed changed by the step after the
    // launch.
    EXPECT_NEAR(drive.FakeVeloKmh(), 50.4f, 1);
}

TEST(DrivetrainRules, AutoLimitThrottleFadesTheThrottleNearTheLimitInTopGear) {
    carrig::World world;
    world.Ground();
    HeldInputCar& car = world.Car({0, .3f, 0}, 0, {{"HeldInputCar", {{"AutoLimitThrottle", true}}}});
    Drivetrain& drive = *car.GetDrivetrain();
    world.Seconds(.5f);
    // 31 m/s on wheels of 0.36 m turns the engine at about 5,430 rpm through the final drive of
    // 6.6 and the top ratio of 1, close to the limit.
    carrig::Launch(car, 31);
    car.Held.Throttle = 1;
    bool faded = false;
    for (int step = 0; step < 500; ++step) {
        world.Steps(1);
        // The fade spans the last 200 rpm: 50 rpm below the limit leaves a throttle of .25. The
        // tolerance of .05 equals 10 rpm.
        if (drive.Gear() == drive.TopGear() && drive.Rpm() + 200 > drive.MaxRpm) {
            EXPECT_NEAR(car.Input().Throttle, Clamp01((drive.MaxRpm - drive.Rpm()) / 200), .05f);
            faded = faded || car.Input().Throttle < .9f;
        }
    }
    // The check in the loop is conditional, so without this the test would pass even if the car
    // never came near the limit.
    EXPECT_TRUE(faded);
}

}  // namespace
}  // namespace bly
