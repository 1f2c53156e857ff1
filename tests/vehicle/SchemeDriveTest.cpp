// Every control scheme drives the ambulance: fingers on the HUD's own widgets, the tilt or a game pad move a real
// van on flat ground forward, round to the left and to a stop.

#include <fmt/format.h>

#include <functional>

#include "data/GameDataProperties.h"
#include "data/LocalPlayer.h"
#include "data/VehicleProperties.h"
#include "platform/car/CarComponents.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Template.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/UIWidget.h"
#include "support/GameTest.h"
#include "vehicle/AmbulanceVehicle.h"
#include "vehicle/InputSchemes.h"

namespace bly {
namespace {

// Two ids let one finger stay on the pedal while the other steers. Accelerator and brake share a
// finger, so one has to be let go before the other is pressed.
constexpr int Accel = 1, Steer = 2;  // finger ids

/// What a player does with a scheme: hold the accelerator, steer left, let go of both, brake.
struct Hands {
    // Each takes true to begin and false to let go. Some of them run frames of their own and
    // others only inject a value, so the caller still has to run frames for the van to respond.
    std::function<void(bool)> Accelerate, SteerLeft, Brake;
};

class SchemeDriveTest : public GameTest {
protected:
    SchemeDriveTest() {
        RegisterCarComponents(Shared<ComponentRegistry>());
        LocalPlayer::Instance().SSensitivity = 1;
        // Tile centres fall at -150, -50, 50 and 150 both ways, so sixteen tiles cover -200 to
        // 200. A box 1 high centred at -0.5 has its top at y = 0.
        for (int x = -2; x < 2; ++x)
            for (int z = -2; z < 2; ++z)
                Spawn(fmt::format(R"({{"name": "Ground", "position": [{}, -0.5, {}], "components": [
                    {{"type": "BoxCollider", "Size": [100, 1, 100]}}]}})",
                                  x * 100 + 50, z * 100 + 50));
        _data = &Spawn(R"({"name": "_GameData_"})").Add<GameDataProperties>();
    }

    /// The scheme's HUD panel, or a bare pad scheme for `nullptr`.
    PlayerInput& Scheme(const char* name) {
        // A pad has no widgets to touch, so it needs neither a UIRoot nor a panel.
        if (!name) return Spawn(R"({"name": "Pad"})").Add<GamepadPlayerInput>();
        SceneObject& hud = Spawn(fmt::format(R"({{"name": "Hud", "components": [{{"type": "UIRoot"}}], "children": [
            {{"include": "controls/{}"}}]}})",
                                             name));
        // Gives the new widgets one frame under their UIRoot before fingers are aimed at them.
        RunFrames(1);
        PlayerInput* scheme = hud.GetInChildren<PlayerInput>();
        EXPECT_NE(scheme, nullptr) << name;
        return *scheme;
    }
    AmbulanceVehicle& Van(PlayerInput& scheme) {
        VehicleProperties& vp = _data->Vehicles()[0];
        // Starts slightly above the ground, at 0.05, and the second of running at the end lets the
        // van settle before it is driven.
        SceneObject& root = Instantiate(LoadAsset<Template>(vp.Prefab)->Root(), Vec3{0, .05f, 0}, Quat{1, 0, 0, 0});
        auto& car = *root.Get<AmbulanceVehicle>();
        // The vans of all the schemes use the same vehicle record, so the tank is filled again for
        // each.
        vp.SetFuel(vp.Tank);
        car.Initialize(vp, &scheme, 2, GearboxType::eAutomatic);
        scheme.SetGearbox(0, {});
        RunSeconds(1);
        return car;
    }

    /// The pixel `offset` UI units from the middle of the control's touch area.
    static Vec2 At(SceneObject& object, Vec2 offset = {}) {
        // Adds the offset in UI units and lets the root convert the sum, since touches are
        // injected in pixels. Positive y is up, as the gestures below assume.
        const UIWidget* area = object.Get<UIControl>()->TouchArea();
        return area->Root()->ToPixels(area->UiCentre() + offset);
    }
    // The measure for slides and arcs, which keeps them inside the control at whatever size the
    // panel gives it.
    static float HalfHeight(SceneObject& object) { return object.Get<UIControl>()->TouchArea()->UiRect().Height * .5f; }
    // The object matters only for pressing; lifting goes by the finger id alone, wherever the
    // finger has got to.
    void Hold(int finger, SceneObject& object, bool down) {
        if (down)
            Shared<Input>().InjectTouchDown(finger, At(object));
        else
            Shared<Input>().InjectTouchUp(finger);
        // Lets the UI see this touch before the next one is injected.
        RunFrames(1);
    }
    /// A finger put down at `from` and slid to `to` over a few frames, then held there.
    void Slide(int finger, SceneObject& object, Vec2 from, Vec2 to) {
        Input& input = Shared<Input>();
        input.InjectTouchDown(finger, At(object, from));
        RunFrames(1);
        // Six moves with a frame after each, at 1/6, 2/6 and so on up to `to` itself, so that the
        // control sees a drag and not one jump.
        for (int step = 1; step <= 6; ++step) {
            input.InjectTouchMove(finger, At(object, Lerp(from, to, step / 6.f)));
            RunFrames(1);
        }
    }

    // Turns a scheme's name into the gestures that work it. Widgets are looked up once here and
    // held by reference, so the result must not be called after the panel is destroyed.
    Hands For(const char* name, PlayerInput& scheme) {
        SceneObject& panel = scheme.Object();
        const auto find = [&panel](const char* path) -> SceneObject& {
            SceneObject* found = panel.FindDeep(path);
            EXPECT_NE(found, nullptr) << path;
            return *found;
        };
        Input& input = Shared<Input>();
        const std::string scheme_ = name ? name : "pad";
        // Returns before any widget is looked up, as the pad scheme's object has none.
        if (scheme_ == "pad")
            return {[&input](bool on) { input.InjectPad("righttrigger", on ? 1 : 0); },
                    [&input](bool on) { input.InjectPad("leftx", on ? -.8f : 0); },
                    [&input](bool on) { input.InjectPad("lefttrigger", on ? 1 : 0); }};
        if (scheme_ == "axis") {
            // One slider steers, the other is the accelerator above its middle and the brake below it.
            SceneObject& steering = find("Steering");
            SceneObject& pedal = find("Accelerator");
            // Four fifths of the way from the middle to the edge: a touch area 1 unit high gives
            // 0.4.
            const float reach = HalfHeight(pedal) * .8f;
            // `pedal` is captured by reference on purpose: under the `=` default, a captured
            // reference would copy the scene object it refers to.
            return {[=, this, &pedal](bool on) {
                        if (on)
                            Slide(Accel, pedal, {}, {0, reach});
                        else
                            Hold(Accel, pedal, false);
                    },
                    [=, this, &steering](bool on) {
                        if (on)
                            Slide(Steer, steering, {}, {-.25f, 0});
                        else
                            Hold(Steer, steering, false);
                    },
                    [=, this, &pedal](bool on) {
                        // The same finger on the same slider, pulled down instead of up.
                        if (on)
                            Slide(Accel, pedal, {}, {0, -reach});
                        else
                            Hold(Accel, pedal, false);
                    }};
        }
        SceneObject& accelerator = find("Accelerator");
        SceneObject& brake = find("Brake");
        // Builds press and release for one widget, so accelerator and brake differ only in the
        // object passed in.
        const auto pedal = [this](SceneObject& object) {
            return [this, &object](bool on) { Hold(Accel, object, on); };
        };
        if (scheme_ == "buttons") {
            SceneObject& left = find("SteerLeft");
            return {pedal(accelerator), [this, &left](bool on) { Hold(Steer, left, on); }, pedal(brake)};
        }
        if (scheme_ == "wheel") {
            // Over the top of the wheel and down its left side: half a turn to the left.
            SceneObject& wheel = find("SteeringWheel");
            // Keeps the finger's circle inside the wheel, at four fifths of its half height.
            const float radius = HalfHeight(wheel) * .8f;
            return {pedal(accelerator),
                    [this, &wheel, radius, &input](bool on) {
                        if (!on) return Hold(Steer, wheel, false);
                        input.InjectTouchDown(Steer, At(wheel, {0, radius}));
                        RunFrames(1);
                        // Twelve moves of 15 degrees make the direction plain; a single jump from
                        // top to bottom would be half a turn either way round.
                        for (int degrees = 15; degrees <= 180; degrees += 15) {
                            const float a = degrees * DegToRad;
                            // Angle 0 is the top of the wheel. At 90 degrees the finger is at
                            // (-radius, 0), the left side, and at 180 at (0, -radius), the bottom;
                            // the minus before the sine is what makes it a left turn.
                            input.InjectTouchMove(Steer, At(wheel, Vec2{-std::sin(a), std::cos(a)} * radius));
                            RunFrames(1);
                        }
                    },
                    pedal(brake)};
        }
        // Tilt: lean the phone to the left.
        return {pedal(accelerator), [&input](bool on) { input.InjectTilt(on ? std::optional<float>(-.35f) : 0.f); },
                pedal(brake)};
    }

    // As a member it is constructed before the fixture's constructor body runs, so it already
    // covers the game data added there.
    const Log::Capture _noPatients;  // this test's game data has the catalogue alone
    GameDataProperties* _data = nullptr;
};

TEST_F(SchemeDriveTest, EverySchemeDrivesTheVanForwardRoundToTheLeftAndToAStop) {
    // The cast gives the list's elements one type; a bare nullptr beside the string literals would
    // stop the type from being deduced.
    for (const char* name : {"buttons", "wheel", "axis", "tilt", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(name ? name : "pad");
        PlayerInput& scheme = Scheme(name);
        // The scheme has to exist first, because the van is given a pointer to it.
        AmbulanceVehicle& car = Van(scheme);
        SceneObject& root = car.Object();
        const Hands hands = For(name, scheme);

        hands.Accelerate(true);
        RunSeconds(5);
        EXPECT_GT(car.Velocity(), 6) << "the accelerator drives it off";
        // The van was placed at x = 0, so this is its drift from the starting line.
        EXPECT_NEAR(root.Position().x, 0, 1) << "straight while the steering is left alone";
        // Read after the straight run, so the turn is measured from where the van points when the
        // steering begins.
        const float heading = root.EulerAngles().y;
        hands.SteerLeft(true);
        RunSeconds(2.5f);
        hands.SteerLeft(false);
        // Left is negative, and DeltaAngle copes with the wrap at 360: from 2 to 330 is -32.
        EXPECT_LT(DeltaAngle(heading, root.EulerAngles().y), -20) << "turned to the left";
        hands.Accelerate(false);
        RunSeconds(.5f);
        hands.Brake(true);
        // Ends as soon as the speed is down to 0.3; the 300 frames bound the wait if the brake
        // does not hold.
        for (int frame = 0; frame < 300 && car.Velocity() > .3f; ++frame) RunFrames(1);
        hands.Brake(false);
        EXPECT_LT(car.Velocity(), .3f) << "the brake stops it";

        // The van goes before the scheme it points to.
        Destroy(&root);
        // The scheme may sit deep inside the panel, so its root is destroyed to take the whole HUD
        // with it.
        Destroy(&scheme.Object().Root());
        // Lets the removal take effect before the next van is placed on the same spot.
        RunFrames(2);
    }
}

}  // namespace
}  // namespace bly
