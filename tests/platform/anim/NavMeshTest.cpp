/*
 * Builds navigation meshes from small hand-made floors and checks the paths over them, first on
 * the mesh alone and then through agents walking in a running scene. The same L-shaped floor
 * serves both, because its empty inner corner shows whether a path really goes round. In the
 * scene, surfaces supply the triangles and the mesh appears on the first frame. Tests that need an
 * immediate answer from an agent therefore run a frame before asking.
 */
#include "platform/anim/NavMesh.h"

#include <gtest/gtest.h>

#include "platform/anim/NavMeshAgent.h"
#include "platform/anim/NavMeshSurface.h"
#include "platform/anim/Navigation.h"
#include "platform/core/Log.h"
#include "support/GameTest.h"

namespace bly {
namespace {

/// An L of floor: a corridor 10 m along x and 2 m wide, then one 10 m along z from its far end.
void AddL(std::vector<Vec3>& vertices, std::vector<uint32_t>& indices) {
    // Indices are offset by the vertices already present, so the second quad starts at 4 and the
    // lists may hold other geometry before the call.
    const auto quad = [&](float x0, float z0, float x1, float z1) {
        const auto base = static_cast<uint32_t>(vertices.size());
        vertices.insert(vertices.end(), {{x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}});
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 3, base + 2});  // both windings
    };
    quad(0, 0, 10, 2);
    // This quad touches the first along z = 2 from x = 8 to 10 but shares no vertices with it, so
    // a path round the corner also shows that the build joined the two.
    quad(8, 2, 10, 12);
}

TEST(NavMesh, PathGoesRoundTheCorner) {
    TriangleList triangles;
    AddL(triangles.Vertices, triangles.Indices);
    std::string error;
    const auto mesh = NavMesh::Build(triangles, {}, error);
    ASSERT_TRUE(mesh) << error;

    const NavPath path = mesh->FindPath({1, 0, 1}, {9, 0, 11});
    EXPECT_EQ(path.Status, PathStatus::Complete);
    // A start, at least one bend and an end make three. The straight line would be about 12.8 m,
    // and a path touching the inner corner about 16.1 m, so both fall below the lower bound that
    // follows.
    ASSERT_GE(path.Corners.size(), 3u);
    EXPECT_NEAR(Distance(path.Corners.back(), {9, 0, 11}), 0, .2f);
    // Round the inner corner at (8, 2), kept off it by the agent's radius: about 7.4 m and then 9.4 m.
    EXPECT_GT(path.Length(), 16.5f);
    EXPECT_LT(path.Length(), 17.5f);

    // The first point hangs 2 m above the floor, within the 3 m search. The second is 5 m from the
    // nearest floor, well beyond its 1 m.
    EXPECT_TRUE(mesh->SamplePosition({5, 2, 1}, 3));
    EXPECT_FALSE(mesh->SamplePosition({3, 0, 8}, 1)) << "inside the L's empty corner";
}

TEST(NavMesh, NothingWalkableIsAnError) {
    TriangleList wall;
    // All four vertices lie in the plane z = 0, so the surface is vertical and offers no floor.
    // The identity matrix leaves them where they are.
    wall.Append({{0, 0, 0}, {0, 3, 0}, {4, 3, 0}, {4, 0, 0}}, {0, 1, 2, 0, 2, 3}, Mat4(1));
    std::string error;
    EXPECT_FALSE(NavMesh::Build(wall, {}, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(NavMesh::Build({}, {}, error));
}

class NavMeshAgentTest : public GameTest {
protected:
    NavMeshAgentTest() {
        SceneObject& ground = CreateObject("Ground");
        std::vector<Vec3> vertices;
        std::vector<uint32_t> indices;
        AddL(vertices, indices);
        ground.Add<NavMeshSurface>().SetTriangles(vertices, indices);
    }

    NavMeshAgent& Walker(const Vec3& at) {
        SceneObject& walker = CreateObject("Walker");
        walker.SetPosition(at);
        return walker.Add<NavMeshAgent>();
    }
};

TEST_F(NavMeshAgentTest, ReachesItsDestinationRoundTheCorner) {
    NavMeshAgent& agent = Walker({1, 0, 1});
    ASSERT_TRUE(agent.SetDestination({9, 0, 11}));  // kept until the mesh is built on the first frame
    RunFrames(3);
    ASSERT_TRUE(agent.IsOnNavMesh());
    EXPECT_EQ(agent.Status(), PathStatus::Complete);
    const float first = agent.RemainingDistance();
    // The straight distance is about 12.8 m, so a value above 15 shows that the remaining distance
    // is measured along the path.
    EXPECT_GT(first, 15);
    bool cornered = false;
    // Frames run at 30 a second, which gives the agent ten seconds at most; arriving ends the loop
    // sooner.
    for (int i = 0; i < 30 * 10 && agent.RemainingDistance() > .05f; ++i) {
        RunFrames(1);
        const Vec3 at = agent.Object().Position();
        // The forbidden area is the empty corner drawn back by half a metre on both sides, so
        // brushing the edge does not fail.
        EXPECT_FALSE(at.x < 7.5f && at.z > 2.5f) << "cut the corner at " << at.x << ", " << at.z;
        cornered |= at.z > 5;
    }
    EXPECT_TRUE(cornered);
    EXPECT_NEAR(Distance(Flat(agent.Object().Position()), {9, 0, 11}), 0, .1f);
    EXPECT_LT(Length(agent.Velocity()), .5f);
    EXPECT_GT(Dot(agent.Object().Forward(), Axis::Forward), .9f) << "it turned to face its way";
}

TEST_F(NavMeshAgentTest, StopsShortAndFollowsAGivenVelocity) {
    NavMeshAgent& agent = Walker({1, 0, 1});
    agent.StoppingDistance = 3;
    RunFrames(1);
    ASSERT_TRUE(agent.SetDestination({9, 0, 1}));
    RunSeconds(8);
    // The goal is 8 m away along the corridor, so the agent should halt near x = 6.
    EXPECT_NEAR(agent.RemainingDistance(), 3, .6f);
    EXPECT_LT(Length(agent.DesiredVelocity()), .01f);

    // Root motion drives it: the given velocity moves it, and its path stays.
    agent.StoppingDistance = 0;
    const float x = agent.Object().Position().x;
    for (int i = 0; i < 15; ++i) {
        // The velocity is given anew before each frame. Fifteen frames at 1 m/s make half a second
        // and so 0.5 m.
        agent.SetVelocity({1, 0, 0});
        RunFrames(1);
    }
    EXPECT_NEAR(agent.Object().Position().x - x, .5f, .05f);
    EXPECT_TRUE(agent.HasPath());
}

TEST_F(NavMeshAgentTest, RefusesPlacesOffTheMeshAndWarps) {
    NavMeshAgent& agent = Walker({1, 0, 1});
    RunFrames(1);
    // The frame before this matters: without a mesh the request would be kept for later instead of
    // being refused.
    EXPECT_FALSE(agent.SetDestination({3, 0, 8}));
    EXPECT_EQ(agent.Status(), PathStatus::Invalid);
    EXPECT_TRUE(agent.Warp({9, 0, 9}));
    EXPECT_NEAR(Distance(Flat(agent.Object().Position()), {9, 0, 9}), 0, .05f);
    EXPECT_FALSE(agent.HasPath());
    EXPECT_FALSE(agent.Warp({-20, 0, -20}));
}

TEST_F(NavMeshAgentTest, AgentsMakeWayForEachOther) {
    // A second surface joins the first in the one mesh: an open square away from the L.
    CreateObject("Square").Add<NavMeshSurface>().SetTriangles({{20, 0, 0}, {20, 0, 10}, {30, 0, 10}, {30, 0, 0}},
                                                              {0, 1, 2, 0, 2, 3});
    // Both start on the line z = 5 and head for each other's starting place, so they would meet
    // head-on if neither gave way.
    NavMeshAgent& east = Walker({21, 0, 5});
    NavMeshAgent& west = Walker({29, 0, 5});
    RunFrames(1);
    ASSERT_TRUE(east.SetDestination({29, 0, 5}));
    ASSERT_TRUE(west.SetDestination({21, 0, 5}));
    // This is larger than the diagonal of the square, so the first frame replaces it.
    float closest = 100;
    for (int i = 0; i < 30 * 6; ++i) {
        RunFrames(1);
        closest = std::min(closest, Distance(east.Object().Position(), west.Object().Position()));
    }
    EXPECT_GT(closest, .9f) << "they kept apart";
    EXPECT_LT(east.RemainingDistance(), .3f);
    EXPECT_LT(west.RemainingDistance(), .3f);
}

}  // namespace
}  // namespace bly
