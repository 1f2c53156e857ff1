/*
 * Checks lamp timing in simulated time, first on a bare pulse stepped by hand, then on beacons,
 * turn signals and a reverse lamp added to spawned objects. Brightness is read back from the
 * `_Intensity` value of two fixture materials, which a test hands to the component before
 * switching it. The turn signal tests also collect the phases reported through a callback and
 * supply the steering through a function that reads a fixture field.
 */
#include <memory>

#include "platform/core/Clock.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/scene/Scene.h"
#include "support/GameTest.h"
#include "vehicle/AlarmBeacons.h"
#include "vehicle/LampPulse.h"
#include "vehicle/TurnSignals.h"

namespace bly {
namespace {

TEST(LampPulseTest, RampsHoldsAndFallsInAboutEightTenthsOfASecond) {
    LampPulse pulse;
    pulse.Reset(.01f);
    constexpr float dt = .02f;
    // The caller owns the clock: the time is passed in with the step length, so this test runs
    // without a scene or frames.
    double now = 0;
    // Off at the bottom at first: one step turns it on, with a hold.
    EXPECT_EQ(pulse.Advance(now, dt), PulseStep::Bottom);
    int rising = 0, holding = 0, falling = 0;
    // -1 marks a point not reached yet. The loop ends at the next Bottom, and its 80 steps of 0.02
    // s, 1.6 s in all, bound it at twice the expected cycle.
    double top = -1, bottom = -1;
    for (int i = 0; i < 80 && bottom < 0; ++i) {
        now += dt;
        switch (pulse.Advance(now, dt)) {
            case PulseStep::Rising:
                ++rising;
                break;
            case PulseStep::Falling:
                ++falling;
                break;
            case PulseStep::Holding:
                ++holding;
                break;
            case PulseStep::Top:
                top = now;
                break;
            case PulseStep::Bottom:
                bottom = now;
                break;
        }
    }
    // 0.2 s is about ten Rising results of 0.02 s, and the tolerance allows one more or one fewer.
    EXPECT_NEAR(rising * dt, .2, .03);
    EXPECT_NEAR(falling * dt, .2, .03);
    ASSERT_GT(top, 0);
    // With 0.2 s up and 0.2 s down, about 0.4 s of the cycle is left for the holds.
    EXPECT_NEAR(bottom, .8, .1) << "one whole cycle";
}

class LampComponentTest : public GameTest {
protected:
    // Two materials, so that the brightness of one side can be read without the other's writes.
    std::shared_ptr<Material> Blue = Material::Make("unlit"), Red = Material::Make("unlit");
};

TEST_F(LampComponentTest, BeaconsPulseTheLightsAgainstEachOtherAndGoDarkAtOnce) {
    SceneObject& car = Spawn(R"({"name": "Car", "children": [
        {"name": "B", "components": [{"type": "Light"}]}, {"name": "R", "components": [{"type": "Light"}]}]})");
    Light& blue = *car.Find("B")->Get<Light>();
    Light& red = *car.Find("R")->Get<Light>();
    AlarmBeacons& beacons = car.Add<AlarmBeacons>();
    beacons.BlueBeacon = Blue;
    beacons.RedBeacon = Red;
    beacons.BlueLight = &blue;
    beacons.RedLight = &red;
    Color tint;
    // Materials and lights are assigned before this call because it acts on them: afterwards the
    // blue light is off and its material stands at 0.01. The callback keeps the latest tint.
    beacons.Initialize([&](const Color& c) { tint = c; });
    EXPECT_FALSE(blue.IsEnabled());
    EXPECT_FLOAT_EQ(Blue->GetFloat("_Intensity"), .01f);

    beacons.Activate(true);
    EXPECT_TRUE(blue.IsEnabled() && red.IsEnabled());
    float highest = 0;
    Color topTint;
    for (int i = 0; i < 30; ++i) {
        RunFrames(1);
        // Samples only a new highest value above 0.02, which skips the frames at the 0.01 floor.
        // The tint kept last is therefore the one at the peak.
        if (beacons.Intensity() > highest && beacons.Intensity() > .02f) {
            highest = beacons.Intensity();
            topTint = tint;
            // The lights work against each other at twice the material's scale: at an intensity of
            // 0.75, blue has 1.5 and red 0.5.
            EXPECT_NEAR(blue.Intensity, beacons.Intensity() * 2, 1e-4);
            EXPECT_NEAR(red.Intensity, (1 - beacons.Intensity()) * 2, 1e-4);
            EXPECT_NEAR(Red->GetFloat("_Intensity"), 1 - Blue->GetFloat("_Intensity"), 1e-4);
        }
    }
    // The 30 frames have to take in a whole rise, or the highest value would stay short of this.
    EXPECT_FLOAT_EQ(highest, 1.01f);
    EXPECT_GT(topTint.B, .9f) << "the HUD button turns blue at the top";
    EXPECT_LT(topTint.R, .1f);

    // No frame is run before the checks, so Activate itself has to switch the lights off and write
    // the floor value to both materials.
    beacons.Activate(false);
    EXPECT_FALSE(blue.IsEnabled() || red.IsEnabled());
    EXPECT_FLOAT_EQ(Blue->GetFloat("_Intensity"), .01f);
    EXPECT_FLOAT_EQ(Red->GetFloat("_Intensity"), .01f);
    EXPECT_FLOAT_EQ(blue.Intensity, .01f);

    beacons.SetFirstPersonCamera(true);
    // In first person the light's mask loses the cab layer's bit, so the light skips that layer;
    // leaving first person puts the bit back.
    EXPECT_EQ(blue.CullingMask & AlarmBeacons::CabLayerBit, 0u);
    beacons.SetFirstPersonCamera(false);
    EXPECT_NE(blue.CullingMask & AlarmBeacons::CabLayerBit, 0u);
}

class TurnSignalTest : public LampComponentTest {
protected:
    // The lambdas use `_steer` and `_phases`, which are declared after `_signals`. They are handed
    // out in the constructor body, when both members have been constructed.
    TurnSignalTest() : _signals(Spawn(R"({"name": "Car"})").Add<TurnSignals>()) {
        _signals.DirLeftMat = Blue;
        _signals.DirRightMat = Red;
        _signals.SteerInput = [this] { return _steer; };
        _signals.SetSignalsCallback([this](const BlinkerPhase& phase) { _phases.push_back(phase); });
    }
    /// Physics steps until the steering reaches `steer`.
    void SteerTo(float steer) {
        // The value jumps at once; the 0.3 s gives the component steps in which to read it through
        // SteerInput.
        _steer = steer;
        RunSeconds(.3f);
    }

    // Belongs to the spawned car; the fixture only refers to it.
    TurnSignals& _signals;
    float _steer = 0;
    // Reported phases, oldest first, so back() is the present state.
    std::vector<BlinkerPhase> _phases;
};

TEST_F(TurnSignalTest, BlinkOnlyTheChosenSideAndReportThePhase) {
    _signals.SetDirLights(true, false);
    // The phase comes from SetDirLights itself, before any frame is run, and the blinker starts
    // with its dark half.
    ASSERT_FALSE(_phases.empty());
    EXPECT_TRUE(_phases.back().Left && !_phases.back().On);
    float brightest = 0;
    for (int i = 0; i < 30; ++i) {
        RunFrames(1);
        brightest = std::max(brightest, Blue->GetFloat("_Intensity"));
        EXPECT_FLOAT_EQ(Red->GetFloat("_Intensity"), .01f) << "the right side stays dark";
    }
    EXPECT_GT(brightest, .9f);
    int on = 0, off = 0;
    for (const BlinkerPhase& phase : _phases) (phase.On ? on : off)++;
    EXPECT_GE(on, 1);
    // One dark phase is reported at switch-on, so a second one means that a lit phase has ended
    // within the 30 frames.
    EXPECT_GE(off, 2);
}

// The signal is set with the steering at 0. Going out to -0.3 and back leaves it on; going out to
// -0.6 arms it, and the return to -0.1, within 0.2 of 0, cancels it. The arming limit therefore
// lies between those two deflections.
TEST_F(TurnSignalTest, CancelAfterTheTurnOnlyOnceItWasMade) {
    _signals.SetDirLights(true, false);
    SteerTo(-.3f);
    SteerTo(-.1f);
    EXPECT_TRUE(_signals.Left()) << "a small swerve never arms it";
    SteerTo(-.6f);
    // Armed but still on: the cancel waits for the steering to come back.
    EXPECT_TRUE(_signals.Left());
    SteerTo(-.1f);
    EXPECT_FALSE(_signals.Left()) << "back within 0.2 of where it was set";
    EXPECT_FALSE(_phases.back().Left || _phases.back().Right || _phases.back().On);

    // Set again after the turn: it waits for the next turn.
    _signals.SetDirLights(false, true);
    // The steering stays at -0.1, exactly where it was when this signal was set. Being within 0.2
    // does not cancel by itself, and the earlier turn does not count for the new signal.
    SteerTo(-.1f);
    EXPECT_TRUE(_signals.Right());
}

TEST_F(LampComponentTest, ReverseLampFollowsTheGearInATenthOfASecond) {
    bool reverse = false;
    SceneObject& car = Spawn(R"({"name": "Car"})");
    ReverseLights& lamp = car.Add<ReverseLights>();
    lamp.ReverseMat = Blue;
    // The gear is asked for through this function, so flipping the local variable is enough to
    // change it.
    lamp.InReverse = [&] { return reverse; };
    reverse = true;
    RunSeconds(.1f);
    EXPECT_NEAR(lamp.Intensity(), 1, .1);
    EXPECT_NEAR(Blue->GetFloat("_Intensity"), lamp.Intensity(), 1e-5);
    reverse = false;
    // Slightly longer than the tenth of a second the fall takes, and the limit below leaves room
    // for a small remainder above zero.
    RunSeconds(.12f);
    EXPECT_LE(lamp.Intensity(), .05f);
}

}  // namespace
}  // namespace bly
