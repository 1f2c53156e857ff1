/*
 * Checks that walkers claim spots and stroll between them on a navigation mesh, and that they can
 * be frozen and woken. NPCAgentTest lays the ground and the mesh in its constructor; Spots and
 * Walker then write scene JSON and spawn it, and the tests call StartNavigation, run frames and
 * poll Target(). No event reports an arrival, so the tests sample positions between frames and
 * their frame counts serve as time limits. ForecourtTest starts from the plain GameTest instead
 * and takes walkers and spots from the hospital template.
 */
#include <fmt/format.h>

#include <set>

#include "platform/anim/Animator.h"
#include "platform/anim/NavMeshAgent.h"
#include "platform/anim/NavMeshSurface.h"
#include "platform/scene/Scene.h"
#include "support/GameTest.h"
#include "traffic/NPCAgent.h"
#include "traffic/NPCMovement.h"
#include "traffic/RagdollHelper.h"

namespace bly {
namespace {

/// Forecourt walkers from the game's templates on a square of navigation mesh, with spots written here.
class NPCAgentTest : public GameTest {
protected:
    NPCAgentTest() {
        // The box is 1 m thick and centred at -0.5, so its top lies at height 0, where spots and
        // walkers are put.
        Spawn(
            R"({"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "Size": [80, 1, 80]}]})");
        // Two triangles form a square from -20 to 20 on x and z, smaller than the ground box;
        // spots and walkers have to stay inside it to be on the mesh.
        CreateObject("Square").Add<NavMeshSurface>().SetTriangles(
            {{-20, 0, -20}, {-20, 0, 20}, {20, 0, 20}, {20, 0, -20}}, {0, 1, 2, 0, 2, 3});
    }
    /// A parent of spots, each an agent target.
    SceneObject& Spots(const std::vector<Vec3>& at, int limit = 1) {
        std::string children;
        // Only x and z of a point are used, the height is written as 0. The comma precedes all but
        // the first child, so an empty list still gives valid JSON.
        for (size_t i = 0; i < at.size(); ++i)
            children += fmt::format(
                R"({}{{"name": "Spot{}", "position": [{}, 0, {}], "components": [{{"type": "NPCAgentTarget", "AgentLimit": {}}}]}})",
                i ? ", " : "", i, at[i].x, at[i].z, limit);
        return Spawn(fmt::format(R"({{"name": "Spots{}", "children": [{}]}})", _groups++, children));
    }
    NPCAgent& Walker(int look, const Vec3& at, SceneObject& spots) {
        SceneObject& walker = Spawn(
            fmt::format(R"({{"include": "traffic/forecourt_walker_{}", "name": "Walker{}", "position": [{}, 0, {}]}})",
                        look, _walkers++, at.x, at.z));
        NPCAgent& agent = *walker.Get<NPCAgent>();
        // The walker is handed the parent, and picks among its children once StartNavigation is
        // called.
        agent.Destinations = {&spots};
        return agent;
    }
    int _groups = 0, _walkers = 0;
};

TEST_F(NPCAgentTest, WalkersStrollBetweenTheSpotsOfTheirParentAndNeverShareOne) {
    SceneObject& spots = Spots({{-12, 0, -12}, {12, 0, -12}, {0, 0, 14}});
    NPCAgent& a = Walker(0, {-2, 0, 0}, spots);
    NPCAgent& b = Walker(3, {2, 0, 0}, spots);
    RunFrames(2);
    EXPECT_EQ(a.Target(), nullptr) << "idle until started";
    a.StartNavigation();
    b.StartNavigation();
    std::set<const NPCAgentTarget*> reached;
    float fastest = 0;
    // 1800 frames, a minute at 30 frames a second, time for several strolls.
    for (int frame = 0; frame < 30 * 60; ++frame) {
        RunFrames(1);
        for (NPCAgent* agent : {&a, &b}) {
            const NPCAgentTarget* target = agent->Target();
            if (!target) continue;
            EXPECT_EQ(&target->Object().Parent()->Root(), &spots) << "one of the parent's children";
            EXPECT_LE(target->GetAgentCount(), 1);
            // A set, so a spot visited twice or by both walkers counts once.
            if (Distance(agent->Object().Position(), target->Object().Position()) < .8f) reached.insert(target);
            fastest = std::max(fastest, Length(agent->Get<NavMeshAgent>()->Velocity()));
        }
        // Both targets may be null at the same moment, which would compare equal, hence the guard.
        if (a.Target()) {
            EXPECT_NE(a.Target(), b.Target()) << "a spot takes one walker";
        }
    }
    EXPECT_GE(reached.size(), 2u) << "they walk to the spots";
    EXPECT_GT(fastest, .8f) << "at a walking pace";
    EXPECT_LT(fastest, 2);
}

TEST_F(NPCAgentTest, ASingleSpotIsAlwaysTheOneAndAClaimedOneIsWaitedFor) {
    // Here the destination carries the target component itself instead of having spots as
    // children. No AgentLimit is written, so the test leans on the default admitting one walker.
    SceneObject& lone = Spawn(R"({"name": "Lone", "position": [6, 0, 6], "components": [{"type": "NPCAgentTarget"}]})");
    NPCAgent& first = Walker(1, {0, 0, 0}, lone);
    NPCAgent& second = Walker(2, {-4, 0, 0}, lone);
    first.Destinations = {&lone};
    second.Destinations = {&lone};
    RunFrames(1);
    first.StartNavigation();
    // The first walker gets a head start, so the claim is settled before the second one begins to
    // look.
    RunSeconds(6);
    ASSERT_EQ(first.Target(), lone.Get<NPCAgentTarget>());
    second.StartNavigation();
    RunSeconds(12);
    EXPECT_EQ(second.Target(), nullptr) << "it keeps trying while the spot is taken";
    EXPECT_EQ(first.Target(), lone.Get<NPCAgentTarget>());
}

TEST_F(NPCAgentTest, SuspendFreezesAndResumeOnARagdollOnlyShowsItsSkeleton) {
    SceneObject& spots = Spots({{10, 0, 10}, {-10, 0, 10}});
    NPCAgent& agent = Walker(4, {0, 0, 0}, spots);
    RunFrames(1);
    agent.StartNavigation();
    RunSeconds(8);
    // The ragdoll collects the parts it finds active, so before the skeleton is hidden.
    SceneObject* skeleton = agent.Get<RagdollHelper>()->SkeletonRoot();
    ASSERT_TRUE(skeleton);
    agent.Suspend();
    EXPECT_FALSE(skeleton->IsActiveSelf()) << "hidden while suspended";
    EXPECT_TRUE(agent.IsSuspended());
    EXPECT_FALSE(agent.GetAnimator()->IsEnabled());
    EXPECT_FALSE(agent.Get<NavMeshAgent>()->IsEnabled());
    // Taken after Suspend, so the 2 seconds that follow measure drift in the frozen state alone.
    const Vec3 at = agent.Object().Position();
    RunSeconds(2);
    EXPECT_LT(Distance(agent.Object().Position(), at), .01f);
    // Ragdolled while still suspended: this Resume brings back the skeleton but not the animator
    // or the movement, and it takes another Resume after the ragdoll ends to do that.
    agent.Get<RagdollHelper>()->SetRagdolled(true);
    agent.Resume();
    EXPECT_TRUE(skeleton->IsActiveSelf());
    EXPECT_TRUE(agent.IsSuspended()) << "a ragdoll stays frozen";
    agent.Get<RagdollHelper>()->SetRagdolled(false);
    agent.Resume();
    EXPECT_FALSE(agent.IsSuspended());
    EXPECT_TRUE(agent.GetAnimator()->IsEnabled());
    EXPECT_TRUE(agent.Get<NavMeshAgent>()->IsEnabled());
    EXPECT_TRUE(agent.IsEnabled());
}

class ForecourtTest : public GameTest {};

TEST_F(ForecourtTest, PeopleStrollBeforeTheHospitalsDoorOnceItIsInTheScene) {
    Spawn(
        R"({"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "Size": [80, 1, 80]}]})");
    SceneObject& hospital = Spawn(R"({"include": "town/objects/hospital", "name": "Hospital"})");
    std::vector<NPCAgent*> walkers = hospital.GetAllInChildren<NPCAgent>();
    ASSERT_EQ(walkers.size(), 3u);
    std::vector<Vec3> start;
    // Noted before a frame has run; the test never calls StartNavigation, so the walkers must set
    // off without its help.
    for (const NPCAgent* walker : walkers) start.push_back(walker->Object().Position());
    RunSeconds(25);
    int moved = 0;
    for (size_t i = 0; i < walkers.size(); ++i) {
        const NPCAgent& walker = *walkers[i];
        ASSERT_TRUE(walker.Target()) << "each has claimed a spot";
        EXPECT_EQ(walker.Target()->Object().Parent(), hospital.Find("Spots"));
        moved += Distance(walker.Object().Position(), start[i]) > 1;
        // Measured in the hospital's own space, so the strip from 9 to 13.5 m before it holds
        // wherever the building is placed.
        const Vec3 local = hospital.InverseTransformPoint(walker.Object().Position());
        EXPECT_GT(local.z, 9) << "in front of the building, not in it";
        EXPECT_LT(local.z, 13.5f);
    }
    // One of the three may stand within a metre of its start when the time is up.
    EXPECT_GE(moved, 2) << "they walk between the spots";
}

}  // namespace
}  // namespace bly
