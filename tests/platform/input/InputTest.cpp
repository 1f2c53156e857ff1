/*
 * Drives input by injected calls and real SDL events, and checks what game code would see in each
 * frame. Whatever is injected waits in a queue until OnInput runs, so a test injects first, runs a
 * frame and then looks. Phases and pressed or released flags last for one frame. A press and
 * release that fall into the same frame are spread over two, so that neither is lost. The last
 * test repeats this through the full frame loop.
 */
#include "platform/input/Input.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/scene/Runtime.h"
#include "support/GameTest.h"

namespace bly {
namespace {

/// Input on its own, frame by frame, with no window.
class InputTest : public testing::Test {
protected:
    SharedStore Store;
    // The store owns the input object and is declared first, so this reference stays good for the
    // whole test.
    Input& In = SharedStore::Install(std::make_unique<Input>());

    // Plays the part of the frame loop: it sets the frame's length by hand, then lets Input take
    // in what was queued. Long frames can be played this way without waiting.
    void Frame(float seconds = 1 / 30.f) {
        Time().UnscaledDelta = seconds;
        In.OnInput();
    }
    // A missing touch fails the test but still returns a value, so the remaining checks run
    // instead of following a null pointer.
    TouchPhase PhaseOf(int id) const {
        const Touch* touch = In.FindTouch(id);
        EXPECT_TRUE(touch) << "no touch " << id;
        return touch ? touch->Phase : TouchPhase::Ended;
    }
};

TEST_F(InputTest, TouchesGoThroughTheirPhases) {
    In.InjectTouchDown(0, {100, 50});
    Frame();
    EXPECT_EQ(PhaseOf(0), TouchPhase::Began);
    In.InjectTouchDown(1, {300, 60});  // A second finger while the first is down.
    Frame();
    EXPECT_EQ(PhaseOf(0), TouchPhase::Stationary);
    EXPECT_EQ(PhaseOf(1), TouchPhase::Began);
    // Two moves within one frame become one. The delta runs from the last frame's position, (100,
    // 50), to the final one, (120, 45), which gives (20, -5).
    In.InjectTouchMove(0, {110, 40});
    In.InjectTouchMove(0, {120, 45});
    Frame();
    EXPECT_EQ(PhaseOf(0), TouchPhase::Moved);
    EXPECT_EQ(In.FindTouch(0)->Delta, (Vec2{20, -5}));
    EXPECT_EQ(In.FindTouch(0)->Position, (Vec2{120, 45}));
    In.InjectTouchUp(0);
    Frame();
    EXPECT_EQ(PhaseOf(0), TouchPhase::Ended);
    EXPECT_EQ(PhaseOf(1), TouchPhase::Stationary);
    // An ended touch stays listed for the one frame that shows its end and is dropped in the next.
    Frame();
    EXPECT_FALSE(In.FindTouch(0));
    EXPECT_EQ(In.Touches().size(), 1u);
}

TEST_F(InputTest, TapWithinOneFrameShowsBothEnds) {
    In.InjectTouchDown(Touch::MouseId, {5, 5});
    // The release is held back until the following frame, since showing it at once would hide the
    // beginning.
    In.InjectTouchUp(Touch::MouseId);
    Frame();
    EXPECT_EQ(PhaseOf(Touch::MouseId), TouchPhase::Began);
    EXPECT_EQ(In.MousePosition(), (Vec2{5, 5}));
    Frame();
    EXPECT_EQ(PhaseOf(Touch::MouseId), TouchPhase::Ended);
    Frame();
    EXPECT_TRUE(In.Touches().empty());
}

TEST_F(InputTest, KeysAreHeldPressedAndReleasedByName) {
    EXPECT_TRUE(In.InjectKeyDown("Space"));
    Frame();
    // Key names are matched without regard to case.
    EXPECT_TRUE(In.Key("space"));
    EXPECT_TRUE(In.KeyDown("Space"));
    Frame();
    EXPECT_TRUE(In.Key("Space"));
    EXPECT_FALSE(In.KeyDown("Space"));
    In.InjectKeyUp("space");
    Frame();
    EXPECT_FALSE(In.Key("Space"));
    EXPECT_TRUE(In.KeyUp("Space"));
    Frame();
    EXPECT_FALSE(In.KeyUp("Space"));

    // A key tapped between two frames is down for one frame and up in the next.
    In.InjectKeyDown("Escape");
    In.InjectKeyUp("Escape");
    Frame();
    EXPECT_TRUE(In.BackPressed());
    EXPECT_TRUE(In.Key("Escape"));
    Frame();
    EXPECT_TRUE(In.KeyUp("Escape"));
    EXPECT_FALSE(In.Key("Escape"));

    Log::Capture capture;
    EXPECT_FALSE(In.InjectKeyDown("NoSuchKey"));
    EXPECT_EQ(capture.Errors.size(), 1u);
    EXPECT_FALSE(In.Key("NoSuchKey"));
}

TEST_F(InputTest, FocusLossReleasesEverythingAndPauses) {
    In.InjectKeyDown("Left");
    In.InjectTouchDown(0, {1, 1});
    Frame();
    // The second frame takes the key and the touch past their first moment, so the focus loss
    // meets them plainly held.
    Frame();
    In.InjectFocus(false);
    Frame();
    EXPECT_FALSE(In.Key("Left"));
    EXPECT_TRUE(In.KeyUp("Left"));
    EXPECT_EQ(PhaseOf(0), TouchPhase::Ended);
    EXPECT_TRUE(Shared<Application>().Paused);
    In.InjectFocus(true);
    Frame();
    EXPECT_FALSE(Shared<Application>().Paused);

    In.PauseOnFocusLoss = false;  // As the playtest tool runs.
    In.InjectKeyDown("Left");
    In.InjectFocus(false);
    Frame();
    // Key and focus loss came in together, so the release may need a second frame, as with a tap.
    Frame();
    // Keys are let go even when the game does not pause. Otherwise one released while another
    // window had the focus would stay down.
    EXPECT_FALSE(In.Key("Left"));
    EXPECT_FALSE(Shared<Application>().Paused);
}

TEST_F(InputTest, SimulatedTiltEasesBothWays) {
    // The rest of the test needs the tilt simulated from keys, which does not apply where a real
    // sensor is present.
    ASSERT_FALSE(In.HasAccelerometer());
    EXPECT_EQ(In.Acceleration(), (Vec3{0, -1, 0}));
    In.InjectKeyDown("Right");
    Frame(.25f);
    // Leaning moves at 2 per second: .25 s gives .5. The vector keeps length 1, so the downward
    // part shrinks as x grows.
    EXPECT_NEAR(In.Acceleration().x, .5f, 1e-5f);
    EXPECT_NEAR(Length(In.Acceleration()), 1, 1e-5f);
    Frame(.5f);
    EXPECT_FLOAT_EQ(In.Acceleration().x, 1);  // No further than a full lean.
    In.InjectKeyUp("Right");
    In.InjectKeyDown("A");
    Frame(.2f);  // Back through level at the quicker rate.
    // Against the present lean the rate is 3 per second: 1 - .2 * 3 = .4.
    EXPECT_NEAR(In.Acceleration().x, .4f, 1e-5f);
    In.InjectKeyUp("A");
    // A third of a second is enough to bring .4 back to level at either rate, and the tilt must
    // stop at 0 without swinging past it.
    for (int frame = 0; frame < 10; ++frame) Frame(1 / 30.f);
    EXPECT_FLOAT_EQ(In.Acceleration().x, 0);

    In.InjectTilt(-.3f);  // Held, as a test holds the phone.
    Frame(5);
    EXPECT_FLOAT_EQ(In.Acceleration().x, -.3f);
    In.InjectTilt(std::nullopt);
    // With the hold gone the tilt eases back from where it was: .3 at 3 per second takes just this
    // .1 s.
    Frame(.1f);
    EXPECT_NEAR(In.Acceleration().x, 0, 1e-5f);
}

TEST_F(InputTest, VirtualPadArrivesThroughSdl) {
    EXPECT_TRUE(In.PadNames().empty());
    // No pad is present until the first injection, which creates a virtual one. The values then
    // travel through SDL like those of a real pad.
    ASSERT_TRUE(In.InjectPadAxis("leftx", -.5f));
    ASSERT_TRUE(In.InjectPadButton("a", true));
    Frame();
    ASSERT_EQ(In.PadNames().size(), 1u);
    // SDL carries an axis as a 16-bit integer, so -.5 comes back with a small rounding error.
    EXPECT_NEAR(In.PadAxis("leftx"), -.5f, 1e-4f);
    EXPECT_TRUE(In.PadButtonDown("a"));
    In.InjectPadAxis("righttrigger", 1);
    In.InjectPadButton("a", false);
    In.InjectPadButton("back", true);
    Frame();
    EXPECT_FLOAT_EQ(In.PadAxis("righttrigger"), 1);
    EXPECT_TRUE(In.PadButtonUp("a"));
    // The pad's back button and the Escape key both count as the back action.
    EXPECT_TRUE(In.BackPressed());

    Log::Capture capture;
    EXPECT_FALSE(In.InjectPadAxis("steering", 1));
    EXPECT_EQ(capture.Errors.size(), 1u);
    EXPECT_EQ(In.PadAxis("steering"), 0);
}

TEST_F(InputTest, SdlEventsAndTheirDuplicates) {
    // Pushing events needs SDL's event system running. Nothing in the test starts it, so Input
    // must have done so.
    ASSERT_TRUE(SDL_WasInit(SDL_INIT_EVENTS));
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = SDLK_d;
    SDL_PushEvent(&event);
    // A finger that SDL also reports as a mouse click: only the finger counts.
    event = {};
    event.type = SDL_FINGERDOWN;
    event.tfinger.touchId = 7;
    event.tfinger.fingerId = 1234;
    SDL_PushEvent(&event);
    event = {};
    event.type = SDL_MOUSEBUTTONDOWN;
    // This id marks a mouse event that SDL made up from a touch. Counted as well, it would turn
    // one finger into two touches.
    event.button.which = SDL_TOUCH_MOUSEID;
    event.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&event);
    Frame();
    EXPECT_TRUE(In.KeyDown("D"));
    ASSERT_EQ(In.Touches().size(), 1u);
    // SDL's finger number 1234 is not passed on; the first finger down becomes touch 0.
    EXPECT_EQ(In.Touches()[0].Id, 0);

    event = {};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
    Frame();
    EXPECT_TRUE(Shared<Application>().QuitRequested);
}

}  // namespace
}  // namespace bly

namespace bly {
namespace {

class InputInGameTest : public GameTest {};

TEST_F(InputInGameTest, FrameLoopTakesInjectedInputAtTheStartOfTheFrame) {
    Input& input = Shared<Input>();
    // The value 1 presses the button. This one call takes the name "a" that the separate button
    // call takes too.
    input.InjectPad("a", 1);
    input.InjectKeyDown("Return");
    EXPECT_FALSE(input.Key("Return"));  // Not before the frame.
    RunFrames(1);
    EXPECT_TRUE(input.KeyDown("Return"));
    EXPECT_TRUE(input.PadButtonDown("a"));
    RunFrames(1);
    EXPECT_TRUE(input.Key("Return"));
    EXPECT_FALSE(input.KeyDown("Return"));
}

}  // namespace
}  // namespace bly
