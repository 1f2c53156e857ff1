/*
 * Takes every ambulance in the game data's catalogue, builds it from its template and drives it
 * through simulated input, on flat ground and from a stop on a steep slope. The fixture registers
 * the car components, lays the ground and creates the input scheme and the catalogue; Make then
 * turns one catalogue entry into a van at the origin. Each test clears a van away before making
 * the next, since they all start from the same spot. With the environment variable BLY_SHOTS set
 * to a folder, the first test also writes pictures there, and each picture costs simulated time.
 */
#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "data/GameDataProperties.h"
#include "data/VehicleProperties.h"
#include "platform/car/Axles.h"
#include "platform/car/CarComponents.h"
#include "platform/car/Drivetrain.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Image.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Template.h"
#include "support/GameTest.h"
#include "vehicle/AmbulanceVehicle.h"
#include "vehicle/DoorHinge.h"
#include "vehicle/InputSchemes.h"
#include "vehicle/Rain.h"
#include "vehicle/VehicleDashboard.h"
#include "vehicle/VehicleInputManager.h"

namespace bly {
namespace {

/// The six ambulances from their templates, on flat ground, with their catalogue entries, driven by the arrow keys.
class AmbulanceTemplateTest : public GameTest {
protected:
    // Ten slabs cover x -100 to 100 and z -100 to 400 with their tops at y 0. A van starts at the
    // origin facing +z, so it has 400 m ahead of it.
    AmbulanceTemplateTest() {
        // Comes first, so that the car component types are registered by the time Make
        // instantiates a van template.
        RegisterCarComponents(Shared<ComponentRegistry>());
        // Slabs of 100 m: the ray test against one vast box is too rough to find it.
        for (int x = -1; x < 1; ++x)
            for (int z = -1; z < 4; ++z)
                Spawn(fmt::format(R"({{"name": "Ground", "position": [{}, -0.5, {}], "components": [
                    {{"type": "BoxCollider", "Size": [100, 1, 100]}}],
                    "children": [{{"name": "Paving", "scale": [100, 1, 100], "components": [
                    {{"type": "MeshRenderer", "Mesh": "Cube", "Materials": ["paints/base_grey"]}}]}}]}})",
                                  x * 100 + 50, z * 100 + 50));
        Spawn(R"({"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "Type": "Directional"}]})");
        _scheme = &Spawn(R"({"name": "Tilt"})").Add<TiltPlayerInput>();
        _data = &Spawn(R"({"name": "_GameData_"})").Add<GameDataProperties>();
    }
    // The van is dropped from 5 cm and needs a moment to settle before its height means anything.
    // The caller has to destroy or deactivate it.
    AmbulanceVehicle& Make(VehicleProperties& vp) {
        SceneObject& car = Instantiate(LoadAsset<Template>(vp.Prefab)->Root(), Vec3{0, .05f, 0}, Quat{1, 0, 0, 0});
        auto* ambulance = car.Get<AmbulanceVehicle>();
        EXPECT_NE(ambulance, nullptr) << vp.Prefab;
        // The full tank is written into the catalogue entry itself, ahead of Initialize, which is
        // given the same entry.
        vp.SetFuel(vp.Tank);
        ambulance->Initialize(vp, _scheme, 2, GearboxType::eAutomatic);
        return *ambulance;
    }
    // Without BLY_SHOTS this returns before spawning or stepping anything. With it, the scene
    // moves on by one frame before the camera is told to render, so whatever is pictured should be
    // standing still.
    void Shoot(const std::string& file, const Vec3& from, const Vec3& at) {
        const char* folder = std::getenv("BLY_SHOTS");
        if (!folder) return;
        SceneObject& eye = Spawn(R"({"name": "Eye", "components": [{"type": "Camera", "TargetSize": [640, 360],
            "OnDemand": true, "Near": 0.05, "FieldOfView": 55}]})");
        auto& camera = *eye.Get<Camera>();
        eye.SetPosition(from);
        eye.LookAt(at);
        RunFrames(1);
        camera.Render();
        camera.Target()->ReadPixels().SavePng((std::filesystem::path(folder) / file).string());
        Destroy(&eye);
    }

    /// From the cab in the rain with the wipers going, then at night with the headlamps on, from the cab and ahead.
    void ShootWeather(AmbulanceVehicle& car, const std::string& name) {
        // Without this check the rain and the wiping, 4.6 seconds in all, would be simulated even
        // when Shoot saves nothing.
        if (!std::getenv("BLY_SHOTS")) return;
        SceneObject& root = car.Object();
        SceneObject& seat = *car.DrivingCameras[0];
        const auto cab = [&](const std::string& file) {
            Shoot(file, seat.Position(), seat.Position() + root.Forward() * 10.f + Vec3{0, -1.2f, 0});
        };
        car.StartRain(true);
        RunSeconds(4);
        cab(name + "_cab_rain.png");
        car.OnWipers();
        RunSeconds(.6f);
        cab(name + "_cab_wiping.png");
        car.OnWipers();
        car.OnWipers();
        car.StartRain(false);
        SceneObject& night = Spawn(R"({"name": "Night", "components": [{"type": "RenderSettings",
            "Ambient": "#141A2A", "AmbientGround": "#0A0A0E", "SkyTop": "#03060F", "SkyHorizon": "#101A30",
            "FogColor": "#101A30", "Stars": 1}]})");
        SceneObject& sun = *FindObject("Sun");
        sun.SetActive(false);
        car.ChangeHeadlights();
        RunFrames(2);
        cab(name + "_cab_night.png");
        // Ahead of the van through a camera that draws every frame, as the game's does: the lamps' flares show.
        const Vec3 p = root.Position();
        SceneObject& eye = Spawn(R"({"name": "Ahead", "tag": "MainCamera", "components": [{"type": "Camera",
            "FieldOfView": 55, "Near": 0.1}]})");
        // In the van's own axes: 14 m ahead, 2.5 m to the left and 1.4 m up, whichever way the van
        // faces.
        eye.SetPosition(p + root.TransformDirection({-2.5f, 1.4f, 14}));
        eye.LookAt(p + Vec3{0, 1, 0});
        const auto screen = [&](const std::string& file) {
            for (int frame = 0; frame < 8; ++frame) {
                // A screenshot is requested for each of 8 frames and only the last is saved. frame
                // is captured by value to keep its number; file is captured by reference, so the
                // callback has to run before screen returns.
                Shared<Renderer>().RequestScreenshot([&, frame](const Image& image) {
                    if (frame == 7) image.SavePng((std::filesystem::path(std::getenv("BLY_SHOTS")) / file).string());
                });
                RunFrames(1);
            }
        };
        screen(name + "_night_front.png");
        car.ChangeBeam();
        screen(name + "_night_high.png");
        Destroy(&eye);
        // From here the night is undone in reverse order, headlamps, sun, then render settings, so
        // the caller gets its daylight scene back.
        car.ChangeHeadlights();
        sun.SetActive(true);
        Destroy(&night);
        RunFrames(2);
    }

    // As a member it exists before the constructor body runs, and so before GameDataProperties is
    // added there.
    const Log::Capture _noPatients;  // this test's game data has the catalogue alone
    GameDataProperties* _data = nullptr;
    TiltPlayerInput* _scheme = nullptr;
};

TEST_F(AmbulanceTemplateTest, EverySilhouetteDrivesOnItsOwnTuningWithEveryItemOfItsCatalogue) {
    ASSERT_EQ(_data->Vehicles().size(), 6u);
    float lightest = 1e9f, heaviest = 0;
    for (VehicleProperties& vp : _data->Vehicles()) {
        SCOPED_TRACE(vp.Prefab);
        AmbulanceVehicle& car = Make(vp);
        SceneObject& root = car.Object();
        EXPECT_EQ(car.VehicleID(), vp.ID) << "the catalogue id the state line shows";
        EXPECT_EQ(car.GetMaxCameras(), 4);
        EXPECT_EQ(car.DrivingCameras[2]->Tag, "FollowCamera") << "the chase camera at index 2";
        EXPECT_EQ(car.DoorHinges.size(), 2u);
        EXPECT_EQ(car.AccessoryRoot->GetAllInChildren<VehicleAccessory>(true).size(), vp.AccessoryItems.size())
            << "an object for every accessory";
        // The loops take references because SetWheels and SetPaint get the entry's address; a copy
        // would be gone after the iteration. The last wheels and paint stay on for the drive.
        for (const WheelProperties& wheel : vp.WheelItems) {
            car.SetWheels(&wheel);
            EXPECT_NE(car.GetAxles()->Front.Left.Model->GetInChildren<MeshRenderer>()->Geometry, nullptr) << wheel.Name;
        }
        for (const PaintProperties& paint : vp.PaintItems) {
            car.SetPaint(&paint);
            ASSERT_FALSE(car.PaintDirtTargets.empty());
            EXPECT_EQ(car.PaintDirtTargets[0]->Materials[0]->Name, paint.Material);
        }
        for (const LifeSupportProperties& item : vp.LifeSupportItems) {
            EXPECT_NE(root.FindDeep(item.ObjectName), nullptr) << item.ObjectName;
        }
        const float mass = car.Body()->Mass();
        lightest = std::min(lightest, mass);
        heaviest = std::max(heaviest, mass);

        RunSeconds(1);
        EXPECT_NEAR(root.Position().y, 0, .15) << "stands on its wheels";
        Shared<Input>().InjectKeyDown("Up");
        _scheme->OnAccelPress(true);
        RunSeconds(6);
        EXPECT_GT(car.Velocity(), 6) << "drives off under the keyboard";
        EXPECT_NEAR(root.Position().x, 0, 1.5) << "straight";
        // In the cab, the digital readout in the speedometer shows the speed the needle and the HUD show.
        while (!car.IsFirstPersonCamera()) car.ChangeCamera();
        RunFrames(2);
        const SceneObject* hood = root.FindDeep("InstrumentHood");
        const NumberDisplay* readout = hood ? hood->Get<NumberDisplay>() : nullptr;
        ASSERT_NE(readout, nullptr);
        ASSERT_EQ(readout->Numbers.size(), 3u);
        // The readout holds a whole number, so it may differ from the drivetrain's speed by up to
        // 1.
        EXPECT_NEAR(readout->Number(), root.GetInChildren<Drivetrain>()->FakeVeloKmh(), 1);
        EXPECT_GT(readout->Number(), 20);
        // Numbers runs from the ones upwards: at 47 the material of Numbers[0] is
        // dashboard/digit_7 and Numbers[2] is blank.
        EXPECT_EQ(readout->Numbers[0]->Materials[0]->Name, fmt::format("dashboard/digit_{}", readout->Number() % 10));
        EXPECT_EQ(readout->Numbers[2]->Materials[0]->Name, "dashboard/digit_none") << "no leading zero";
        _scheme->OnAccelPress(false);
        Shared<Input>().InjectKeyUp("Up");
        // Stopped for the pictures: a van still rolling would move away from the eye during the frame.
        _scheme->OnBrakePress(true);
        // At most 5 seconds of braking, cut short once the van is as good as still.
        for (int frame = 0; frame < 150 && car.Velocity() > .05f; ++frame) RunFrames(1);
        _scheme->OnBrakePress(false);
        EXPECT_LT(car.Velocity(), .05f) << "the brake stops it";

        // Keeps what follows the first slash. Without a slash find gives npos, npos + 1 wraps to 0
        // and the whole name is kept.
        const std::string name = vp.Prefab.substr(vp.Prefab.find('/') + 1);
        const Vec3 p = root.Position();
        Shoot(name + "_outside.png", p + root.TransformDirection({5.5f, 2.2f, 6.5f}), p + Vec3{0, 1, 0});
        // From the driver's seat, as the first-person camera shows the cab.
        while (!car.IsFirstPersonCamera()) car.ChangeCamera();
        if (SceneObject* seat = car.DrivingCameras[0].Get()) {
            Shoot(name + "_cab.png", seat->Position(), seat->Position() + root.Forward() * 10.f + Vec3{0, -1.5f, 0});
            // Turned to the driver's door: its inside and its window.
            const Vec3 middle = seat->Position() + root.Right() * .6f;
            Shoot(name + "_cab_door.png", middle, middle + root.Forward() * 2.f - root.Right() * 10.f + Vec3{0, 2, 0});
        }
        Shoot(name + "_back.png", p + root.TransformDirection({1.2f, 1.8f, -7}),
              p + root.TransformDirection({0, 1.2f, 0}));
        if (name == "arctic") ShootWeather(car, name);
        while (car.GetActiveCamera() != 2) car.ChangeCamera();
        car.OpenDoors();
        car.ShowPatient(true);
        RunFrames(2);
        EXPECT_NEAR(car.DoorHinges[0]->Angle(), AmbulanceVehicle::OpenAngle, 3) << "open for the picture";
        // Open, each door stands out behind the van, beside its opening: its middle lies behind the hinge and no
        // nearer the middle of the van than the hinge.
        for (const Ref<DoorHinge>& hinge : car.DoorHinges) {
            const SceneObject& door = hinge->Object();
            // The door's origin is its hinge. Both points are brought into the van's own axes, so
            // the comparison holds wherever and however the van came to rest.
            const Vec3 middle = root.InverseTransformPoint(
                door.TransformPoint(door.Get<MeshRenderer>()->Geometry->LocalBounds().Centre()));
            const Vec3 at = root.InverseTransformPoint(door.Position());
            EXPECT_LT(middle.z, at.z - .3f) << door.Name << " swung out behind";
            // The absolute values serve the left and the right door alike: with the hinge at x .8
            // or -.8, the middle has to be at least .75 from the centre line.
            EXPECT_GE(std::abs(middle.x), std::abs(at.x) - .05f) << door.Name << " clear of the opening";
        }
        Shoot(name + "_rear.png", p + root.TransformDirection({0.3f, 1.9f, -4.6f}),
              p + root.TransformDirection({0, 1.2f, 0}));
        Shoot(name + "_rear_side.png", p + root.TransformDirection({-3.8f, 2.2f, -6.5f}),
              p + root.TransformDirection({0, 1.1f, -1.5f}));
        // The next van is made in the same place, so this one gets two frames to go.
        Destroy(&root);
        RunFrames(2);
    }
    EXPECT_GT(heaviest, lightest * 1.4f) << "different silhouettes weigh differently";
}

TEST_F(AmbulanceTemplateTest, EveryVanStoppedOnTheSteepestGradeGoesOnUphill) {
    // The overpass's slip roads climb 17 in 100 at their middle, the steepest of the town's lanes; the slope lies
    // beside the flat ground.
    const float grade = .17f, pitch = std::atan(grade) * RadToDeg;
    // The box is 1 thick and centred on y 0, so its top lies at y = .17 * z + .507. It spans x 585
    // to 615, well away from the flat ground, which ends at x 100.
    Spawn(fmt::format(R"({{"name": "Slope", "position": [600, 0, 0], "rotation": [{}, 0, 0],
                           "components": [{{"type": "BoxCollider", "Size": [30, 1, 200]}}]}})",
                      -pitch));
    for (VehicleProperties& vp : _data->Vehicles()) {
        SCOPED_TRACE(vp.Prefab);
        AmbulanceVehicle& car = Make(vp);
        SceneObject& root = car.Object();
        const Drivetrain& drive = *root.GetInChildren<Drivetrain>();
        // At z -60 the surface is at -10.2 + .507 = -9.69, and the van is set 5 cm above it, nose
        // up the slope.
        root.SetPose({600, grade * -60 + .5f / std::cos(pitch * DegToRad) + .05f, -60}, FromEuler({-pitch, 0, 0}));
        // Up the hill, a stop on the brake, and on again.
        _scheme->OnAccelPress(true);
        RunSeconds(3);
        _scheme->OnAccelPress(false);
        _scheme->OnBrakePress(true);
        for (int frame = 0; frame < 150 && drive.Speed() > .05f; ++frame) RunFrames(1);
        _scheme->OnBrakePress(false);
        EXPECT_LT(drive.Speed(), .05f) << "stopped";
        const float stopped = root.Position().z;
        float lowest = stopped;
        // No frame runs between letting go of the brake and pressing the accelerator, so the test
        // itself gives the van no time to roll freely.
        _scheme->OnAccelPress(true);
        for (int frame = 0; frame < 30 * 6; ++frame) {
            RunFrames(1);
            lowest = std::min(lowest, root.Position().z);
        }
        _scheme->OnAccelPress(false);
        EXPECT_GT(lowest, stopped - 1) << "rolled back down the hill";
        EXPECT_GT(root.Position().z, stopped + 5) << "climbed";
        EXPECT_GT(drive.ForwardSpeed(), 2) << "on its way up";
        root.SetActive(false);
    }
}

}  // namespace
}  // namespace bly
