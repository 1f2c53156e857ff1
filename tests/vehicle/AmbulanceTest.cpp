/*
 * Drives an ambulance spawned from JSON through its three jobs: loading a patient, reporting
 * driving figures to AchievementManager, and moving its rear doors. The fixture builds the ground,
 * the van and a tilt scheme, initialises the van with its properties and lets it settle, so a test
 * starts from a standing vehicle. The tests then act by calling the vehicle, pressing the scheme's
 * pedal, or writing velocity, position and fuel directly; they run frames and read back component
 * state or the serialised achievements. AchievementManager and LocalPlayer are reached through
 * shared instances, so the account totals are set just before the figures that include them are
 * checked.
 */
#include <nlohmann/json.hpp>

#include "data/AchievementManager.h"
#include "data/LocalPlayer.h"
#include "data/VehicleProperties.h"
#include "platform/car/CarComponents.h"
#include "platform/car/Drivetrain.h"
#include "platform/car/FuelTank.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Scene.h"
#include "support/GameTest.h"
#include "vehicle/AmbulanceVehicle.h"
#include "vehicle/DoorHinge.h"
#include "vehicle/InputSchemes.h"
#include "vehicle/VehicleHost.h"

namespace bly {
namespace {

/// The three things a loading needs of a site, counted.
class FakeSite : public Tracked, public AccidentSite {
public:
    void HidePatient() override { ++Hidden; }
    MeshRenderer* PatientRenderer() const override { return Clothes; }
    void EnableTrigger(bool enabled) override { Trigger = enabled; }

    // A count rather than a flag, so that a figure hidden twice in one loading would show up.
    int Hidden = 0;
    // Starts enabled, so finding it false after a loading proves that the vehicle switched it off.
    bool Trigger = true;
    MeshRenderer* Clothes = nullptr;
};

class AmbulanceTest : public GameTest {
protected:
    AmbulanceTest() {
        // The car component types are registered before the van is spawned, because its JSON
        // refers to them by name.
        RegisterCarComponents(Shared<ComponentRegistry>());
        Spawn(R"({"name": "Ground", "position": [0, -0.5, 0], "components": [
            {"type": "BoxCollider", "Size": [400, 1, 400]}]})");
        // Patient, Light and Camera start inactive, so a test that later finds them active knows
        // the loading did it. The AmbulanceVehicle entry refers to its children by name, and the
        // order in DoorHinges fixes the indices that Door takes: 0 is DoorR, 1 is DoorL.
        SceneObject& car = Spawn(R"({"name": "Van", "position": [0, 0.3, 0], "components": [
            {"type": "Rigidbody", "Mass": 2800},
            {"type": "BoxCollider", "Size": [1.95, 1.9, 5.6], "Center": [0, 1.4, 0.1]},
            {"type": "CarDynamics", "CenterOfMass": [0, 0.75, 0.2], "InertiaBox": [1.95, 1.9, 5.6]},
            {"type": "Axles",
             "Front": {"Position": [0, 0.25, 1.8], "Track": 1.72, "WheelRadius": 0.36, "SuspensionTravel": 0.3,
                       "MaxSteerAngle": 34},
             "Rear": {"Position": [0, 0.25, -1.5], "Track": 1.72, "WheelRadius": 0.36, "SuspensionTravel": 0.3,
                      "Powered": true, "HandbrakeTorque": 2400}},
            {"type": "Drivetrain"}, {"type": "FuelTank"},
            {"type": "AmbulanceVehicle", "DoorHinges": ["DoorR:DoorHinge", "DoorL:DoorHinge"], "Patient": "Patient",
             "InteriorLight": "Light", "AccidentCamera": "Camera"}],
          "children": [
            {"name": "DoorR", "position": [-0.9, 1.5, -2.8], "components": [{"type": "DoorHinge"}]},
            {"name": "DoorL", "position": [0.9, 1.5, -2.8], "components": [{"type": "DoorHinge"}]},
            {"name": "Patient", "active": false, "components": [{"type": "SkinnedMeshRenderer"}]},
            {"name": "Light", "active": false}, {"name": "Camera", "active": false}]})");
        _car = car.Get<AmbulanceVehicle>();
        _scheme = &Spawn(R"({"name": "Tilt"})").Add<TiltPlayerInput>();
        // The index is the gear number used by the gearbox: 0 is reverse with its negative ratio,
        // 1 is neutral with ratio 0, and first gear is at 2.
        _vp.Gearbox.Gears = {-4, 0, 4.5f, 2.6f, 1.7f, 1.25f, 1};
        _vp.Gearbox.FinalDrive = 6.6f;
        _vp.Engine.TorqueCurve = {{1000, 180}, {2500, 250}, {4000, 260}, {5500, 210}};
        _vp.Engine.FuelConsumption = 9.5f;
        _vp.Tank = 60;
        _vp.SetFuel(50);
        _car->Initialize(_vp, _scheme, 0, GearboxType::eAutomatic);
        // Half a second for the van to drop onto its suspension before a test measures anything.
        RunSeconds(.5f);
    }
    // Gives a null Json when the key has not been reported, which lets the tests tell "nothing
    // reported" from a reported zero.
    static Json Reported(const char* key) {
        const Json all = AchievementManager::Instance().Serialize();
        return all.contains(key) ? all[key] : Json();
    }
    /// One physics step at a displayed speed.
    void StepAt(float kmh) {
        // The displayed speed is 1.4 times the physical one, so it is divided out here: 80 km/h
        // shown is 80 / 3.6 / 1.4, about 15.9 m/s on the body.
        _car->Body()->SetVelocity(_car->Object().Forward() * (kmh / 3.6f / 1.4f));
        RunFrames(1);
    }
    DoorHinge& Door(int i) { return *_car->DoorHinges[static_cast<size_t>(i)]; }

    VehicleProperties _vp;
    AmbulanceVehicle* _car = nullptr;
    TiltPlayerInput* _scheme = nullptr;
};

TEST_F(AmbulanceTest, LoadingHidesTheSiteFigureSwingsTheDoorsAndHoldsTheVanForTwoSeconds) {
    FakeSite site;
    MeshRenderer& clothes = Spawn(R"({"name": "Lying", "components": [{"type": "MeshRenderer"}]})").Add<MeshRenderer>();
    // A material of its own, so that the comparison further down shows the clothes were taken from
    // this renderer.
    clothes.Materials = {Material::Make("lit")};
    site.Clothes = &clothes;
    AccidentSite* heard = nullptr;
    int calls = 0;
    _car->LoadPatient(Ref<AccidentSite>(&site, site.Life()), [&](AccidentSite* s) {
        heard = s;
        ++calls;
    });
    // The pedal stays pressed for the rest of the test. The same press therefore proves that the
    // van is held now and that it pulls away once the loading is over.
    _scheme->OnAccelPress(true);
    RunSeconds(.5f);
    EXPECT_LT(_car->Velocity(), .3f) << "held by the handbrake from the press of the patient button";

    _car->StartPatientLoading();
    EXPECT_EQ(site.Hidden, 1);
    EXPECT_TRUE(_car->IsPatient());
    EXPECT_TRUE(_car->InteriorLight->IsActiveSelf());
    EXPECT_TRUE(_car->AccidentCamera->IsActiveSelf());
    EXPECT_EQ(_car->Patient->Get<SkinnedMeshRenderer>()->Materials, clothes.Materials) << "in the site's clothes";
    // No frame has run since StartPatientLoading, so the doors are put at their open angle at
    // once, and only the way back is left to the spring.
    EXPECT_NEAR(Door(0).Angle(), AmbulanceVehicle::OpenAngle, .01);
    EXPECT_NEAR(Door(1).Angle(), -AmbulanceVehicle::OpenAngle, .01);
    EXPECT_FLOAT_EQ(Door(0).Spring, AmbulanceVehicle::SwingSpring);

    // 1.9 s and then 0.2 s more bracket the two seconds: the callback must be silent before them
    // and have run once after them.
    RunSeconds(1.9f);
    EXPECT_EQ(calls, 0);
    EXPECT_LT(_car->Velocity(), .3f) << "throttle does not move it while loading";
    EXPECT_LT(std::abs(Door(0).Angle()), 60) << "swinging shut";
    RunSeconds(.2f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(heard, &site);
    EXPECT_FALSE(site.Trigger);
    EXPECT_FLOAT_EQ(Door(0).Spring, AmbulanceVehicle::ClosedSpring);
    RunSeconds(1);
    EXPECT_NEAR(Door(0).Angle(), 0, 2) << "shut";
    EXPECT_GT(_car->Velocity(), .5f) << "free to drive again";
    EXPECT_TRUE(_car->IsPatient()) << "on board until delivered";

    // Finishing puts out the light and the camera but leaves the patient aboard; that takes the
    // separate ShowPatient(false).
    _car->FinishPatientLoading();
    EXPECT_FALSE(_car->InteriorLight->IsActiveSelf());
    EXPECT_FALSE(_car->AccidentCamera->IsActiveSelf());
    _car->ShowPatient(false);
    EXPECT_FALSE(_car->IsPatient());
}

TEST_F(AmbulanceTest, ReportsSpeedCrashesDistanceAndFuel) {
    EXPECT_TRUE(Reported("speed").is_number()) << "every step";
    EXPECT_TRUE(Reported("crash").is_null()) << "never from the spawn's standstill";
    StepAt(80);
    EXPECT_EQ(Reported("speed"), 80);
    // From 80 to 33 loses 47 km/h, just under the limit. The step back up to 80 is a gain, and the
    // drop to 25 then loses 55.
    StepAt(33);
    EXPECT_TRUE(Reported("crash").is_null()) << "less than 50 km/h lost is no crash";
    StepAt(80);
    StepAt(25);
    // A frame takes one or two steps, so the speeds read are within a little of those set.
    ASSERT_TRUE(Reported("crash").is_number());
    EXPECT_NEAR(Reported("crash").get<int>(), 55, 2);
    EXPECT_FLOAT_EQ(Door(0).Spring, AmbulanceVehicle::LooseSpring) << "the doors hang loose";

    LocalPlayer::Instance().TotalMileage = 41500;
    // Moves the van by position and then steps at zero speed, so the distance comes from the jump
    // and not from driving. The first such stop loses only 25 km/h, too little for another crash.
    auto travel = [&](float metres) {
        _car->Object().SetPosition(_car->Object().Position() + Vec3{0, 0, metres});
        StepAt(0);
    };
    // By the ratio noted below, 2,500 units for 270 m, this is 500 units. The next hop of 54.5 m
    // brings the sum just past 1,000, which is reported as one more kilometre.
    travel(54);
    EXPECT_TRUE(Reported("distance").is_null());
    travel(54.5f);
    EXPECT_EQ(Reported("distance"), 42) << "1 km of this drive and 41 of the account";
    travel(108);
    EXPECT_EQ(Reported("distance"), 43);
    travel(270);  // 2,500 units at once: 500 carry over
    EXPECT_EQ(Reported("distance"), 45);
    travel(54);
    EXPECT_EQ(Reported("distance"), 46) << "the 500 kept plus 500";

    LocalPlayer::Instance().TotalFuelConsumed = 3;
    _car->Tank()->FuelConsumed = .05f;
    StepAt(0);
    EXPECT_TRUE(Reported("fuel").is_null()) << "not yet a tenth of a litre";
    // Replaces the 0.05, it does not add to it: 3 litres of the account are 30 tenths and 0.2
    // litres are 2 more, giving 32.
    _car->Tank()->FuelConsumed = .2f;
    StepAt(0);
    EXPECT_EQ(Reported("fuel"), 32) << "tenths of a litre, the account's included";
}

TEST_F(AmbulanceTest, DoorsOpenForTheGarageAndSwingShutUnderTheWeakSpring) {
    _car->OpenDoors();
    RunSeconds(1);
    // The weak spring lets a door sway a little as the van settles on its springs.
    EXPECT_NEAR(Door(0).Angle(), AmbulanceVehicle::OpenAngle, 8) << "held open";
    EXPECT_NEAR(Door(1).Angle(), -AmbulanceVehicle::OpenAngle, 8);
    // Rotations to opposite sides have y parts of opposite sign, so their product is negative.
    EXPECT_LT(_car->DoorHinges[1]->Object().LocalRotation().y * _car->DoorHinges[0]->Object().LocalRotation().y, 0)
        << "to opposite sides";
    _car->CloseDoors();
    RunSeconds(2);
    // Six seconds in all, checked twice: after two the doors are on their way, after four more
    // they are nearly shut. The tolerance of 4 degrees allows for the sway of the weak spring.
    EXPECT_LT(std::abs(Door(0).Angle()), 40) << "swinging shut";
    RunSeconds(4);
    EXPECT_NEAR(Door(0).Angle(), 0, 4);
    EXPECT_NEAR(Door(1).Angle(), 0, 4);
    // Changes the stiffness alone; the closing target of 0 degrees set by CloseDoors must survive
    // it.
    _car->SetDoorSpring(AmbulanceVehicle::ClosedSpring);
    EXPECT_FLOAT_EQ(Door(1).Target, 0) << "the target is kept";
}

}  // namespace
}  // namespace bly
