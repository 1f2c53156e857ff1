/*
 * Checks animators by writing small clips and controllers as JSON assets, loading them onto an
 * object with one child, and reading where that child stands after Evaluate has moved time on by a
 * number of seconds. Make comes first in the tests that use it, since it creates the object, the
 * child and the listener they read. The expected positions follow from the clips' keys by linear
 * mixing. The root motion tests have their own fixture and look for the bone's movement on the
 * object or in the listener's reports. The last tests cover scene JSON and the errors for faulty
 * controllers.
 */
#include "platform/anim/Animator.h"
#include "platform/anim/CameraPath.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/anim/AnimComponents.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Schema.h"
#include "support/GameTest.h"

namespace bly {
namespace {

// Two poses of a part: "slide" moves it from x 0 to x 2 over 1 s, "rest" holds it at z 1.
constexpr const char* SlideClip =
    R"({"Channels": [{"Path": "Part", "Times": [0, 1], "Position": [[0, 0, 0], [2, 0, 0]]}],
                                      "Events": [{"Time": 0.5, "Method": "Footstep", "Argument": "left"}]})";
// Two equal keys give a still pose with a length of 1 s. It uses z while "slide" uses x, so in a
// blend each axis shows one clip's share.
constexpr const char* RestClip =
    R"({"Channels": [{"Path": "Part", "Times": [0, 1], "Position": [[0, 0, 1], [0, 0, 1]]}]})";

// Sits beside the animator and records what it sends out: clip events by method name and root
// motion through the override.
struct Listener : Component {
    int Steps = 0;
    std::string Last;
    std::vector<Vec3> Moves;

    // The name has to match the event's "Method" in the clip, since that text is what connects the
    // two.
    static void Describe(Schema& s) { s.Method("Footstep", &Listener::Footstep); }
    void Footstep(const std::string& foot) {
        ++Steps;
        Last = foot;
    }
    // The delta covers the current step only, so it is read here, once for each report.
    void OnRootMotion() override { Moves.push_back(Get<Animator>()->DeltaPosition()); }
};

class AnimatorTest : public GameTest {
protected:
    // The clips have to exist before a controller is loaded, because controllers refer to them by
    // file name without folder or extension.
    AnimatorTest() {
        WriteAsset("animations/slide.json", SlideClip);
        WriteAsset("animations/rest.json", RestClip);
    }

    Animator& Make(const std::string& controller) {
        WriteAsset("animators/test.json", controller);
        SceneObject& root = CreateObject("Figure");
        // The clips' "Path" is looked up below the animator's object, so the child needs exactly
        // this name.
        part = &CreateObject("Part", &root);
        listener = &root.Add<Listener>();
        Animator& animator = root.Add<Animator>();
        animator.Controller = LoadAsset<AnimatorController>("test");
        return animator;
    }

    SceneObject* part = nullptr;
    Listener* listener = nullptr;
};

TEST_F(AnimatorTest, PosesTheBoundObjectBetweenKeys) {
    Animator& animator = Make(R"({"States": [{"Name": "Slide", "Clip": "slide", "Loop": false}]})");
    animator.Evaluate(.25f);
    EXPECT_NEAR(part->LocalPosition().x, .5f, 1e-4f);
    // Evaluate takes a step, not a point in time: .25 + .5 = .75 s, and at 2 units a second x is
    // 1.5.
    animator.Evaluate(.5f);
    EXPECT_NEAR(part->LocalPosition().x, 1.5f, 1e-4f);
    animator.Evaluate(5);  // past the end of a clip that does not loop
    EXPECT_NEAR(part->LocalPosition().x, 2, 1e-4f);
    EXPECT_EQ(animator.CurrentStateName(), "Slide");
}

TEST_F(AnimatorTest, TheFrameRunsRunningAnimatorsOnly) {
    Animator& animator = Make(R"({"States": [{"Name": "Slide", "Clip": "slide", "Loop": false}]})");
    RunSeconds(.5f);
    const float played = part->LocalPosition().x;
    // The frames drive the animator without a call to Evaluate; the tolerance of .1 allows for .05
    // s of difference in the time played.
    EXPECT_NEAR(played, 1, .1f);
    animator.SetEnabled(false);
    RunSeconds(.3f);
    // Compared exactly, since a disabled animator must not write the pose at all.
    EXPECT_EQ(part->LocalPosition().x, played);
}

// "Slide" has speed 0 and stays on its first key, so whatever moves the part during the transition
// is the fade itself.
constexpr const char* DoorController = R"({
    "Parameters": [{"Name": "Open", "Type": "Bool"}],
    "States": [{"Name": "Rest", "Clip": "rest"}, {"Name": "Slide", "Clip": "slide", "Speed": 0}],
    "Transitions": [{"Name": "Opening", "From": "Rest", "To": "Slide", "Duration": 0.5,
                     "Conditions": [{"Parameter": "Open", "Mode": "If"}]}]})";

TEST_F(AnimatorTest, TransitionCrossFadesOverItsDuration) {
    Animator& animator = Make(DoorController);
    animator.Evaluate(.1f);
    EXPECT_FALSE(animator.IsInTransition());
    animator.SetBool("Open", true);
    // This step does not count towards the fade. If it did, the next .125 s would end at .225 / .5
    // = .45 of the fade and not at a quarter.
    animator.Evaluate(.1f);  // the transition is taken
    EXPECT_TRUE(animator.IsInTransition());
    EXPECT_EQ(animator.TransitionName(), "Opening");
    EXPECT_EQ(animator.NextStateName(), "Slide");

    // "Slide" stands still at x 0, z 0; "Rest" holds z 1: a quarter into the fade, z is three quarters.
    animator.Evaluate(.125f);
    EXPECT_NEAR(part->LocalPosition().z, .75f, 1e-3f);
    // .375 of .5 s: three quarters faded, so a quarter of the z is left.
    animator.Evaluate(.25f);
    EXPECT_NEAR(part->LocalPosition().z, .25f, 1e-3f);
    // Completes the .5 s. The target becomes the current state and the transition's name is
    // cleared.
    animator.Evaluate(.125f);
    EXPECT_NEAR(part->LocalPosition().z, 0, 1e-3f);
    EXPECT_FALSE(animator.IsInTransition());
    EXPECT_EQ(animator.CurrentStateName(), "Slide");
    EXPECT_EQ(animator.TransitionName(), "");
}

TEST_F(AnimatorTest, EventCallsItsMethodOncePerLoop) {
    Animator& animator = Make(R"({"States": [{"Name": "Slide", "Clip": "slide"}]})");
    // The event sits at .5 s of a 1 s clip, so 3 s of small steps pass it three times.
    for (int i = 0; i < 30; ++i) animator.Evaluate(.1f);  // three loops in small steps
    EXPECT_EQ(listener->Steps, 3);
    EXPECT_EQ(listener->Last, "left");
    // From 3 s to 5 s the step passes 3.5 and 4.5; a long step must not merge the loops it skips
    // into one call.
    animator.Evaluate(2);  // two more loops in one step
    EXPECT_EQ(listener->Steps, 5);
    // At speed 0 no clip time passes, so no event can be reached.
    animator.Speed = 0;
    animator.Evaluate(1);
    EXPECT_EQ(listener->Steps, 5);
}

TEST_F(AnimatorTest, TriggerIsUsedUpAndPicksAPose) {
    // Both transitions wait for the same trigger and the number picks between them. With a
    // duration of 0 the change is complete within one step.
    Animator& animator = Make(R"({
        "Parameters": [{"Name": "Number", "Type": "Int"}, {"Name": "Activate", "Type": "Trigger"}],
        "States": [{"Name": "Idle", "Clip": "rest"}, {"Name": "Pose1", "Clip": "rest"}, {"Name": "Pose2", "Clip": "slide"}],
        "Transitions": [
            {"From": "Any", "To": "Pose1", "Duration": 0, "Conditions": [
                {"Parameter": "Activate", "Mode": "If"}, {"Parameter": "Number", "Mode": "Equals", "Threshold": 1}]},
            {"From": "Any", "To": "Pose2", "Duration": 0, "Conditions": [
                {"Parameter": "Activate", "Mode": "If"}, {"Parameter": "Number", "Mode": "Equals", "Threshold": 2}]}]})");
    // Number and trigger are both set before the step, because the conditions are tested together
    // during Evaluate.
    animator.SetInt("Number", 2);
    animator.SetTrigger("Activate");
    animator.Evaluate(.1f);
    EXPECT_EQ(animator.CurrentStateName(), "Pose2");
    // Taking the transition resets the trigger; GetBool reads triggers as well.
    EXPECT_FALSE(animator.GetBool("Activate"));
    animator.SetInt("Number", 1);
    animator.Evaluate(.1f);
    EXPECT_EQ(animator.CurrentStateName(), "Pose2") << "no trigger, no change";
}

TEST_F(AnimatorTest, OneDimensionalBlendMixesTheNeighbours) {
    Animator& animator = Make(R"({
        "Parameters": [{"Name": "Speed", "Type": "Float"}],
        "States": [{"Name": "Move", "Blend": {"Type": "1D", "Parameter": "Speed", "Children": [
            {"Clip": "rest", "Threshold": 0}, {"Clip": "slide", "Threshold": 2}]}}]})");
    // .5 lies a quarter of the way from threshold 0 to 2, so "slide" weighs .25 and "rest" .75.
    animator.SetFloat("Speed", .5f);
    animator.Evaluate(.5f);  // rest: (0, 0, 1); slide at half: (1, 0, 0); a quarter of the way
    EXPECT_NEAR(part->LocalPosition().x, .25f, 1e-3f);
    EXPECT_NEAR(part->LocalPosition().z, .75f, 1e-3f);
}

TEST_F(AnimatorTest, PlayAndCrossFadeFromCode) {
    Animator& animator = Make(DoorController);
    animator.Play("Slide", .5f);
    // A step of zero writes the pose without moving time: halfway through "slide", x is 1.
    animator.Evaluate(0);
    EXPECT_NEAR(part->LocalPosition().x, 1, 1e-4f);
    animator.CrossFade("Rest", .2f);
    EXPECT_TRUE(animator.IsInTransition());
    // A fade started from code belongs to none of the controller's transitions, so it has no name,
    // though it counts as one at once, before the next step.
    EXPECT_EQ(animator.TransitionName(), "");
    animator.Evaluate(.2f);
    EXPECT_EQ(animator.CurrentStateName(), "Rest");

    Log::Capture capture;  // unknown names are only noted
    animator.Play("Nowhere");
    animator.SetFloat("Nothing", 1);
    EXPECT_EQ(animator.CurrentStateName(), "Rest");
}

// The root bone walks 2 m forward a second and turns 90 degrees a second.
constexpr const char* WalkClip = R"({"Channels": [{"Path": "Hips", "Times": [0, 1],
    "Position": [[0, 1, 0], [0, 1, 2]]}]})";
// The three numbers are degrees about x, y and z, so the bone turns about the upright axis.
constexpr const char* TurnClip = R"({"Channels": [{"Path": "Hips", "Times": [0, 1],
    "Rotation": [[0, 0, 0], [0, 90, 0]]}]})";

class RootMotionTest : public GameTest {
protected:
    // Clip and mode are the only differences between these tests. The controller loops its one
    // state, so motion has to add up across the clip's end.
    Animator& Make(const char* clip, RootMotionMode mode) {
        WriteAsset("animations/move.json", clip);
        WriteAsset("animators/mover.json", R"({"States": [{"Name": "Move", "Clip": "move"}]})");
        SceneObject& root = CreateObject("Walker");
        hips = &CreateObject("Hips", &root);
        listener = &root.Add<Listener>();
        Animator& animator = root.Add<Animator>();
        animator.Controller = LoadAsset<AnimatorController>("mover");
        // Names the bone whose movement is taken out of the pose and given to the object or
        // reported, depending on the mode. It has to match both the child and the clip's path.
        animator.RootBone = "Hips";
        animator.RootMotion = mode;
        return animator;
    }

    SceneObject* hips = nullptr;
    Listener* listener = nullptr;
};

TEST_F(RootMotionTest, AppliedMotionMatchesTheClipAcrossLoops) {
    Animator& animator = Make(WalkClip, RootMotionMode::Apply);
    // The clip's forward is z, and the object's turn carries it to world x: .25 s at 2 m a second
    // is .5 m.
    animator.Object().SetEulerAngles({0, 90, 0});  // facing +x
    animator.Evaluate(.25f);
    EXPECT_NEAR(Distance(animator.Object().Position(), {.5f, 0, 0}), 0, 1e-4f);
    EXPECT_NEAR(Distance(hips->LocalPosition(), {0, 1, 0}), 0, 1e-4f) << "the bone stays over the object";
    // With the first step this makes 2.5 s, or 5 m. A delta taken naively between the last key and
    // the first would pull the object back 2 m at each loop.
    for (int i = 0; i < 9; ++i) animator.Evaluate(.25f);  // 2.5 s: two and a half loops
    EXPECT_NEAR(Distance(animator.Object().Position(), {5, 0, 0}), 0, 1e-3f);
}

TEST_F(RootMotionTest, TurningClipTurnsTheObject) {
    Animator& animator = Make(TurnClip, RootMotionMode::Apply);
    animator.Evaluate(.5f);
    EXPECT_NEAR(Angle(animator.Object().Rotation(), AngleAxis(45, Axis::Up)), 0, .05f);
    // The turn has moved to the object. Left on the bone as well, it would show twice.
    EXPECT_NEAR(Angle(hips->LocalRotation(), Quat{}), 0, .05f);
    // At 1.5 s in all, the step has crossed the loop's end at 90 degrees and gone on to 135.
    animator.Evaluate(1);
    EXPECT_NEAR(Angle(animator.Object().Rotation(), AngleAxis(135, Axis::Up)), 0, .05f);
}

TEST_F(RootMotionTest, ReportedMotionLeavesTheObjectToItsComponents) {
    Animator& animator = Make(WalkClip, RootMotionMode::Report);
    animator.Evaluate(.1f);
    animator.Evaluate(.2f);
    ASSERT_EQ(listener->Moves.size(), 2u);
    // The second report holds its own step only: .2 s at 2 m a second.
    EXPECT_NEAR(Distance(listener->Moves[1], {0, 0, .4f}), 0, 1e-4f);
    // The object has not moved, so its root position is its place plus the latest step, .4, and
    // not the .6 of both steps together.
    EXPECT_NEAR(Distance(animator.RootPosition(), {0, 0, .4f}), 0, 1e-4f);
    EXPECT_EQ(animator.Object().Position(), Vec3(0, 0, 0));
}

TEST_F(AnimatorTest, ScenesWriteAnimatorsAndFlights) {
    // Makes the type names in the scene text below known, so it has to come before Spawn.
    RegisterAnimComponents(Shared<ComponentRegistry>());
    WriteAsset("animators/slider.json", R"({"States": [{"Name": "Slide", "Clip": "slide", "Loop": false}]})");
    SceneObject& spawned = Spawn(R"({"name": "Crane", "children": [{"name": "Part"}], "components": [
        {"type": "Animator", "Controller": "slider", "Speed": 2, "RootMotion": "Off"},
        {"type": "CameraPath", "Points": [{"Position": [0, 1, 0], "Time": 0}, {"Position": [0, 1, 5], "Time": 2}]}]})");
    Animator& animator = *spawned.Get<Animator>();
    // Speed 2 turns .25 s into .5 s of the clip, which puts x at 1.
    animator.Evaluate(.25f);
    EXPECT_NEAR(spawned.Find("Part")->LocalPosition().x, 1, 1e-4f);
    // The flight lasts until its last point's time.
    EXPECT_EQ(spawned.Get<CameraPath>()->Duration(), 2);
}

TEST_F(AnimatorTest, ControllerErrorsNameTheFileAndTheFault) {
    // Fault is a piece of the expected message, not the whole text. Each JSON breaks one rule and
    // keeps the others: the transition to the absent "B" has an exit time, so that a lacking
    // condition is not what gets reported.
    struct Case {
        const char* Json;
        const char* Fault;
    };
    for (const Case& c : {
             Case{R"({"States": []})", "no states"},
             Case{R"({"States": [{"Name": "A"}]})", "needs a clip"},
             Case{R"({"States": [{"Name": "A", "Clip": "rest"}], "Transitions": [{"From": "A", "To": "B",
                     "HasExitTime": true}]})",
                  "leads to no state"},
             Case{R"({"States": [{"Name": "A", "Clip": "rest"}], "Transitions": [{"From": "A", "To": "A"}]})",
                  "needs a condition or an exit time"},
             Case{R"({"Parameters": [{"Name": "P", "Type": "Bool"}], "States": [{"Name": "A", "Clip": "rest"}],
                     "Transitions": [{"From": "A", "To": "A", "Conditions": [{"Parameter": "P", "Mode": "Greater"}]}]})",
                  "the wrong way"},
             Case{R"({"States": [{"Name": "A", "Clip": "missing"}]})", "missing"},
         }) {
        try {
            // "rest" resolves because the fixture wrote it, while "missing" was never written. The
            // path passed here is the one the message has to name.
            AnimatorController::FromJson(*ParseJson(c.Json), "animators/bad.json");
            // Reached only if the faulty controller was accepted. ADD_FAILURE does not stop the
            // test, so the remaining cases still run.
            ADD_FAILURE() << "accepted " << c.Json;
        } catch (const AssetError& error) {
            EXPECT_NE(std::string(error.what()).find("animators/bad.json"), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find(c.Fault), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace bly
