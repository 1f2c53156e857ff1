// Gears, pedals, clutch, fuel and rest, on the reference ambulance.

#include <gtest/gtest.h>

#include <set>

#include "CarRig.h"
#include "platform/car/SirenSwitch.h"
#include "platform/core/Log.h"

namespace bly {
namespace {

using carrig::Launch;
using carrig::World;

// Speed along the car's own nose, negative when it rolls backwards, which the drivetrain's speed
// cannot show.
float Forward(const HeldInputCar& car) {
    return Dot(car.Body()->Velocity(), car.Body()->Rotation() * Axis::Forward);
}

TEST(CarGears, TheAutomaticChangesUpUnderPowerAndBackToFirstAtAStop) {
    World world;
    world.Ground();
    HeldInputCar& car = world.Car();
    Drivetrain& drive = *car.GetDrivetrain();
    world.Seconds(.5f);
    car.Held.Throttle = 1;
    // The list starts with the gear engaged at rest and grows when the gear differs from the last
    // entry, so a skipped or repeated gear would show.
    std::vector<int> gears{drive.Gear()};
    for (int step = 0; step < 1250; ++step) {
        world.Steps(1);
        if (drive.Gear() != gears.back()) gears.push_back(drive.Gear());
        // The margin allows a brief overshoot of the limiter or during a change.
        EXPECT_LE(drive.Rpm(), drive.MaxRpm + 150) << "over the limit at step " << step;
    }
    EXPECT_EQ(gears, (std::vector<int>{2, 3, 4, 5, 6})) << "one gear at a time, upwards only";
    car.Held.Throttle = 0;
    car.Held.Brake = 1;
    for (int step = 0; step < 500 && car.Speed() > .05f; ++step) {
        world.Steps(1);
        if (drive.Gear() != gears.back()) gears.push_back(drive.Gear());
    }
    // A few steps let the gearbox settle into first. The wait must stay short, because a brake
    // held at rest selects reverse after a second.
    world.Steps(5);
    EXPECT_LT(gears.back(), 6) << "changes down while braking";
    EXPECT_EQ(drive.Gear(), drive.FirstGear());
}

TEST(CarGears, AtRestTheBrakeSelectsReverseAndDrivesBackwardsUntilTheAcceleratorSelectsFirst) {
    World world;
    world.Ground();
    HeldInputCar& car = world.Car();
    Drivetrain& drive = *car.GetDrivetrain();
    world.Seconds(1);
    car.Held.Brake = 1;
    world.Seconds(.2f);
    EXPECT_EQ(drive.Gear(), drive.FirstReverse()) << "both pedals were up: at rest at once";
    EXPECT_TRUE(car.IsReversing());
    // Held is what the driver presses and Input is what the car makes of it: in reverse the brake
    // pedal arrives as throttle.
    EXPECT_GT(car.Input().Throttle, 0) << "the brake pedal drives";
    world.Seconds(3);
    EXPECT_LT(Forward(car), -1.5f);
    EXPECT_GE(drive.Speed(), 0) << "speed is a magnitude";
    // Held on, it backs no faster than a governed van does.
    float fastest = 0;
    for (int second = 0; second < 12; ++second) {
        world.Seconds(1);
        // Sampled once a second, with the sign turned because backing gives a negative forward
        // speed.
        fastest = std::max(fastest, -Forward(car));
    }
    EXPECT_GT(fastest, car.MaxReverseSpeed - 1.5f);
    EXPECT_LE(fastest, car.MaxReverseSpeed + .3f);
    // The accelerator brakes it, and at rest selects first.
    car.Held.Brake = 0;
    car.Held.Throttle = 1;
    // The step limit keeps the loop finite if first is never selected.
    for (int step = 0; step < 400 && drive.Gear() != drive.FirstGear(); ++step) world.Steps(1);
    EXPECT_EQ(drive.Gear(), drive.FirstGear());
    world.Seconds(2);
    EXPECT_GT(Forward(car), 1);
}

TEST(CarGears, BrakingToAHaltWithTheBrakeHeldWaitsASecondBeforeReverse) {
    World world;
    world.Ground();
    HeldInputCar& car = world.Car();
    Drivetrain& drive = *car.GetDrivetrain();
    world.Seconds(.5f);
    Launch(car, 5);
    world.Steps(1);
    car.Held.Brake = 1;
    int step = 0;
    while (car.Speed() > .5f && step++ < 500) world.Steps(1);
    // The count begins below 0.5 m/s. After 0.6 s the wait is not yet over, and after another
    // second it is.
    world.Seconds(.6f);
    EXPECT_GE(drive.Gear(), drive.FirstGear()) << "the brake only brakes for the first second";
    world.Seconds(1);
    EXPECT_EQ(drive.Gear(), drive.FirstReverse());
}

TEST(CarGears, AGearAgainstTheDirectionOfTravelGrindsAndIsRefused) {
    World world;
    world.Ground();
    HeldInputCar& car = world.Car();
    Drivetrain& drive = *car.GetDrivetrain();
    CarSound& sound = *car.Sound();
    world.Seconds(.5f);
    Launch(car, 10);
    world.Steps(2);
    // The automatic may choose its own gear at 10 m/s, so the refusal is checked against whichever
    // one is engaged.
    const int gear = drive.Gear();
    drive.Shift(drive.FirstReverse());
    // This has to be read before the next step, in which the sound controller clears the flag.
    EXPECT_TRUE(drive.grindGears);
    EXPECT_EQ(drive.Gear(), gear);
    world.Steps(1);
    EXPECT_FALSE(drive.grindGears) << "the sound controller plays it once and clears it";
    EXPECT_EQ(sound.GrindsPlayed(), 1);
    // The game may set it as well, when it refuses a request.
    drive.grindGears = true;
    world.Steps(1);
    EXPECT_EQ(sound.GrindsPlayed(), 2);
}

// The launch has a world of its own that ends with the inner block, so the slipping test starts
// with a fresh car and no heat carried over.
TEST(CarClutch, BurnsWhenSlippedAgainstTheBrakesButNotOnALaunch) {
    {
        World world;
        world.Ground();
        HeldInputCar& car = world.Car();
        Drivetrain& drive = *car.GetDrivetrain();
        world.Seconds(.5f);
        car.Held.Throttle = 1;
        for (int step = 0; step < 400; ++step) {
            world.Steps(1);
            ASSERT_FALSE(drive.burnClutch) << "a full-throttle launch burnt the clutch at step " << step;
        }
    }
    World world;
    world.Ground();
    HeldInputCar& car = world.Car();
    Drivetrain& drive = *car.GetDrivetrain();
    // Otherwise the held brake would select reverse at rest and drive the car instead of holding
    // it.
    drive.AutoReverse = false;
    world.Seconds(.5f);
    car.Held.Brake = 1;
    car.Held.Handbrake = 1;
    car.Held.Throttle = 1;
    // Half a clutch lets the engine turn against wheels that both brakes hold, and that slip makes
    // the heat.
    car.Held.Clutch = .5f;
    bool burnt = false;
    for (int step = 0; step < 400 && !burnt; ++step) {
        world.Steps(1);
        burnt = drive.burnClutch;
    }
    EXPECT_TRUE(burnt);
    EXPECT_LT(car.Speed(), .5f) << "the brakes held";
    // Off the pedals it cools down, and the flag clears.
    car.Held = {};
    car.Held.TargetGear = -1;
    // The brake goes back on after the reset so that the car stands still while the clutch cools.
    car.Held.Brake = 1;
    world.Seconds(10);
    EXPECT_FALSE(drive.burnClutch);
    EXPECT_LT(drive.ClutchHeat(), drive.ClutchBurnHeat);
}

TEST(CarRest, AParkedCarSettlesWithoutJitter) {
    World world;
    world.Ground();
    HeldInputCar& car = world.Car();
    // Time for the car to settle on its suspension before anything is measured.
    world.Seconds(4);
    float worst = 0, turning = 0;
    for (int step = 0; step < 150; ++step) {
        world.Steps(1);
        // The largest value over all the steps is kept, so a single twitch fails the test even if
        // the car is still at the end.
        worst = std::max(worst, Length(car.Body()->Velocity()));
        turning = std::max(turning, Length(car.Body()->AngularVelocity()));
    }
    EXPECT_LT(worst, .001f);
    EXPECT_LT(turning, .001f);
    for (const Wheel* wheel : car.GetAxles()->AllWheels()) {
        EXPECT_TRUE(wheel->Grounded);
        // An equal share of the weight of 2800 kg is about 6867 N a wheel. The tolerance leaves
        // room for uneven loading between the wheels.
        EXPECT_NEAR(wheel->Load, 2800 * 9.81f / 4, 1500);
        EXPECT_EQ(wheel->SkidSpeed, 0);
    }
}

TEST(CarFuel, DrivingDrawsFromTheFirstTankAndAnEmptyTankStopsTheEngine) {
    World world;
    world.Ground();
    HeldInputCar& car = world.Car();
    Drivetrain& drive = *car.GetDrivetrain();
    FuelTank& tank = *drive.Tank();
    world.Seconds(1);
    // FuelConsumed is a running total, so the second spent idling is taken off below to leave the
    // fuel used under throttle.
    const float idling = tank.FuelConsumed;
    EXPECT_GT(idling, 0) << "an idling engine burns a little";
    car.Held.Throttle = 1;
    world.Seconds(5);
    const float driven = tank.FuelConsumed - idling;
    // Five seconds of idling would burn five times the first second's amount, and driving must
    // burn more than three times that.
    EXPECT_GT(driven, idling * 5 * 3) << "full throttle burns far more than idling";
    // The tank began with 60, so what is left and what was burnt must add up to it.
    EXPECT_NEAR(tank.CurrentFuel(), 60 - tank.FuelConsumed, 1e-3f);
    tank.SetCurrentFuel(0);
    const float speed = car.Speed();
    world.Seconds(4);
    EXPECT_FALSE(drive.EngineRunning());
    // The pedal is still held down here, so the zero comes from the stopped engine.
    EXPECT_EQ(drive.Throttle(), 0);
    EXPECT_LT(car.Speed(), speed) << "no drive without fuel";
    EXPECT_EQ(tank.CurrentFuel(), 0);
}

TEST(CarSteering, TheLockNarrowsWithSpeedAndAKeyTurnsItInGently) {
    World world;
    world.Ground();
    HeldInputCar& car = world.Car();
    world.Seconds(.5f);
    const float parked = car.SteerLimit();
    EXPECT_FLOAT_EQ(parked, 34);
    Launch(car, 30);
    car.Held.Throttle = .5f;
    world.Steps(2);
    EXPECT_LT(car.SteerLimit(), 14) << "at 30 m/s";
    car.Held.Steer = 1;
    // Three steps are too few for the steering to reach half of the held key's value, while the
    // half second that follows is enough for all of it.
    world.Steps(3);
    EXPECT_LT(car.CurrentSteer(), .5f) << "a key press eases in at speed";
    world.Seconds(.5f);
    EXPECT_FLOAT_EQ(car.CurrentSteer(), 1);
    const Axles& axles = *car.GetAxles();
    // Positive steer turns right, which makes the right wheel the inner one.
    EXPECT_GT(axles.Front.Right.SteerAngle, axles.Front.Left.SteerAngle) << "the inner wheel turns further";
    EXPECT_EQ(axles.Rear.Left.SteerAngle, 0);
}

// A minimal switch the test can flip. It is a component as well, so it can live on the car and
// supply the life that the sound's reference needs.
class Beacons : public Component, public SirenSwitch {
public:
    bool On = false;
    bool IsActive() const override { return On; }
};

TEST(CarSoundTest, FollowsTheEngineTheTyresAndTheBeaconsAndToleratesMissingClips) {
    World world;
    world.Ground();
    HeldInputCar& car = world.Car();
    CarSound& sound = *car.Sound();
    Beacons& beacons = car.Object().Add<Beacons>();
    sound.alarm = Ref<SirenSwitch>(&beacons, beacons.Life());
    world.Seconds(1);
    // Taken before the throttle opens, as the baseline that pitch and volume must rise above.
    const float idlePitch = sound.EnginePitch(), idleVolume = sound.EngineVolume();
    EXPECT_NEAR(idlePitch, sound.EngineIdlePitch, .05f);
    EXPECT_FALSE(sound.IsSirenOn());
    beacons.On = true;
    car.Held.Throttle = 1;
    world.Seconds(1.5f);
    EXPECT_TRUE(sound.IsSirenOn());
    EXPECT_GT(sound.EnginePitch(), idlePitch);
    EXPECT_GT(sound.EngineVolume(), idleVolume);
    beacons.On = false;
    world.Steps(1);
    EXPECT_FALSE(sound.IsSirenOn());
    // A hard turn at speed squeals.
    Launch(car, 20);
    car.Held.Steer = 1;
    car.Held.Handbrake = 1;
    float loudest = 0;
    // The squeal changes as the car slides and slows, so the loudest step is kept instead of the
    // last.
    for (int step = 0; step < 60; ++step) {
        world.Steps(1);
        loudest = std::max(loudest, sound.SquealLevel());
    }
    EXPECT_GT(loudest, .3f);
}

TEST(CarSoundTest, TheBrakesHissOnReleaseAfterMoreThanOneAndAHalfSeconds) {
    World world;
    world.Ground();
    HeldInputCar& car = world.Car();
    // The brake is held for seconds at a standstill below, which would otherwise select reverse
    // and turn the pedal into throttle.
    car.GetDrivetrain()->AutoReverse = false;
    CarSound& sound = *car.Sound();
    world.Seconds(.5f);
    // A tap of 0.2 s hisses in the first frame with the brake up that lies more than 1.5 s after the press.
    car.Held.Brake = 1;
    world.Seconds(.2f);
    car.Held.Brake = 0;
    world.Seconds(1.2f);
    // At 1.4 s after the press nothing has sounded; 0.2 s later, at 1.6 s, the hiss has played
    // once.
    EXPECT_EQ(sound.PressuresPlayed(), 0);
    world.Seconds(.2f);
    EXPECT_EQ(sound.PressuresPlayed(), 1);
    // A hold of 3 s hisses as it is released.
    car.Held.Brake = 1;
    world.Seconds(3);
    // The 1.5 s have long passed, but the pedal is still down, so the count stays at one until the
    // release.
    EXPECT_EQ(sound.PressuresPlayed(), 1);
    car.Held.Brake = 0;
    world.Steps(1);
    EXPECT_EQ(sound.PressuresPlayed(), 2);
}

}  // namespace
}  // namespace bly
