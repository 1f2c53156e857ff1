/*
 * Checks the driving rules as plain functions on hand-made numbers, then a whole van driven
 * through the physics. The rule tests need no scene: gear requests, cruise control, saved state
 * and gauge colours go in and come out as values. DrivingTest spawns a ground, a van and a tilt
 * scheme and fills in the vehicle data. Its tests hand these to Initialize, through Start or
 * directly, then press pedals on the scheme and let frames run. Motion, fuel and dirt build up
 * frame by frame, so checks on them follow RunSeconds or RunFrames.
 */
#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "data/RuTools.h"
#include "data/VehicleProperties.h"
#include "platform/car/CarComponents.h"
#include "platform/car/Drivetrain.h"
#include "platform/car/FuelTank.h"
#include "platform/core/Clock.h"
#include "platform/input/Input.h"
#include "platform/render/LensFlare.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Scene.h"
#include "support/GameTest.h"
#include "vehicle/InputSchemes.h"
#include "vehicle/TurnSignals.h"
#include "vehicle/VehicleInputManager.h"
#include "vehicle/VehicleRules.h"

namespace bly {
namespace {

// Index 0 is reverse, 1 neutral and 2 first gear, the order the fixture's gear ratios also follow,
// so second gear is 3.
constexpr GearLayout Box{0, 1, 2, 5};

TEST(VehicleRulesTest, GearRequestsGrindOnlyAcrossDirectionsAtSpeed) {
    struct Case {
        int Current, Request;
        float Speed;
        int Target;
        bool Grind;
    };
    // A request of -1 means none and keeps the gear. Between forward and reverse the speed
    // decides: first to reverse goes through at 0.5 m/s, but at 2 m/s it grinds and stays in 2.
    // Forward gears change freely at 20 m/s, and neutral lets reverse in at 3 m/s without a grind.
    for (const Case& c : {Case{2, -1, 5, 2, false}, Case{2, 0, .5f, 0, false}, Case{2, 0, 2, 2, true},
                          Case{0, 3, 2, 0, true}, Case{3, 4, 20, 4, false}, Case{1, 0, 3, 0, false}}) {
        // Starts false for each case, so a grind in one cannot pass for a grind in the next.
        bool grind = false;
        EXPECT_EQ(VehicleRules::TargetGear(c.Current, c.Request, c.Speed, Box, grind), c.Target) << c.Request;
        EXPECT_EQ(grind, c.Grind) << c.Current << " to " << c.Request;
    }
    // The -1 that comes back is the value TargetGear takes as no request. D asks for first gear
    // from reverse or neutral, so a van already in second is not dropped to first; R while in
    // reverse likewise asks for nothing.
    EXPECT_EQ(VehicleRules::DirectionRequest(3, 1, Box), -1) << "D in second does nothing";
    EXPECT_EQ(VehicleRules::DirectionRequest(0, 1, Box), 2);
    EXPECT_EQ(VehicleRules::DirectionRequest(1, 1, Box), 2);
    EXPECT_EQ(VehicleRules::DirectionRequest(2, -1, Box), 0);
    EXPECT_EQ(VehicleRules::DirectionRequest(0, -1, Box), -1);
}

TEST(VehicleRulesTest, CruiseHoldsEasesOffAndEnds) {
    CruiseControl cruise;
    std::vector<bool> states;
    auto record = [&](bool on) { states.push_back(on); };
    cruise.Toggle(5, record);
    EXPECT_FALSE(cruise.IsOn());
    EXPECT_TRUE(states.empty()) << "no callback at 5 m/s";
    cruise.Toggle(20, record);
    EXPECT_TRUE(cruise.IsOn());
    // The set speed is 20, so a van at 18 is too slow and the step answers with throttle.
    ASSERT_TRUE(cruise.Step(18));
    EXPECT_FLOAT_EQ(cruise.Throttle(), .55f);
    float throttle = 0;
    // One second on the brake takes the set speed from 20 to 16. The two seconds of accelerator
    // further down bring it back to 18, one m/s a second.
    cruise.Frame(.5f, 0, 1, throttle);
    EXPECT_FLOAT_EQ(cruise.SetSpeed(), 16) << "4 m/s a second off while braking";
    EXPECT_FLOAT_EQ(throttle, .55f) << "the cruise throttle replaces the driver's";
    cruise.Frame(0, 1, 2, throttle);
    EXPECT_FLOAT_EQ(cruise.SetSpeed(), 18);
    // From 18 the set speed falls to 14, 10, 6 and 2, so it is the fourth second that passes under
    // the floor and switches the cruise off.
    for (int i = 0; i < 4; ++i) cruise.Frame(.5f, 0, 1, throttle);
    EXPECT_FALSE(cruise.IsOn()) << "below 5 m/s";
    // One call for on and one for off: the refused toggle and the changes of set speed add none.
    ASSERT_EQ(states.size(), 2u);
    EXPECT_FALSE(states.back());

    cruise.Toggle(20, record);
    // Here the van's real speed ends the cruise, not the set speed, which was 20 a moment ago.
    EXPECT_FALSE(cruise.Step(2.5f)) << "slowed below 3 m/s";
    EXPECT_FALSE(cruise.IsOn());
    EXPECT_FALSE(states.back());
}

TEST(VehicleRulesTest, DistanceStateAndGauge) {
    // One road cell of 108 m counts as 1000 travel units, about 9.26 to the metre.
    EXPECT_EQ(VehicleRules::TravelUnits(108), 1000);
    const Json state = VehicleRules::SerializeState({10.125f, 2, 7.5f}, {0, 90, 0});
    // Halves round to the even neighbour: x keeps two decimals, so 10.125 gives 10.12, while z is
    // whole, so 7.5 gives 8 and 6.5 gives 6.
    EXPECT_DOUBLE_EQ(state["pos"][0].get<double>(), 10.12);
    EXPECT_DOUBLE_EQ(state["pos"][2].get<double>(), 8);
    EXPECT_DOUBLE_EQ(VehicleRules::SerializeState({0, 0, 6.5f}, {})["pos"][2].get<double>(), 6);
    // At a height of -101 the van has dropped out of the world, and an empty state is saved
    // instead of a place to fall from again.
    EXPECT_TRUE(VehicleRules::SerializeState({0, -101, 0}, {}).empty());

    Json fallen = Json::parse(R"({"pos": [1, -150, 2], "rot": [0, 10, 0], "trailer": 1})");
    std::optional<Vec3> position, euler;
    // The height of -150 rejects the state as a whole. The call also changes the JSON it was
    // given, taking the trailer out of it.
    EXPECT_FALSE(VehicleRules::DeserializeState(fallen, position, euler));
    EXPECT_FALSE(position || euler) << "not even the rotation";
    EXPECT_FALSE(fallen.contains("trailer"));

    // The borders between the four colours lie somewhere between these samples and are not pinned
    // here.
    EXPECT_EQ(VehicleRules::FuelColour(.6f), RuTools::darkgreen);
    EXPECT_EQ(VehicleRules::FuelColour(.3f), Color::Yellow);
    EXPECT_EQ(VehicleRules::FuelColour(.2f), RuTools::orange);
    EXPECT_EQ(VehicleRules::FuelColour(.1f), Color::Red);
}

/// A van on flat ground, driven by the tilt scheme: on a desktop the arrow keys lean the tilt and press the pedals.
class DrivingTest : public GameTest {
protected:
    // The car's types must be registered before the van is spawned, since its JSON names its
    // components by type.
    DrivingTest() {
        // The game registers the car's components where it wires the services; until then the test does.
        RegisterCarComponents(Shared<ComponentRegistry>());
        // The slab is 1 m thick and centred at -0.5, so its top is at height 0. Along z it runs
        // from -200 to 1200, which leaves room for the kilometre driven in the dirt test.
        Spawn(R"({"name": "Ground", "position": [0, -0.5, 500], "components": [
            {"type": "BoxCollider", "Size": [400, 1, 1400]}]})");
        _car = Spawn(VanJson()).Get<VehicleInputManager>();
        _scheme = &Spawn(R"({"name": "Tilt"})").Add<TiltPlayerInput>();
        _vp.ID = 0;
        _vp.Engine.FuelConsumption = 9.5f;
        _vp.Engine.TorqueCurve = {{1000, 180}, {2500, 250}, {4000, 260}, {5500, 210}};
        // Reverse, neutral, then five forward gears; the position in the list is the index
        // Drivetrain::Gear reports.
        _vp.Gearbox.Gears = {-4, 0, 4.5f, 2.6f, 1.7f, 1.25f, 1};
        _vp.Gearbox.FinalDrive = 6.6f;
        _vp.Gearbox.ShiftTime = .5f;
        _vp.Tank = 60;
        // Less than the tank's 60, so a test can tell the saved level from the capacity.
        _vp.SetFuel(50);
    }
    // Only the rear axle is powered. There are no cameras, lamps or cab here; a test that needs
    // them adds them before Initialize.
    static std::string VanJson() {
        return R"({"name": "Van", "position": [0, 0.3, 0], "components": [
            {"type": "Rigidbody", "Mass": 2800, "AngularDrag": 0.02},
            {"type": "BoxCollider", "Size": [1.95, 1.9, 5.6], "Center": [0, 1.4, 0.1]},
            {"type": "CarDynamics", "CenterOfMass": [0, 0.75, 0.2], "InertiaBox": [1.95, 1.9, 5.6], "DragArea": 2.0},
            {"type": "Axles",
             "Front": {"Position": [0, 0.25, 1.8], "Track": 1.72, "WheelRadius": 0.36, "SuspensionTravel": 0.3,
                       "MaxSteerAngle": 34, "BrakeTorque": 2600},
             "Rear": {"Position": [0, 0.25, -1.5], "Track": 1.72, "WheelRadius": 0.36, "SuspensionTravel": 0.3,
                      "Powered": true, "BrakeTorque": 1600, "HandbrakeTorque": 2400}},
            {"type": "Drivetrain"}, {"type": "FuelTank"}, {"type": "CarSound"}, {"type": "TurnSignals"},
            {"type": "VehicleInputManager"}]})";
    }
    // The van is spawned 0.3 m up, and the second of running lets it drop and settle before
    // anything is measured. The engine idles meanwhile, so fuel readings start a little under the
    // saved level.
    void Start(GearboxType box = GearboxType::eAutomatic) {
        _car->Initialize(_vp, _scheme, 2, box);
        RunSeconds(1);
    }

    // After Start, a test that changes these figures passes them on again with SetProperties.
    VehicleProperties _vp;
    VehicleInputManager* _car = nullptr;
    TiltPlayerInput* _scheme = nullptr;
};

// One continuous drive: away, left, then braking into reverse. Each part starts from the speed and
// place the one before it left, so the order matters.
TEST_F(DrivingTest, ArrowKeysDriveAndSteerGently) {
    Start();
    EXPECT_NEAR(_car->GetFuelLevel(), 50, .1) << "the saved level, less a second of idling";
    EXPECT_FLOAT_EQ(_car->Tank()->TankCapacity(), 60);
    _scheme->OnAccelPress(true);  // the accelerator's key, Up
    RunSeconds(6);
    EXPECT_GT(_car->Velocity(), 6) << "it drives off";
    EXPECT_NEAR(_car->Object().Position().x, 0, 1) << "straight";

    Input& input = Shared<Input>();
    input.InjectKeyDown("Left");
    RunFrames(2);
    // Steer is negative to the left and builds up while the key is held: after two frames it is
    // still short of half, a second later it is past it.
    EXPECT_GT(_car->Input().Steer, -.5f) << "a key press does not snap to full lock";
    RunSeconds(1);
    EXPECT_LT(_car->Input().Steer, -.5f);
    input.InjectKeyUp("Left");
    RunSeconds(1);
    EXPECT_LT(_car->Object().Position().x, -.5f) << "it turned left";

    const float consumed = _car->GetFuelConsumed();
    EXPECT_GT(consumed, 0) << "driving burns fuel";
    EXPECT_LT(_car->Dirt(), 1) << "and gets dirty";
    // Dirt counts cleanliness: 1 is a clean van and the figure falls with the metres driven.
    EXPECT_NEAR(_car->Dirt(), 1 - _car->TravelMetres() * VehicleRules::DirtPerMetre, 1e-4);
    EXPECT_GT(_car->TravelDistance(), 0);

    _scheme->OnAccelPress(false);
    _scheme->OnBrakePress(true);
    float braking = 0;
    // The limit of 6 s ends the loop even if the van never stops, and the check after it then
    // fails. Frames are a thirtieth of a second.
    while (_car->Velocity() > .5f && braking < 6) {
        RunFrames(1);
        braking += 1.f / 30;
    }
    EXPECT_LT(braking, 4) << "the brake key stops it";
    // At rest the held brake selects reverse and backs the van away.
    RunSeconds(3);
    EXPECT_EQ(_car->GetDrivetrain()->Gear(), _car->GetDrivetrain()->FirstReverse());
}

TEST_F(DrivingTest, CruiseControlHoldsTheSpeed) {
    Start();
    _scheme->OnAccelPress(true);
    // Gives up after 600 frames, or 20 s. The cruise refuses to start at 5 m/s, so the van needs
    // real speed first.
    for (int i = 0; i < 600 && _car->Velocity() < 12; ++i) RunFrames(1);
    _scheme->OnAccelPress(false);
    // An empty callback is accepted; the cruise comes on all the same.
    _car->SetCruiseControl({});
    ASSERT_TRUE(_car->IsCruising());
    const float set = _car->CruiseSpeed();
    RunSeconds(8);
    EXPECT_TRUE(_car->IsCruising());
    EXPECT_NEAR(_car->Velocity(), set, 2) << "held without the accelerator";
}

TEST_F(DrivingTest, ManualGearboxTakesGearButtonsAndRefusesReverseAtSpeed) {
    Start(GearboxType::eManual);
    Drivetrain& drive = *_car->GetDrivetrain();
    EXPECT_FALSE(drive.Automatic);
    EXPECT_EQ(_scheme->GearboxMode(), 2);
    _scheme->OnAccelPress(true);
    RunSeconds(3);
    _scheme->OnGearValue(1);  // second gear
    RunSeconds(.2f);
    // The scheme's value 1 is index 3 in the drivetrain. The new gear is already reported after
    // 0.2 s, though ShiftTime is 0.5 s.
    EXPECT_EQ(drive.Gear(), 3);
    RunSeconds(2);
    // Near standstill reverse would be let in, so the refusal below proves something only while
    // the van is moving.
    ASSERT_GT(_car->Velocity(), 1);
    _scheme->OnGearValue(-1);
    RunFrames(1);
    EXPECT_EQ(drive.Gear(), 3) << "reverse at speed is refused";
}

TEST_F(DrivingTest, PlayerVehicleLinkNamesTheVehicleAndItsBeacons) {
    Start();
    ASSERT_TRUE(Current<PlayerVehicleLink>());
    EXPECT_EQ(Current<PlayerVehicleLink>()->PlayerVehicle(), &_car->Object());
    EXPECT_FALSE(Current<PlayerVehicleLink>()->NeedFreeRoad()) << "no beacons";
    _car->PerformDirLeftAction();
    EXPECT_TRUE(_car->Get<TurnSignals>()->Left());
    // The two indicators exclude each other: signalling right puts the left one out.
    _car->PerformDirRightAction();
    EXPECT_FALSE(_car->Get<TurnSignals>()->Left());
    EXPECT_TRUE(_car->Get<TurnSignals>()->Right());
}

TEST_F(DrivingTest, FuelBurnsAtTheCatalogueRateAndDirtGathersOverTheKilometre) {
    Start();
    // Taken after Start, so the fuel burnt while settling stays out of the comparison.
    const float idle = _car->GetFuelConsumed();
    RunSeconds(10);
    const float single = _car->GetFuelConsumed() - idle;
    ASSERT_GT(single, 0) << "idling burns fuel";
    // Doubles the fixture's 9.5 while the van goes on idling, so the engine's work stays the same
    // and only the rate differs.
    _vp.Engine.FuelConsumption = 19;
    _car->SetProperties(_vp);
    const float before = _car->GetFuelConsumed();
    RunSeconds(10);
    EXPECT_NEAR(_car->GetFuelConsumed() - before, 2 * single, .05f * single) << "twice the rate, twice the fuel";

    // A kilometre in hops of 10 m: the hops count as driving.
    _car->SetDirt(1);
    // Makes the van's present place the point from which distance is counted.
    _car->ResetDistancePosition();
    const float start = _car->TravelMetres();
    // A frame follows each hop so that it is counted: 100 hops of 10 m make 1000 m, and
    // cleanliness drops from 1 to 0.9.
    for (int i = 0; i < 100; ++i) {
        _car->Object().SetPosition(_car->Object().Position() + Vec3{0, 0, 10});
        RunFrames(1);
    }
    const float driven = _car->TravelMetres() - start;
    EXPECT_NEAR(driven, 1000, 1);
    EXPECT_NEAR(_car->Dirt(), .9f, 1e-3) << "a tenth of the cleanliness a kilometre";
}

// Start is not used here, because the cameras, cab and headlamps must be in place before
// Initialize chooses the first view. The walk through indices 0, 1, 2, 3 and back to 0 depends on
// that starting point.
TEST_F(DrivingTest, CamerasCycleInTheTemplateOrderWithTheChaseAtIndexTwo) {
    SceneObject& van = _car->Object();
    const char* tags[] = {"FirstPersonCamera", "FirstPersonObjects", "FollowCamera", "TopCamera"};
    for (const char* tag : tags) {
        SceneObject& point = CreateObject(tag, &van);
        point.Tag = tag;
        _car->DrivingCameras.push_back(&point);
    }
    SceneObject& cab = CreateObject("Cab", &van);
    _car->InteriorObjects.push_back(&cab);
    // The flare's single sprite of size 0.2 is what the last checks look for once it has been
    // taken away and given back.
    SceneObject& beam = Spawn(R"({"name": "Beam", "children": [{"name": "Spot", "components": [{"type": "Light",
        "Type": "Spot"}, {"type": "LensFlare", "Light": ".", "Sprites": [{"Position": 0, "Size": 0.2}]}]}]})");
    beam.SetParent(&van);
    _car->Headlamps = {&beam};
    LensFlare& flare = *beam.FindDeep("Spot")->Get<LensFlare>();
    _car->Initialize(_vp, _scheme, 5, GearboxType::eAutomatic);
    EXPECT_EQ(_car->GetActiveCamera(), 0) << "a saved index beyond the points starts at the first";
    EXPECT_TRUE(_car->IsFirstPersonCamera());
    EXPECT_TRUE(cab.IsActiveSelf());
    EXPECT_EQ(_car->ChangeCamera(), 1);
    EXPECT_TRUE(cab.IsActiveSelf()) << "the bonnet view keeps the cab";
    EXPECT_FALSE(_car->IsFirstPersonCamera());
    EXPECT_EQ(_car->ChangeCamera(), 2);
    EXPECT_EQ(_car->DrivingCameras[2]->Tag, "FollowCamera");
    EXPECT_FALSE(cab.IsActiveSelf());
    EXPECT_EQ(_car->ChangeCamera(), 3);
    EXPECT_TRUE(flare.Sprites.empty()) << "the top view takes the flare off the lit headlamps";
    EXPECT_EQ(_car->ChangeCamera(), 0) << "round again";
    ASSERT_EQ(flare.Sprites.size(), 1u) << "and the next view gives it back";
    EXPECT_FLOAT_EQ(flare.Sprites[0].Size, .2f);
}

}  // namespace
}  // namespace bly
