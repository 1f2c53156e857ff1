/*
 * Runs whole frames against a clock the tests control and checks what happens in them, in which
 * order and how often. Recorder, Runner and the fixture's components append short texts to one
 * shared list, Events(), and TakeEvents() hands over what has gathered and leaves the list empty.
 * Tests therefore call it once after setting up, to drop that noise, and again after RunFrames. A
 * frame lasts 1/30 s unless a test sets Clock->FrameSeconds, and the expected counts rest on that.
 */
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "SceneTest.h"
#include "platform/core/Files.h"
#include "platform/core/Preferences.h"
#include "platform/scene/Signal.h"
#include "platform/scene/System.h"

namespace bly {
namespace {

using Frames = SceneTest;
using Strings = std::vector<std::string>;

/// Notes each point of the frame that it is given.
class Recorder : public System {
public:
    // Constructing a Recorder is enough to have it called; the tests hand it to nothing. As a
    // local variable it also ends with its test.
    Recorder(SystemOrder order, std::string name) : System(order), _name(std::move(name)) {}

    void OnInput() override { Note("input"); }
    void OnSimulate() override { Note("simulate"); }
    void OnStepsDone() override { Note("steps done"); }
    void OnAnimate() override { Note("animate"); }
    void OnPrepareDraw() override { Note("prepare"); }
    void OnDraw() override { Note("draw"); }
    void OnSceneLoaded() override { Note("loaded"); }

private:
    // Joins the name and the point with a dot, as in "input.draw", so that one list can hold the
    // notes of several systems.
    void Note(const std::string& what) { Events().push_back(_name + "." + what); }

    std::string _name;
};

/// Starts what a test gives it, and notes its own steps.
class Runner : public Component {
public:
    // The name is taken by value because the coroutine outlives the call that creates it; a
    // reference to the caller's temporary string would dangle after the first wait. The same holds
    // for the routines below.
    Routine Waits(float seconds, std::string name) {
        Events().push_back(name + ".begun");
        co_await WaitSeconds{seconds};
        Events().push_back(name + ".waited");
        co_await Wait::EndOfFrame;
        Events().push_back(name + ".end of frame");
    }
    // Has no end of its own, so it runs until it is stopped from outside, for example when its
    // object is deactivated.
    Routine EveryEndOfFrame(std::string name) {
        for (;;) {
            co_await Wait::EndOfFrame;
            Events().push_back(name + ".end");
        }
    }
    Routine NextFrames(std::string name) {
        for (;;) {
            co_await Wait::NextFrame;
            Events().push_back(name + ".next");
        }
    }
    // Waits once before throwing, so that the exception comes out of a later frame and not out of
    // StartRoutine.
    Routine Throws() {
        co_await Wait::NextFrame;
        throw std::runtime_error("routine broke");
    }
    void Ring() { Events().push_back("ring"); }
    void Say(const std::string& text) { Events().push_back("say " + text); }

    // Only methods listed here can be found by name through CallMethod and CallLater.
    static void Describe(Schema& s) { s.Method("Ring", &Runner::Ring).Method("Say", &Runner::Say); }
};

// Counts exact matches of the whole text: "T.step" does not count "T.steps".
int Count(const Strings& events, const std::string& what) {
    return static_cast<int>(std::count(events.begin(), events.end(), what));
}

TEST_F(Frames, PointsComeInTheirOrderAndSystemsByOrderThenAge) {
    // Built first on purpose: it must still come last at each point, because its order outranks
    // its age. The two Input systems tie, so the older goes first.
    Recorder late(SystemOrder::Render, "render");
    Recorder first(SystemOrder::Input, "input");
    Recorder second(SystemOrder::Input, "input2");
    CreateObject("T").Add<Ticker>();
    // The routine is made by the Runner on R2 but started by the one on R. Its text comes from the
    // argument, not from either object.
    CreateObject("R").Add<Runner>().StartRoutine(CreateObject("R2").Add<Runner>().EveryEndOfFrame("R"));
    TakeEvents();
    Clock->FrameSeconds = .02;  // One step a frame.
    RunFrames(1);
    // At each point shared with the systems, the object's own call comes first: T.step before
    // simulate, T.update before animate, T.after before prepare. T.start waits for the first
    // frame, and the end of the frame follows drawing.
    EXPECT_EQ(TakeEvents(), (Strings{"input.input",
                                     "input2.input",
                                     "render.input",
                                     "T.start",
                                     "T.step",
                                     "input.simulate",
                                     "input2.simulate",
                                     "render.simulate",
                                     "input.steps done",
                                     "input2.steps done",
                                     "render.steps done",
                                     "T.update",
                                     "input.animate",
                                     "input2.animate",
                                     "render.animate",
                                     "T.after",
                                     "input.prepare",
                                     "input2.prepare",
                                     "render.prepare",
                                     "input.draw",
                                     "input2.draw",
                                     "render.draw",
                                     "R.end"}));
}

TEST_F(Frames, StepsCoverGameTimeAndAStallCountsAsOneLongFrame) {
    CreateObject("T").Add<Ticker>();
    RunFrames(3);  // 0.1 s at 30 frames a second is five steps of 0.02 s.
    EXPECT_EQ(Count(TakeEvents(), "T.step"), 5);
    EXPECT_NEAR(Time().StepFraction, 0, 1e-3f);
    RunFrames(1);
    EXPECT_EQ(Count(TakeEvents(), "T.step"), 1);
    // The fourth frame adds 0.0333 s: one step takes 0.02 s and 0.0133 s is left, about 0.67 of a
    // step.
    EXPECT_NEAR(Time().StepFraction, (1 / 30. - .02) / .02, 1e-3);

    // Without the cap, 5 s would mean about 250 steps in a single frame.
    Clock->FrameSeconds = 5;
    RunFrames(1);
    EXPECT_EQ(Count(TakeEvents(), "T.step"), 5) << "capped at " << GameTime::MaxFrame << " s";
    EXPECT_FLOAT_EQ(Time().Delta, GameTime::MaxFrame);
    EXPECT_EQ(Time().FrameCount, 5);
}

TEST_F(Frames, TimeScaleZeroStopsStepsTimersAndWaitsInSecondsOnly) {
    SceneObject& object = CreateObject("T");
    object.Add<Ticker>();
    Runner& runner = object.Add<Runner>();
    runner.After(.05f, [] { Events().push_back("timer"); });
    runner.StartRoutine(runner.Waits(.05f, "wait"));
    runner.StartRoutine(runner.EveryEndOfFrame("eof"));
    runner.StartRoutine(runner.NextFrames("frame"));
    TakeEvents();
    // Ten frames are 0.33 s of real time, far beyond the 0.05 s waits, so a timer that ignored the
    // scale would show up.
    Time().Scale = 0;
    RunFrames(10);
    const Strings paused = TakeEvents();
    EXPECT_EQ(Count(paused, "T.step"), 0);
    EXPECT_EQ(Count(paused, "timer"), 0);
    EXPECT_EQ(Count(paused, "wait.waited"), 0);
    EXPECT_EQ(Count(paused, "T.update"), 10);
    EXPECT_EQ(Count(paused, "eof.end"), 10);
    EXPECT_EQ(Count(paused, "frame.next"), 10);
    EXPECT_EQ(Time().Delta, 0);
    EXPECT_GT(Time().UnscaledDelta, 0);

    Time().Scale = 1;
    // One frame gives 0.033 s, too little for 0.05 s; the second brings 0.067 s, so both waits end
    // here.
    RunFrames(2);
    const Strings resumed = TakeEvents();
    EXPECT_EQ(Count(resumed, "timer"), 1);
    EXPECT_EQ(Count(resumed, "wait.waited"), 1);
}

TEST_F(Frames, TimersFireOnTimeRepeatAndDieWithTheirOwner) {
    SceneObject& object = CreateObject("A");
    Runner& runner = object.Add<Runner>();
    std::vector<int64_t> frames;
    runner.After(.1f, [&] { frames.push_back(Time().FrameCount); });
    int repeats = 0;
    // The first run is due after 0 s, then one each 0.1 s, with 3 as the limit; without it, one
    // second would hold far more.
    runner.Every(
        0, .1f, [&] { ++repeats; }, 3);
    // Due at 0.5 s and then at 1.5 s, so it fires once in the first second.
    Timer forever = runner.Every(.5f, 1, [] { Events().push_back("forever"); });
    Timer cancelled = runner.After(.05f, [] { Events().push_back("cancelled"); });
    cancelled.Cancel();
    object.SetActive(false);  // Timers go on while their owner is switched off.
    RunSeconds(1);
    // 0.1 s is reached in the third frame of 1/30 s.
    EXPECT_EQ(frames, (std::vector<int64_t>{3}));
    EXPECT_EQ(repeats, 3);
    EXPECT_EQ(TakeEvents(), (Strings{"forever"}));
    EXPECT_TRUE(forever.IsActive());
    EXPECT_FALSE(cancelled.IsActive());

    Destroy(&object);
    // Long enough for the repeats due at 1.5, 2.5 and 3.5 s, had the timer outlived its owner. The
    // handle can still be asked afterwards.
    RunSeconds(3);
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_FALSE(forever.IsActive());
}

TEST_F(Frames, RoutinesWaitResumeAtTheEndOfTheFrameInTheOrderTheyBegan) {
    Runner& first = CreateObject("A").Add<Runner>();
    Runner& second = CreateObject("B").Add<Runner>();
    // B starts before A although its object is younger, which tells the order of starting from the
    // order of creation.
    second.StartRoutine(second.EveryEndOfFrame("B"));
    first.StartRoutine(first.EveryEndOfFrame("A"));
    const RoutineHandle waiting = first.StartRoutine(first.Waits(.1f, "wait"));
    EXPECT_EQ(TakeEvents(), (Strings{"wait.begun"})) << "runs up to its first wait at once";
    RunFrames(1);
    EXPECT_EQ(TakeEvents(), (Strings{"B.end", "A.end"}));
    RunFrames(2);
    // The 0.1 s are over in the third frame. The routine then waits for the end of that same frame
    // and resumes after B and A, which began earlier.
    EXPECT_EQ(TakeEvents(), (Strings{"B.end", "A.end", "wait.waited", "B.end", "A.end", "wait.end of frame"}));
    EXPECT_FALSE(waiting.IsRunning());
}

TEST_F(Frames, DeactivatingStopsRoutinesAndAnInactiveObjectStartsNone) {
    SceneObject& object = CreateObject("A");
    Runner& runner = object.Add<Runner>();
    const RoutineHandle routine = runner.StartRoutine(runner.NextFrames("A"));
    runner.SetEnabled(false);  // A disabled component's routines go on.
    RunFrames(1);
    EXPECT_EQ(TakeEvents(), (Strings{"A.next"}));
    object.SetActive(false);
    EXPECT_FALSE(routine.IsRunning());
    // Activating the object again does not bring the stopped routine back; a new one has to be
    // started.
    object.SetActive(true);
    RunFrames(2);
    EXPECT_TRUE(TakeEvents().empty());

    object.SetActive(false);
    // Refusal is no exception: the caller gets a handle that is not running, and an error is
    // logged.
    const RoutineHandle refused = runner.StartRoutine(runner.NextFrames("B"));
    EXPECT_FALSE(refused.IsRunning());
    ASSERT_EQ(Log.Errors.size(), 1u);
    EXPECT_NE(Log.Errors[0].find("inactive"), std::string::npos);
    object.SetActive(true);

    RoutineHandle stopped = runner.StartRoutine(runner.NextFrames("C"));
    runner.StartRoutine(runner.Throws());
    RunFrames(1);
    EXPECT_EQ(TakeEvents(), (Strings{"C.next"}));
    stopped.Stop();
    // D starts after another routine has thrown, and its two notes show that the failure ended
    // only the routine that threw.
    runner.StartRoutine(runner.NextFrames("D"));
    RunFrames(2);
    EXPECT_EQ(TakeEvents(), (Strings{"D.next", "D.next"}));
    ASSERT_EQ(Log.Errors.size(), 2u);
    EXPECT_NE(Log.Errors[1].find("routine broke"), std::string::npos);
}

TEST_F(Frames, MethodsCanBeCalledByNameNowOrLater) {
    SceneObject& object = CreateObject("A");
    Runner& runner = object.Add<Runner>();
    object.Add<Probe>();
    TakeEvents();
    EXPECT_TRUE(object.CallMethod("Say", "hello"));
    // Ping belongs to Probe and Say to Runner: the call on the object looks through its
    // components.
    EXPECT_TRUE(object.CallMethod("Ping"));
    EXPECT_FALSE(object.CallMethod("Nothing"));
    EXPECT_EQ(TakeEvents(), (Strings{"say hello", "A.ping"}));

    runner.CallLater("Ring", .1f);
    RunFrames(2);
    EXPECT_EQ(Count(TakeEvents(), "ring"), 0);
    RunFrames(1);
    EXPECT_EQ(Count(TakeEvents(), "ring"), 1);
    // An unknown name gives an inactive timer and logs the one error counted below; the failed
    // CallMethod above logged none.
    EXPECT_FALSE(runner.CallLater("Nothing", 0).IsActive());
    EXPECT_EQ(Log.Errors.size(), 1u);
}

TEST_F(Frames, SignalHandlersDieWithTheirOwnersAndMayChangeWhileItFires) {
    Signal<int> signal;
    SceneObject& owner = CreateObject("Owner");
    Probe& probe = CreateObject("Bound").Add<Probe>();
    // A binding names a component and its method, whereas Connect takes a function and an owner.
    // One Fire reaches both kinds.
    signal.Bindings.push_back({&probe, "Ping"});
    std::vector<int> seen;
    signal.Connect(owner, [&](int value) {
        seen.push_back(value);
        // Adds to the signal from inside its own Fire. Were the new handler run at once, seen
        // would also hold -1.
        signal.Connect(owner, [&](int later) { seen.push_back(-later); });
    });
    TakeEvents();
    signal.Fire(1);
    EXPECT_EQ(seen, (std::vector<int>{1})) << "a handler added while it fires waits for the next time";
    EXPECT_EQ(TakeEvents(), (Strings{"Bound.ping"}));
    Destroy(&owner);
    Destroy(&probe.Object());
    RunFrames(1);
    TakeEvents();
    // By now the owner has two handlers, the first and the one added during Fire(1). Either would
    // add to seen, 2 or -2, if it were still connected.
    signal.Fire(2);
    EXPECT_EQ(seen, (std::vector<int>{1}));
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(Frames, AServiceThatThrowsIsLoggedAndTheOthersRun) {
    struct Broken : System {
        Broken() : System(SystemOrder::Window) {}
        void OnDraw() override { throw std::runtime_error("no window"); }
    };
    Broken broken;
    Recorder after(SystemOrder::Render, "r");
    // The exception does not leave RunFrames: it becomes one logged error that carries its text,
    // and the other system still draws.
    RunFrames(1);
    EXPECT_EQ(Count(TakeEvents(), "r.draw"), 1);
    ASSERT_EQ(Log.Errors.size(), 1u);
    EXPECT_NE(Log.Errors[0].find("no window"), std::string::npos);
}

TEST_F(Frames, ShutdownTellsActiveObjectsAndTheFrameFlushesPreferences) {
    struct Quitter : Component {
        void OnQuit() override { Events().push_back(Object().Name + ".quit"); }
    };
    CreateObject("On").Add<Quitter>().SetEnabled(false);
    CreateObject("Off").Add<Quitter>();
    FindObject("Off")->SetActive(false);
    Shared<Preferences>().SetInt("IsSign", 1);
    RunFrames(1);
    // Read before Shutdown, so the file must come from the frame itself. A missing file would be
    // parsed as empty text.
    EXPECT_EQ(ParseJson(Shared<DataFolder>().Read("prefs.json").value_or("")), Json({{"IsSign", 1}}));
    Game->Shutdown();
    EXPECT_EQ(TakeEvents(), (Strings{"On.quit"})) << "disabled components hear it, inactive objects do not";
}

}  // namespace
}  // namespace bly
