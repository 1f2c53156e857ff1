/*
 * Tests the arithmetic and timing of the input schemes and the gear window without their
 * templates. Static functions such as FromSliders, SteerFromTilt, Pedal and EaseKeyboardSteer are
 * called with plain numbers. Schemes are added to a bare object and operated through their press
 * handlers, after which frames run and GetInput or the panel state is read. Gears are indices
 * throughout: with the layouts used here 0 is reverse, 1 neutral and 2 first gear, so the printed
 * number is the index less one.
 */
#include "data/GameEnums.h"
#include "data/LocalPlayer.h"
#include "platform/scene/Scene.h"
#include "support/GameTest.h"
#include "vehicle/GearWindow.h"
#include "vehicle/InputSchemes.h"

namespace bly {
namespace {

TEST(InputSchemeMathTest, SlidersHaveADeadZoneAroundTheMiddle) {
    struct Case {
        float Accel, Throttle, Brake;
    };
    // Outside the dead zone the value is twice the distance from the middle, not from the zone's
    // edge: .75 gives .5 throttle and .3 gives .4 brake. The .52 lies within the zone and gives
    // neither.
    for (const Case& c : {Case{.3f, 0, .4f}, Case{.52f, 0, 0}, Case{1, 1, 0}, Case{.75f, .5f, 0}, Case{0, 0, 1}}) {
        const DriverInput in = AxisPlayerInput::FromSliders(.5f, c.Accel);
        EXPECT_NEAR(in.Throttle, c.Throttle, 1e-5) << c.Accel;
        EXPECT_NEAR(in.Brake, c.Brake, 1e-5) << c.Accel;
        EXPECT_EQ(in.Steer, 0);
    }
    EXPECT_NEAR(AxisPlayerInput::FromSliders(0, .5f).Steer, -1, 1e-5);
    // .04 from the middle would be .08 of steering, but the dead zone makes it exactly 0.
    EXPECT_EQ(AxisPlayerInput::FromSliders(.54f, .5f).Steer, 0);
}

TEST(InputSchemeMathTest, TiltSteersTwiceTheLeanTimesTheSensitivity) {
    EXPECT_FLOAT_EQ(TiltPlayerInput::SteerFromTilt(.3f, 1), .6f);
    // Twice .7 is 1.4, which is held to full lock. The next line, -.2 * 2 * 2, stays within the
    // range and gives -.8.
    EXPECT_FLOAT_EQ(TiltPlayerInput::SteerFromTilt(.7f, 1), 1);
    EXPECT_FLOAT_EQ(TiltPlayerInput::SteerFromTilt(-.2f, 2), -.8f);
}

TEST(InputSchemeMathTest, PadPedalsWaitForTheFirstMove) {
    // Passed by reference and kept by the caller, one per pedal. Once a clear movement sets it,
    // the raw axis from -1 to 1 is mapped to 0 to 1: .6 becomes .8 and the middle becomes .5. The
    // .05 is too small to set it.
    bool latched = false;
    EXPECT_EQ(GamepadPlayerInput::Pedal(0, latched), 0) << "an axis that reads its middle before first use";
    EXPECT_EQ(GamepadPlayerInput::Pedal(.05f, latched), 0);
    EXPECT_FLOAT_EQ(GamepadPlayerInput::Pedal(.6f, latched), .8f);
    EXPECT_FLOAT_EQ(GamepadPlayerInput::Pedal(0, latched), .5f) << "latched from then on";
}

TEST(GearWindowTest, SixGearsScrollTwoAtATime) {
    GearWindow window;
    window.SetLayout({0, 1, 2, 6});
    window.Restart();
    // The gear on show before the change is passed along with the new one, so the test keeps it up
    // to date as a scheme would.
    int shown = 2;
    for (int gear = 3; gear <= 6; ++gear) {
        window.ShowGear(gear, shown);
        shown = gear;
    }
    // Fifth gear (index 6): the slots show gears 3 to 6 and an empty fifth slot.
    EXPECT_EQ(window.Start(), 2);
    EXPECT_EQ(window.Slots()[0].Label, "3");
    EXPECT_EQ(window.Slots()[3].Label, "6");
    EXPECT_EQ(window.Slots()[4].Label, "");
    EXPECT_FALSE(window.Slots()[4].Enabled);
    // The highlighted slot is the gear index less first gear and the window's start: 6 - 2 - 2 =
    // 2. After the scroll back, fourth gear gives 5 - 2 - 0 = 3.
    EXPECT_TRUE(window.Slots()[2].Highlighted);
    window.ShowGear(5, shown);
    EXPECT_EQ(window.Start(), 0) << "fourth gear scrolls back to gears 1 to 5";
    EXPECT_EQ(window.Slots()[4].Label, "5");
    EXPECT_TRUE(window.Slots()[3].Highlighted);
    EXPECT_FALSE(window.Slots()[2].Highlighted);
    // Reverse has a slot of its own, so no forward slot may stay highlighted.
    window.ShowGear(0, 5);
    EXPECT_TRUE(window.Slots()[GearWindow::ReverseSlot].Highlighted);
    EXPECT_FALSE(window.Slots()[0].Highlighted);
}

TEST(GearWindowTest, FourGearsNeverScroll) {
    GearWindow window;
    window.SetLayout({0, 1, 2, 4});
    window.Restart();
    EXPECT_FALSE(window.Slots()[4].Enabled);
    int shown = 2;
    // Up to the top gear and down again: four gears fit the five slots, so neither direction may
    // move the start from 0.
    for (int gear : {3, 4, 5, 4, 3}) {
        window.ShowGear(gear, shown);
        shown = gear;
        EXPECT_EQ(window.Start(), 0);
    }
    // Counted from zero, so the fourth slot carries 3.
    EXPECT_EQ(window.Slots()[3].IntValue, 3);
}

class SchemeTest : public GameTest {
protected:
    template <class T>
    T& Make() {
        // No template here: the scheme has no buttons around it, and the tests call its handlers
        // themselves.
        return Spawn(R"({"name": "Hud"})").Add<T>();
    }
};

TEST_F(SchemeTest, ButtonsRampTheSteeringLeftWinsAndReturnInHalfASecond) {
    LocalPlayer::Instance().SSensitivity = 1;
    ButtonPlayerInput& scheme = Make<ButtonPlayerInput>();
    scheme.OnLeftPress(true);
    scheme.OnRightPress(true);
    RunSeconds(1.1f);
    EXPECT_FLOAT_EQ(scheme.GetInput().Steer, -1);
    scheme.OnLeftPress(false);
    scheme.OnRightPress(false);
    // Steering returns at 2 per second, so after .45 s about .1 of the lock is left; another .1 s
    // must bring it to exactly 0.
    RunSeconds(.45f);
    EXPECT_GT(scheme.GetInput().Steer, -.15f);
    EXPECT_LT(scheme.GetInput().Steer, 0);
    RunSeconds(.1f);
    EXPECT_FLOAT_EQ(scheme.GetInput().Steer, 0);

    scheme.OnAccelPress(true);
    RunSeconds(.25f);
    // One frame adds 2 / 30, about .067, so the tolerance allows for one frame more or less.
    EXPECT_NEAR(scheme.GetInput().Throttle, .5f, .07f) << "2 per second";
    scheme.OnBrakePress(true);
    RunSeconds(1);
    EXPECT_FLOAT_EQ(scheme.GetInput().Brake, 1);
    // The accelerator and brake are still held at this point, so the zero comes from Show and not
    // from a release.
    scheme.Show(true);
    EXPECT_EQ(scheme.GetInput().Throttle, 0) << "showing the scheme lets go of everything";
}

TEST_F(SchemeTest, WheelSteersByItsAngleAndSpringsBack) {
    WheelPlayerInput& scheme = Make<WheelPlayerInput>();
    scheme.SetWheelAngle(250);
    // A positive wheel angle is a turn to the left, and 250 degrees give half lock. At 270 degrees
    // a second the way back takes about .93 s, hence the .95 below.
    EXPECT_FLOAT_EQ(scheme.GetInput().Steer, -.5f);
    RunSeconds(.95f);
    EXPECT_EQ(scheme.WheelAngle(), 0) << "270 degrees a second";

    // Dragging clockwise (over the top to the right) turns right.
    scheme.OnWheelPress(false);
    // The first touch, marked by true, only sets the starting direction. Moving from straight up
    // to the upper right diagonal is 45 degrees clockwise, which counts as negative.
    scheme.WheelTouch({0, 1}, {0, 0}, true);
    scheme.WheelTouch({.7f, .7f}, {0, 0}, false);
    EXPECT_NEAR(scheme.WheelAngle(), -45, .5);
    EXPECT_GT(scheme.GetInput().Steer, 0);
    scheme.WheelTouch({.05f, .05f}, {0, 0}, false);
    EXPECT_NEAR(scheme.WheelAngle(), -45, .5) << "too near the centre";
}

TEST_F(SchemeTest, GearButtonsAskForGearsOnlyOnceBound) {
    TiltPlayerInput& scheme = Make<TiltPlayerInput>();
    scheme.OnDrive();  // unbound: nothing
    std::vector<GearRequest> requests;
    scheme.GearboxAction = [&](const GearRequest& r) { requests.push_back(r); };
    scheme.SetGearbox(static_cast<int>(GearboxType::eManual), {0, 1, 2, 5});
    scheme.OnDrive();
    scheme.OnReverse();
    // Values count from the first forward gear, so 2 asks for index 2 + 2 = 4, while -1 stands for
    // reverse. OnDrive and OnReverse instead ask for relative steps of 1 and -1.
    scheme.OnGearValue(2);
    scheme.OnGearValue(-1);
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_FALSE(requests[0].Direct);
    EXPECT_EQ(requests[0].Gear, 1);
    EXPECT_EQ(requests[1].Gear, -1);
    EXPECT_TRUE(requests[2].Direct);
    EXPECT_EQ(requests[2].Gear, 4) << "third gear";
    EXPECT_EQ(requests[3].Gear, 0) << "first reverse";
}

TEST_F(SchemeTest, SemiAutomaticPanelNamesTheGear) {
    ButtonPlayerInput& scheme = Make<ButtonPlayerInput>();
    scheme.SetGearbox(static_cast<int>(GearboxType::eSemiAuto), {0, 1, 2, 5});
    scheme.SetGear(4);
    EXPECT_EQ(scheme.DriveLabel(), "D3");
    // First gear is shown as a bare D; the number appears for higher ones, such as index 4 as D3.
    scheme.SetGear(2);
    EXPECT_EQ(scheme.DriveLabel(), "D");
    scheme.SetGear(1);
    EXPECT_EQ(scheme.Gear(), 2) << "neutral is not shown";
}

TEST_F(SchemeTest, BurningClutchBlinksAfterASecondAndRearms) {
    ButtonPlayerInput& scheme = Make<ButtonPlayerInput>();
    bool burning = true;
    // The scheme asks this function whether the clutch burns, and the reference capture lets the
    // test put the fire out later.
    scheme.SetGearbox(static_cast<int>(GearboxType::eManual), {0, 1, 2, 5}, [&] { return burning; });
    scheme.SetGear(4);
    RunSeconds(.9f);
    EXPECT_FALSE(scheme.ClutchWarning());
    RunSeconds(.2f);
    EXPECT_TRUE(scheme.ClutchWarning()) << "blinking";
    // Ten blinks of a tenth of a second and half a second's rest, each wait ending on a frame.
    float blinking = 0;
    // The limit of 5 seconds ends the loop if the warning never stops, so the bounds below fail
    // instead of the test hanging.
    while (scheme.ClutchWarning() && blinking < 5) {
        RunFrames(1);
        blinking += 1.f / 30;
    }
    // Ten times .1 plus .5 is 1.5 seconds; waits that run on to the next frame lengthen it, which
    // is why the upper bound is looser than the lower.
    EXPECT_GT(blinking, 1.4f);
    EXPECT_LT(blinking, 2.2f);
    RunSeconds(1.1f);
    EXPECT_TRUE(scheme.ClutchWarning()) << "still burning: it blinks again";
    burning = false;
    scheme.SetGear(3);
    // Long enough for a blink already under way to finish and for the second's wait to pass
    // without starting another.
    RunSeconds(2);
    EXPECT_FALSE(scheme.ClutchWarning());
}

}  // namespace
}  // namespace bly

namespace bly {
namespace {

TEST(KeyboardSteerTest, EasesTowardTheLeanAndTurnsLessAtSpeed) {
    auto hold = [](float target, float speed, float seconds, float from = 0) {
        float steer = from;
        // The small allowance keeps rounding in the summed time from adding a step, so .7 s makes
        // 21 steps of a thirtieth.
        for (float t = 0; t < seconds - 1e-4f; t += 1.f / 30)
            steer = TiltPlayerInput::EaseKeyboardSteer(steer, target, speed, 1.f / 30);
        return steer;
    };
    EXPECT_GT(hold(-1, 0, .25f), -.5f) << "a quarter of a second is no longer full lock";
    EXPECT_FLOAT_EQ(hold(-1, 0, .7f), -1) << "but it gets there";
    EXPECT_NEAR(hold(1, 40, 1), TiltPlayerInput::KeyboardLockAtSpeed, 1e-5) << "at speed the lock narrows";
    // At speed 10 the lock has gone 6/24, a quarter, of the way from 1 to KeyboardLockAtSpeed.
    EXPECT_FLOAT_EQ(hold(1, 10, 2), Lerp(1, TiltPlayerInput::KeyboardLockAtSpeed, 6.f / 24));
    // Centring is faster than turning in: a whole lock is undone in .3 s, while .25 s away from
    // the middle stays short of half.
    EXPECT_FLOAT_EQ(hold(0, 0, .3f, -1), 0) << "letting go centres it quickly";
    EXPECT_GT(hold(1, 0, .3f, -1), 0) << "and across to the other side";
}

}  // namespace
}  // namespace bly
