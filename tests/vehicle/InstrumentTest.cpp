/*
 * Tests the digit display, the needles and the mirrors by spawning small scenes from JSON, running
 * frames and reading back angles, materials and render counts. Splitting a number into digits is
 * tested alone as a static call; the scene tests go through the fixture, which registers the car
 * components first. A scene test changes a velocity, a visibility or a setting and then runs
 * frames, because the components bring their output up to date in those frames.
 */
#include <memory>

#include "data/LocalPlayer.h"
#include "platform/car/CarComponents.h"
#include "platform/car/Drivetrain.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Image.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Scene.h"
#include "support/GameTest.h"
#include "vehicle/VehicleDashboard.h"
#include "vehicle/VehicleMirror.h"

namespace bly {
namespace {

TEST(NumberDisplayTest, DigitsOnesFirstWithZeroBlankAndLeadingBlanks) {
    using D = std::vector<int>;
    // The list runs from the ones place upwards, and -1 stands for a blank place: 58 over three
    // places gives 8, then 5, then a blank for the hundreds.
    EXPECT_EQ(NumberDisplay::Digits(58, 3), (D{8, 5, -1}));
    EXPECT_EQ(NumberDisplay::Digits(0, 3), (D{-1, -1, -1})) << "zero shows as blank";
    EXPECT_EQ(NumberDisplay::Digits(105, 3), (D{5, 0, 1})) << "an inner zero is drawn";
    // The thousands digit is the one lost, so three objects would read 234.
    EXPECT_EQ(NumberDisplay::Digits(1234, 3), (D{4, 3, 2})) << "digits beyond the objects are dropped";
}

class InstrumentTest : public GameTest {
protected:
    // Scene text names types such as CarDynamics and Drivetrain, so the registration has to come
    // before the first Spawn of a test body.
    InstrumentTest() { RegisterCarComponents(Shared<ComponentRegistry>()); }
};

TEST_F(InstrumentTest, NeedlesFollowTheCarStopAtFullDeflectionAndHideWithTheDashboard) {
    // Gravity is off and there is no ground, so the body keeps whatever velocity the test gives
    // it.
    SceneObject& car = Spawn(R"({"name": "Car", "components": [
        {"type": "Rigidbody", "Mass": 1000, "UseGravity": false}, {"type": "CarDynamics"}, {"type": "Axles"},
        {"type": "Drivetrain"}, {"type": "FuelTank"}, {"type": "HeldInputCar"}],
      "children": [{"name": "Dash", "components": [{"type": "MeshRenderer"}, {"type": "NumberDisplay",
          "Numbers": ["D0:MeshRenderer", "D1:MeshRenderer", "D2:MeshRenderer"]},
          {"type": "VehicleDashboard", "SpeedoNeedle": "Speedo", "TachNeedle": "Tach", "SpeedoMaxRot": 240,
           "TachMaxRot": -200, "SpeedoMax": 120}],
        "children": [{"name": "Speedo", "rotation": [0, 0, 10]}, {"name": "Tach"},
          {"name": "D0", "components": [{"type": "MeshRenderer"}]}, {"name": "D1", "components": [{"type": "MeshRenderer"}]},
          {"name": "D2", "components": [{"type": "MeshRenderer"}]}]}]})");
    auto& display = *car.Find("Dash")->Get<NumberDisplay>();
    // Ten separate materials, one for each digit from 0 to 9, let the test tell by pointer which
    // digit a renderer shows.
    for (int i = 0; i < 10; ++i) display.NumberMaterials.push_back(Material::Make("unlit"));
    display.NumberNone = Material::Make("unlit");
    RunFrames(2);
    auto* body = car.Get<Rigidbody>();
    // Looks the angle up anew at each call, as the needle moves between the checks. The value
    // includes the 10 degrees the needle was placed at.
    auto speedo = [&] { return car.Find("Dash/Speedo")->LocalEulerAngles().z; };

    // The displayed speed is the body's speed in m/s times 3.6 times 1.4. Dividing by both makes
    // 57.6 come out on the dial: 57.6 / 3.6 / 1.4 is about 11.43 m/s.
    body->SetVelocity({0, 0, 57.6f / 3.6f / 1.4f});
    RunFrames(3);
    EXPECT_EQ(display.Number(), 58) << "the displayed 57.6 km/h";
    // 57.6 of 120 is 0.48 of the 240 degree travel, or 115.2 degrees, which puts the needle at
    // 125.2.
    EXPECT_NEAR(speedo(), 10 + 240 * 57.6f / 120, .5) << "from its rest angle";
    EXPECT_EQ(car.Find("Dash/D0")->Get<MeshRenderer>()->Materials[0], display.NumberMaterials[8]);
    EXPECT_EQ(car.Find("Dash/D2")->Get<MeshRenderer>()->Materials[0], display.NumberNone);

    body->SetVelocity({0, 0, 150 / 3.6f / 1.4f});
    RunFrames(3);
    // Unlimited, 150 of 120 would turn the needle by 300 degrees. The travel stops at 240, and the
    // rest angle of 10 makes 250.
    EXPECT_NEAR(speedo(), 250, .5) << "150 km/h stops at full deflection";

    auto& dashboard = *car.Find("Dash")->Get<VehicleDashboard>();
    // Hidden before the body is stopped: a dashboard that still updated would bring the number
    // down to 0 and fail the last check.
    dashboard.ShowNeedles(false);
    body->SetVelocity({0, 0, 0});
    RunFrames(3);
    EXPECT_FALSE(car.Find("Dash/Speedo")->IsActiveSelf());
    EXPECT_EQ(display.Number(), 150) << "a hidden dashboard stops; the digits keep their number";
}

TEST_F(InstrumentTest, MirrorDrawsEveryFewFramesOnlyFacingTheViewerAndSwitchesOffAtLowQuality) {
    Spawn(R"({"name": "Main", "tag": "MainCamera", "components": [{"type": "Camera"}]})");
    // The mirror's up faces back along -z at the viewer, who looks along +z.
    SceneObject& facing = Spawn(R"({"name": "Facing", "position": [0, 0, 5], "rotation": [-90, 0, 0],
        "components": [{"type": "VehicleMirror", "UpdateRate": 3}],
        "children": [{"name": "Cam", "components": [{"type": "Camera", "TargetSize": [32, 16]}]}]})");
    // Same rate as the first mirror but another CameraStartSeed, which moves its turns to other
    // frames.
    SceneObject& beside = Spawn(R"({"name": "Beside", "position": [1, 0, 5], "rotation": [-90, 0, 0],
        "components": [{"type": "VehicleMirror", "UpdateRate": 3, "CameraStartSeed": 2}],
        "children": [{"name": "Cam", "components": [{"type": "Camera", "TargetSize": [32, 16]}]}]})");
    // Turned the other way about x, so its up points along +z, away from the viewer. It is
    // reported visible like the others, which leaves its facing as the reason it never renders.
    SceneObject& behind = Spawn(R"({"name": "Behind", "position": [0, 0, 5], "rotation": [90, 0, 0],
        "components": [{"type": "VehicleMirror"}],
        "children": [{"name": "Cam", "components": [{"type": "Camera", "TargetSize": [32, 16]}]}]})");
    // The test's frames are drawn only on demand; a screenshot draws one as a window would.
    const auto drawnFrames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            Shared<Renderer>().RequestScreenshot([](const Image&) {});
            RunFrames(1);
        }
    };
    RunFrames(1);
    VehicleMirror& mirror = *facing.Get<VehicleMirror>();
    // The callback is called directly, so the test decides when a mirror counts as on screen.
    mirror.OnVisibilityChanged(true);
    behind.Get<VehicleMirror>()->OnVisibilityChanged(true);
    VehicleMirror& other = *beside.Get<VehicleMirror>();
    other.OnVisibilityChanged(true);
    drawnFrames(1);
    const int first = mirror.Renders();
    EXPECT_EQ(first, 1) << "the first picture comes at once, so the glass is never empty";
    EXPECT_EQ(other.Renders(), 1);
    for (int i = 0; i < 9; ++i) {
        // Both counts are read before the frame, so that a rise in each can be told apart from a
        // rise in both at once.
        const int before = mirror.Renders(), otherBefore = other.Renders();
        drawnFrames(1);
        EXPECT_FALSE(mirror.Renders() > before && other.Renders() > otherBefore) << "two seeds take turns";
    }
    // Nine drawn frames at an UpdateRate of 3 make three pictures.
    EXPECT_EQ(mirror.Renders() - first, 3) << "every third frame";
    EXPECT_EQ(other.Renders() - 1, 3);
    EXPECT_EQ(behind.Get<VehicleMirror>()->Renders(), 0) << "a mirror facing away never draws";

    const int shown = mirror.Renders();
    // Seven frames are more than two periods of 3, so a turn falls due while nothing is drawn. The
    // next drawn frame then adds just one picture: missed turns do not add up.
    RunFrames(7);
    EXPECT_EQ(mirror.Renders(), shown) << "no picture while nothing is drawn";
    drawnFrames(1);
    EXPECT_EQ(mirror.Renders(), shown + 1) << "the turn it missed comes with the next drawn frame";

    mirror.OnVisibilityChanged(false);
    const int hidden = mirror.Renders();
    // Six drawn frames would have given a visible mirror two more pictures.
    drawnFrames(6);
    EXPECT_EQ(mirror.Renders(), hidden) << "off screen it waits";

    LocalPlayer::Instance().GameQuality = Quality::eLow;
    mirror.OnVisibilityChanged(true);
    RunFrames(1);
    EXPECT_FALSE(facing.IsActiveSelf()) << "switched off for good";
}

}  // namespace
}  // namespace bly
