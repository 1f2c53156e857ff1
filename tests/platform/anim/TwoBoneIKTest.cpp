/*
 * Checks the two-bone solver on a simple arm, then the same reach driven by an animator. The
 * direct tests call the solver once and read the joints' world positions. The animator test goes
 * the whole way: evaluating with the IK pass on calls the component's hook, the hook sets a goal
 * and its weights, and the hand ends up there.
 */
#include "platform/anim/TwoBoneIK.h"

#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/core/Assets.h"
#include "support/GameTest.h"

namespace bly {
namespace {

// An arm hanging straight down from the shoulder: 0.3 m upper arm, 0.25 m forearm.
class TwoBoneIKTest : public GameTest {
protected:
    TwoBoneIKTest() {
        body = &CreateObject("Body");
        shoulder = &CreateObject("Shoulder", body);
        shoulder->SetLocalPosition({.2f, 1.4f, 0});
        elbow = &CreateObject("Elbow", shoulder);
        elbow->SetLocalPosition({0, -.3f, 0});
        elbow->SetLocalEulerAngles({-10, 0, 0});  // a slight bend forward, as an animation leaves it
        hand = &CreateObject("Hand", elbow);
        hand->SetLocalPosition({0, -.25f, 0});
    }

    SceneObject *body, *shoulder, *elbow, *hand;
};

TEST_F(TwoBoneIKTest, ReachesAReachableTargetKeepingTheBones) {
    // The target is about 0.40 m from the shoulder, inside the full reach of 0.55 m, so the elbow
    // has to bend.
    const Vec3 target{.5f, 1.3f, .25f};
    SolveTwoBone(*shoulder, *elbow, *hand, target);
    EXPECT_NEAR(Distance(hand->Position(), target), 0, 1e-3f);
    EXPECT_NEAR(Distance(shoulder->Position(), elbow->Position()), .3f, 1e-4f);
    EXPECT_NEAR(Distance(elbow->Position(), hand->Position()), .25f, 1e-4f);
    EXPECT_NEAR(Distance(shoulder->Position(), {.2f, 1.4f, 0}), 0, 1e-5f) << "the shoulder stays put";
}

TEST_F(TwoBoneIKTest, StretchesTowardATargetOutOfReach) {
    // Two metres straight ahead is far beyond the arm, so the hand should end at about (0.2, 1.4,
    // 0.55).
    const Vec3 target{.2f, 1.4f, 2};
    SolveTwoBone(*shoulder, *elbow, *hand, target);
    const Vec3 along = Normalized(target - shoulder->Position());
    EXPECT_NEAR(Distance(hand->Position(), shoulder->Position() + along * .55f), 0, 2e-3f);
}

TEST_F(TwoBoneIKTest, AnimatorReachesForItsGoalsAfterTheHook) {
    // The goal is set inside the hook, so the hand can reach it in the same evaluation. Full
    // weights leave nothing of the animated position or rotation.
    struct Reacher : Component {
        Vec3 Goal{0};
        int Calls = 0;
        void OnInverseKinematics() override {
            ++Calls;
            Animator& animator = *Get<Animator>();
            animator.SetIKGoal(IKGoal::RightHand, Goal, Quat{});
            animator.SetIKWeights(IKGoal::RightHand, 1, 1);
        }
    };
    // The clip has a single key that holds the shoulder at its fixture position, so any movement
    // of the hand comes from the IK.
    WriteAsset("animations/still.json", R"({"Channels": [{"Path": "Shoulder", "Times": [0],
        "Position": [[0.2, 1.4, 0]]}]})");
    WriteAsset("animators/still.json", R"({"States": [{"Name": "Still", "Clip": "still"}]})");
    Reacher& reacher = body->Add<Reacher>();
    reacher.Goal = {.4f, 1.2f, .3f};
    Animator& animator = body->Add<Animator>();
    animator.Controller = LoadAsset<AnimatorController>("still");
    animator.RightHand = "Hand";
    animator.Evaluate(.1f);
    EXPECT_EQ(reacher.Calls, 0) << "only with the IK pass";
    animator.IKPass = true;
    animator.Evaluate(.1f);
    EXPECT_EQ(reacher.Calls, 1);
    EXPECT_NEAR(Distance(hand->Position(), reacher.Goal), 0, 1e-3f);
    EXPECT_NEAR(Angle(hand->Rotation(), Quat{}), 0, .1f);
}

}  // namespace
}  // namespace bly
