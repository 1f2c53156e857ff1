/*
 * Checks street figures that walk along linked waypoints, wave at the camera, can be suspended and
 * fall as ragdolls. Chain spawns the waypoints and links them, Figure spawns a walker from a
 * template, and SetTarget sends it to the first waypoint, after which it finds its own way along
 * NextTargets. The tests then step the scene frame by frame, through RunUntil where the moment of
 * an event is open, and read positions and states in between. Distances are in metres, and 30
 * frames make a second.
 */
#include <fmt/format.h>

#include "platform/anim/Animator.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"
#include "support/GameTest.h"
#include "traffic/NPCMovement.h"
#include "traffic/NPCMovementTarget.h"
#include "traffic/RagdollHelper.h"
#include "traffic/RoadFixture.h"

namespace bly {
namespace {

/// Street figures from the game's templates, walking on a flat ground between waypoints written here.
class PedestrianTest : public GameTest {
protected:
    PedestrianTest() {
        // The ground is put on GroundLayer, and its top is at height 0: centre -0.5 plus half of
        // the 1 m thickness.
        Spawn(fmt::format(R"({{"name": "Ground", "layer": {}, "position": [0, -0.5, 0], )"
                          R"("components": [{{"type": "BoxCollider", "Size": [400, 1, 400]}}]}})",
                          GroundLayer));
    }
    /// Waypoints in a chain, each leading to the next; the last one leads nowhere.
    std::vector<NPCMovementTarget*> Chain(const std::vector<Vec3>& points, const char* type = "ZoNPCTarget",
                                          float lastYaw = 0) {
        std::vector<NPCMovementTarget*> chain;
        for (size_t i = 0; i < points.size(); ++i) {
            // Only the last waypoint is turned by lastYaw, the others keep yaw 0. The type has to
            // be NPCMovementTarget or derive from it, since the component is fetched by that class
            // below.
            SceneObject& at = Spawn(fmt::format(
                R"({{"name": "W{}", "position": [{}, {}, {}], "rotation": [0, {}, 0], "components": [{{"type": "{}"}}]}})",
                _waypoints++, points[i].x, points[i].y, points[i].z, i + 1 == points.size() ? lastYaw : 0, type));
            chain.push_back(at.Get<NPCMovementTarget>());
            // Links run forward only: three points give W0 to W1 to W2, and W2 has an empty list.
            if (i > 0) chain[i - 1]->NextTargets.emplace_back(chain[i]);
        }
        return chain;
    }
    ZoNPCMovement& Figure(int model, const Vec3& at, float yaw = 0) {
        SceneObject& figure =
            Spawn(fmt::format(R"({{"include": "traffic/pedestrian_{}", "name": "Figure{}"}})", model, _figures++));
        // The pose comes before SetActive(true), so a figure whose template spawns inactive wakes
        // in its place.
        figure.SetPose(at, AngleAxis(yaw, Axis::Up));
        figure.SetActive(true);
        return *figure.Get<ZoNPCMovement>();
    }
    /// Runs until `done` or `seconds` have passed; false on the timeout.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        // The condition is tested before each frame and once more after the last: 3 seconds mean
        // up to 90 frames and 91 tests. If it holds at the start, no frame is run.
        for (int frame = 0; frame < seconds * 30; ++frame) {
            if (done()) return true;
            RunFrames(1);
        }
        return done();
    }

    // Counted up through a whole test, so names stay distinct when one test builds several chains
    // or figures in the same scene.
    int _waypoints = 0, _figures = 0;
};

TEST_F(PedestrianTest, WalksItsWayWithAFootAlwaysPlantedAndTurnsBackAtADeadEnd) {
    for (int model : {0, 3}) {  // the tallest and the shortest stride
        // Both models walk in one scene, at x 0 and x 30, far enough apart to keep out of each
        // other's way.
        const float x = model * 10.f;
        const std::vector<NPCMovementTarget*> chain = Chain({{x, 0, 5}, {x, 0, 40}});
        ZoNPCMovement& npc = Figure(model, {x, 0.2f, 0});
        RunFrames(2);
        npc.SetTarget(chain[0]);
        EXPECT_EQ(npc.CurrentTarget(), nullptr) << "sets off after a moment";
        SceneObject* feet[] = {npc.Object().FindDeep("FootL"), npc.Object().FindDeep("FootR")};
        ASSERT_TRUE(feet[0] && feet[1]);
        Vec3 before[] = {feet[0]->Position(), feet[1]->Position()};
        Vec3 body = npc.Object().Position();
        // `lowest` starts at 1, above the .12 it is checked against, so the check fails unless a
        // foot really comes down.
        double planted = 0, walked = 0, lowest = 1;
        int frames = 0;
        // Ends just short of the waypoint at z 40, or after 40 seconds if the figure never gets
        // there.
        for (int frame = 0; frame < 30 * 40 && npc.Object().Position().z < 39.6f; ++frame) {
            RunFrames(1);
            const Vec3 now[] = {feet[0]->Position(), feet[1]->Position()};
            const float moved = Length(Flat(npc.Object().Position() - body));
            body = npc.Object().Position();
            // One foot or the other carries the figure: it stands still on the ground while the body goes over it.
            const float still = std::min(Length(Flat(now[0] - before[0])), Length(Flat(now[1] - before[1])));
            // Measured on the steady stretch only, clear of the start, the first waypoint at z 5
            // and the halt at the end.
            if (body.z > 10 && body.z < 35) {
                planted += still;
                walked += moved;
                lowest = std::min<double>(lowest, std::min(now[0].y, now[1].y));
                ++frames;
            }
            // Updated outside the measured stretch too; otherwise the first sample at z 10 would
            // span the whole way from the start.
            before[0] = now[0];
            before[1] = now[1];
        }
        EXPECT_GT(npc.Object().Position().z, 39.5f) << "came to the end of its way";
        EXPECT_NEAR(npc.Object().Position().x, x, .3f) << "straight along its way";
        ASSERT_GT(frames, 30);
        // Metres per frame times 30 frames a second: 25 m in 500 frames is 0.05 m a frame, or 1.5
        // m/s.
        const float speed = static_cast<float>(walked / frames * 30);
        EXPECT_GT(speed, 1) << "a walking pace, m/s";
        EXPECT_LT(speed, 1.8f);
        // Over 25 m walked, the steadier foot may slide less than 3.75 m in total.
        EXPECT_LT(planted / walked, .15) << "the foot on the ground hardly slides";
        EXPECT_LT(lowest, .12) << "the ankles come down to the ground";
        // The last waypoint has no next one, so the figure must take up the waypoint before it.
        EXPECT_TRUE(RunUntil([&] { return npc.CurrentTarget() == chain[0]; }, 3)) << "back to where it came from";
        EXPECT_TRUE(RunUntil([&] { return npc.Object().Position().z < 30; }, 15));
    }
}

TEST_F(PedestrianTest, AtAFinalWaypointItTurnsToItsHeadingStopsAndSaysSo) {
    // The plain NPCMovementTarget ends the walk here, where the ZoNPCTarget chain above sends the
    // figure back. The last leg runs at yaw 45, so facing 90 takes a turn after arrival.
    const std::vector<NPCMovementTarget*> chain = Chain({{0, 0, 6}, {4, 0, 10}}, "NPCMovementTarget", 90);
    ZoNPCMovement& npc = Figure(1, {0, 0.1f, 0});
    int finished = 0, argument = 0;
    // The 7 is passed through to the callback, which tells that the argument given to SetTarget is
    // the one delivered.
    npc.SetTarget(
        chain[0], [&](const int& arg) { ++finished, argument = arg; }, 7);
    ASSERT_TRUE(RunUntil([&] { return finished > 0; }, 20));
    EXPECT_EQ(argument, 7);
    EXPECT_EQ(npc.CurrentTarget(), nullptr);
    EXPECT_LT(Angle(npc.Object().Rotation(), chain[1]->Object().Rotation()), 2) << "faces the waypoint's way";
    const Vec3 stood = npc.Object().Position();
    RunSeconds(3);
    EXPECT_LT(Distance(npc.Object().Position(), stood), .05f) << "and stays";
    EXPECT_TRUE(chain[1]->Walkers().empty() && chain[0]->Walkers().empty()) << "no waypoint keeps it";
}

TEST_F(PedestrianTest, AWalkerHeldUpIsPutOnItsWaypoint) {
    // The wall covers x -3 to 3 at z 4, straight across the line from the figure to its first
    // waypoint.
    Spawn(R"({"name": "Wall", "position": [0, 1, 4], "components": [{"type": "BoxCollider", "Size": [6, 2, 0.5]}]})");
    const std::vector<NPCMovementTarget*> chain = Chain({{0, 0, 10}, {0, 0, 30}});
    ZoNPCMovement& npc = Figure(0, {0, 0.1f, 0});
    npc.SetTarget(chain[0]);
    ASSERT_TRUE(RunUntil([&] { return npc.Object().Position().z > 9; }, 10)) << "past the wall at once";
    // Being put there does not skip the waypoint: it is still the current target when the figure
    // appears past the wall.
    EXPECT_EQ(npc.CurrentTarget(), chain[0]);
}

TEST_F(PedestrianTest, AnIdleFigureNearTheCameraWavesAgainAndAgainOneTimerAtATime) {
    // The camera stands 8 m in front of the figure and is turned by 180 degrees to look at it.
    Spawn(R"({"name": "Camera", "tag": "MainCamera", "position": [0, 1.6, 8], "rotation": [0, 180, 0],)"
          R"( "components": [{"type": "Camera"}]})");
    ZoNPCMovement& npc = Figure(2, {0, 0.1f, 0});
    Animator& animator = *npc.GetAnimator();
    int waves = 0;
    bool wasWaving = false;
    for (int frame = 0; frame < 30 * 12; ++frame) {
        RunFrames(1);
        EXPECT_FALSE(npc.IsWaving() && npc.HasWaveTimer()) << "never a second timer beside a wave";
        const bool waving = animator.CurrentStateName() == "Waving";
        // Counts the start of a wave, not its frames: the states no, yes, yes, no, yes add 2.
        waves += waving && !wasWaving;
        wasWaving = waving;
    }
    EXPECT_GE(waves, 3);
    // 52 m from the camera; the 4 seconds after it let a wave or timer already under way run out.
    npc.Object().SetPosition({0, .1f, 60});
    RunSeconds(4);
    EXPECT_FALSE(npc.HasWaveTimer() || npc.IsWaving()) << "too far from the camera";
}

TEST_F(PedestrianTest, OffScreenOrSuspendedItNeitherWalksNorAnimates) {
    const std::vector<NPCMovementTarget*> chain = Chain({{0, 0, 30}});
    ZoNPCMovement& npc = Figure(4, {0, 0.1f, 0});
    npc.SetTarget(chain[0]);
    RunSeconds(3);
    const float z = npc.Object().Position().z;
    EXPECT_GT(z, 1);
    npc.SetVisible(false);
    EXPECT_FALSE(npc.GetAnimator()->IsEnabled());
    RunSeconds(2);
    EXPECT_NEAR(npc.Object().Position().z, z, .01f);
    // Shown again before Suspend, so that what holds the figure now is the suspension and not its
    // being off screen.
    npc.SetVisible(true);
    npc.Suspend();
    RunSeconds(2);
    EXPECT_NEAR(npc.Object().Position().z, z, .01f);
    EXPECT_FALSE(npc.GetAnimator()->IsEnabled());
    npc.Resume();
    EXPECT_TRUE(npc.GetAnimator()->IsEnabled());
    RunSeconds(2);
    EXPECT_GT(npc.Object().Position().z, z + 1);
}

TEST_F(PedestrianTest, ARagdollFallsOnItsJointsAndRevivesAsItWas) {
    ZoNPCMovement& npc = Figure(0, {0, 0.1f, 0});
    RunFrames(3);
    RagdollHelper& ragdoll = *npc.RH();
    SceneObject* root = ragdoll.SkeletonRoot();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->Layer, 10);
    // The same bodies are checked standing, fallen and revived, so the pointers must stay good:
    // the ragdoll switches its bodies over and does not rebuild them.
    std::vector<Rigidbody*> bodies = root->GetAllInChildren<Rigidbody>();
    EXPECT_GE(bodies.size(), 11u) << "hips, chest, head and the limbs";
    for (const Rigidbody* body : bodies)
        EXPECT_TRUE(body->IsKinematic() && !body->IsEnabled())
            << "animated, the bones carry the limbs, out of the physics";
    SceneObject* head = npc.Object().FindDeep("Head");
    const float standing = head->Position().y;

    // The switch is immediate: layers, animator and bodies are checked without a frame in between.
    npc.SetDead(true);
    EXPECT_TRUE(ragdoll.Ragdolled());
    EXPECT_EQ(root->Layer, 14);
    // The layer has to change down the whole skeleton, so a bone below the root is looked at as
    // well.
    EXPECT_EQ(root->FindDeep("Head")->Layer, 14);
    EXPECT_FALSE(npc.GetAnimator()->IsEnabled());
    for (const Rigidbody* body : bodies) EXPECT_TRUE(!body->IsKinematic() && body->IsEnabled());
    npc.SetDead(true);
    EXPECT_EQ(ragdoll.State(), RagdollHelper::RagdollState::ragdolled) << "a second fall changes nothing";
    RunSeconds(3);
    EXPECT_LT(head->Position().y, standing - .8f) << "the head came down";
    EXPECT_LT(Distance(head->Position(), npc.Object().FindDeep("Chest")->Position()), .6f) << "the joints held";

    npc.SetDead(false);
    EXPECT_FALSE(ragdoll.Ragdolled());
    EXPECT_EQ(root->Layer, 10);
    for (const Rigidbody* body : bodies) EXPECT_TRUE(body->IsKinematic() && !body->IsEnabled());
    EXPECT_TRUE(npc.GetAnimator()->IsEnabled());
    // Ending a ragdoll that has already ended must leave the state at animated, with no new
    // transition begun.
    ragdoll.SetRagdolled(false);
    EXPECT_EQ(ragdoll.State(), RagdollHelper::RagdollState::animated);
}

}  // namespace
}  // namespace bly
