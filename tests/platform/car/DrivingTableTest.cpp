// The reference ambulance against the driving table, on flat dry ground built in code. True speeds throughout.

#include <gtest/gtest.h>

#include <functional>

#include "CarRig.h"
#include "platform/physics/Collider.h"

namespace bly {
namespace {

using carrig::Launch;
using carrig::World;

constexpr float G = 9.81f;

Vec3 Up(const HeldInputCar& car) {
    return car.Body()->Rotation() * Axis::Up;
}
float Forward(const HeldInputCar& car) {
    return Dot(car.Body()->Velocity(), car.Body()->Rotation() * Axis::Forward);
}

float ZeroToSixty() {
    World world;
    world.Ground();
    HeldInputCar& car = world.Car();
    world.Seconds(1);
    car.Held.Throttle = 1;
    for (int step = 1; step < 1000; ++step) {
        world.Steps(1);
        if (Forward(car) >= 60 / 3.6f) return step * GameTime::Step;
    }
    return 99;
}

float TopSpeed(const nlohmann::json& set) {
    World world;
    world.Ground();
    HeldInputCar& car = world.Car({0, .3f, 0}, 0, set);
    world.Seconds(.5f);
    Launch(car, 20);
    car.Held.Throttle = 1;
    world.Seconds(50);
    float top = 0;
    for (int i = 0; i < 250; ++i) {
        world.Steps(1);
        top = std::max(top, Forward(car));
    }
    return top;
}

/// Metres from 90 km/h to rest; fails the straight line on the way.
float BrakingDistance() {
    World world;
    world.Ground();
    HeldInputCar& car = world.Car();
    world.Seconds(.5f);
    Launch(car, 25);
    world.Seconds(.3f);
    const Vec3 start = car.Body()->Position();
    const float heading = Yaw(car.Body()->Rotation() * Axis::Forward);
    car.Held.Brake = 1;
    // Until it stands: held on, the brake would choose reverse.
    for (int step = 0; step < 500 && car.Speed() > .05f; ++step) world.Steps(1);
    const Vec3 end = car.Body()->Position();
    EXPECT_LT(std::abs(end.x - start.x), .5f) << "braking pulled aside";
    EXPECT_LT(std::abs(DeltaAngle(heading, Yaw(car.Body()->Rotation() * Axis::Forward))), 3.f) << "braking turned";
    return end.z - start.z;
}

/// Kerb-to-kerb diameter swept by the outer front wheel at walking pace on full lock.
float TurningCircle() {
    World world;
    world.Ground();
    HeldInputCar& car = world.Car();
    world.Seconds(.5f);
    car.Held.Steer = 1;
    Bounds swept = Bounds::Around(car.Object().TransformPoint(car.GetAxles()->Front.WheelCentre(0)));
    for (int step = 0; step < 1500; ++step) {
        car.Held.Throttle = Forward(car) < 2.5f ? .35f : 0;
        world.Steps(1);
        if (step > 500) swept.Enclose(car.Object().TransformPoint(car.GetAxles()->Front.WheelCentre(0)));
    }
    return std::max(swept.Size().x, swept.Size().z) + .25f;  // plus the tyre's width outside its centre
}

/// The most lateral acceleration held on the widening circle of full assisted lock while the speed creeps up, in g;
/// the front tyres must be the ones that give up.
float SteadyCornering() {
    World world;
    world.Ground();
    HeldInputCar& car = world.Car();
    world.Seconds(.5f);
    Launch(car, 8);
    car.Held.Steer = 1;
    float best = 0, frontSlip = 0, rearSlip = 0;
    for (int step = 0; step < 2500; ++step) {
        const float target = 8 + step * .006f;
        car.Held.Throttle = Clamp01((target - Forward(car)) * .5f + .25f);
        world.Steps(1);
        const float lateral = std::abs(Forward(car) * Dot(car.Body()->AngularVelocity(), Up(car))) / G;
        if (step > 100 && lateral > best) {
            best = lateral;
            const Axles& axles = *car.GetAxles();
            frontSlip = std::abs(axles.Front.Left.LateralSlip) + std::abs(axles.Front.Right.LateralSlip);
            rearSlip = std::abs(axles.Rear.Left.LateralSlip) + std::abs(axles.Rear.Right.LateralSlip);
        }
        EXPECT_GT(Up(car).y, .8f) << "rolled in the circle at step " << step;
        if (Up(car).y <= .8f) break;
    }
    EXPECT_GT(frontSlip, rearSlip) << "the rear gave up first: oversteer";
    return best;
}

/// The lowest the car's up axis came to vertical: full lock at top speed, then a kerb at 50 km/h.
float Upset() {
    float lowest = 1;
    {
        World world;
        world.Ground();
        HeldInputCar& car = world.Car();
        world.Seconds(.5f);
        Launch(car, 30);
        car.Held.Throttle = 1;
        car.Held.Steer = 1;
        for (int step = 0; step < 300; ++step) {
            world.Steps(1);
            lowest = std::min(lowest, Up(car).y);
        }
    }
    World world;
    world.Ground();
    world.Box("Kerb", {0, .075f, 40}, {0.4f, .15f, 30}, {0, 60, 0});
    HeldInputCar& car = world.Car();
    world.Seconds(.5f);
    Launch(car, 50 / 3.6f);
    car.Held.Throttle = .3f;
    for (int step = 0; step < 300; ++step) {
        world.Steps(1);
        lowest = std::min(lowest, Up(car).y);
    }
    EXPECT_GT(Forward(car), 5) << "the kerb stopped the car";
    return lowest;
}

/// cm the car moves in 60 s, held by the handbrake on a 10% slope, facing down it.
float SlopeCreep() {
    World world;
    const float pitch = std::atan(.1f) * RadToDeg;
    world.Box("Slope", {0, -.5f, 0}, {60, 1, 60}, {pitch, 0, 0});
    HeldInputCar& car = world.Car({0, .3f, 0});
    car.Object().SetRotation(FromEuler({pitch, 0, 0}));
    car.Held.Handbrake = 1;
    world.Seconds(4);
    const Vec3 start = car.Body()->Position();
    world.Seconds(60);
    return Distance(start, car.Body()->Position()) * 100;
}

/// Into a wall at top speed: m the car's front got past the wall's face (negative: stopped short of it).
float WallPenetration() {
    World world;
    world.Ground();
    SceneObject& wall = world.Box("Wall", {0, 2, 60}, {30, 4, 2});
    (void)wall;
    HeldInputCar& car = world.Car();
    world.Seconds(.5f);
    Launch(car, 31);
    car.Held.Throttle = 1;
    float furthest = -100;
    for (int step = 0; step < 250; ++step) {
        world.Steps(1);
        furthest = std::max(furthest, car.Object().TransformPoint({0, 1, 2.9f}).z - 59);
    }
    EXPECT_GT(car.CrashCount(), 0) << "no collision call";
    EXPECT_LT(car.Speed(), 3) << "still moving after the wall";
    return furthest;
}

/// Cells of 108 m that a full tank lasts at a steady 50 km/h.
float TankRange() {
    World world;
    world.Ground();
    HeldInputCar& car = world.Car();
    world.Seconds(.5f);
    Launch(car, 50 / 3.6f);
    const auto hold = [&] { car.Held.Throttle = Clamp01((50 / 3.6f - Forward(car)) * .4f + .2f); };
    for (int step = 0; step < 250; ++step) {
        hold();
        world.Steps(1);
    }
    FuelTank& tank = *car.GetDrivetrain()->Tank();
    const float fuel = tank.CurrentFuel();
    const float z = car.Body()->Position().z;
    for (int step = 0; step < 1500; ++step) {
        hold();
        world.Steps(1);
    }
    const float litresPerMetre = (fuel - tank.CurrentFuel()) / (car.Body()->Position().z - z);
    return tank.TankCapacity() / litresPerMetre / 108;
}

TEST(DrivingTable, TheReferenceAmbulanceDrivesWithinEveryBand) {
    struct Row {
        const char* Measure;
        std::function<float()> Run;
        float Low, High;
    };
    const nlohmann::json fastest = {{"Drivetrain", {{"FinalDrive", 5.5}}}};
    const Row rows[] = {
        {"0 to 60 km/h, s", ZeroToSixty, 4, 8},
        {"top speed, m/s", [] { return TopSpeed({}); }, 26, 40},
        {"top speed of the fastest variant, m/s", [&] { return TopSpeed(fastest); }, 33, 45},
        {"braking from 90 km/h, m", BrakingDistance, 30, 45},
        {"turning circle, m", TurningCircle, 11, 15},
        {"steady cornering, g", SteadyCornering, .6f, .85f},
        {"least upright at full lock at top speed and over a kerb, cos", Upset, .75f, 1},
        {"creep braked on a 10% slope for 60 s, cm", SlopeCreep, 0, 2},
        {"front past the wall's face at top speed, m", WallPenetration, -1, .3f},
        {"cells of 108 m on a full tank", TankRange, 150, 300},
    };
    for (const Row& row : rows) {
        const float value = row.Run();
        EXPECT_GE(value, row.Low) << row.Measure;
        EXPECT_LE(value, row.High) << row.Measure;
        std::printf("  %-62s %8.3f  [%g, %g]\n", row.Measure, value, row.Low, row.High);
    }
}

}  // namespace
}  // namespace bly
