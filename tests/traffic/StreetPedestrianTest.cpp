/*
 * Drives the pedestrian pool by hand through the life of a cell. PlaceCell turns a waypoint list
 * into pooled targets and picks starting places on them, Check compares those places with a player
 * position and hands out or takes back walking figures, and ReleaseCell returns what the cell
 * holds. The CellPedestrians record carries this state from call to call, so a cell is placed
 * before it is checked. Targets, figures and the cap belong to the pool and its manager and are
 * shared by the cells of a test.
 */
#include <fmt/format.h>

#include <cmath>
#include <set>

#include "platform/scene/Scene.h"
#include "support/GameTest.h"
#include "traffic/NPCMovement.h"
#include "traffic/NPCMovementTarget.h"
#include "traffic/RoadFixture.h"
#include "traffic/StreetPedestrians.h"
#include "world/ZoManager.h"

namespace bly {
namespace {

/// The world manager's pedestrian pools on cells made here, with the player's position given by the test.
class StreetPedestrianTest : public GameTest {
protected:
    // The ground box is 1 m thick and centred at y = -0.5, so its top lies at y = 0. The cap of 5
    // is what the cap test counts against.
    StreetPedestrianTest() {
        Spawn(fmt::format(R"({{"name": "Ground", "layer": {}, "position": [0, -0.5, 0], )"
                          R"("components": [{{"type": "BoxCollider", "Size": [600, 1, 600]}}]}})",
                          GroundLayer));
        _manager = Spawn(R"({"name": "World", "components": [{"type": "ZoManager", "NPCCap": 5,)"
                         R"( "NPCWaypoint": "@traffic/pedestrian_waypoint",)"
                         R"( "NPCPrefabs": ["@traffic/pedestrian_0", "@traffic/pedestrian_1"]}]})")
                       .Get<ZoManager>();
    }
    PedestrianPool& Pool() { return _manager->Pedestrians(); }
    SceneObject& Cell(const Vec3& at) {
        SceneObject& cell = CreateObject(fmt::format("Cell{}", _cells++));
        cell.SetPosition(at);
        return cell;
    }
    /// Waypoints every 4 m along x, in a loop.
    static std::vector<PedestrianWaypoint> Line(int count) {
        std::vector<PedestrianWaypoint> line;
        // Ids start at 10, so an id differs from its index, and the modulo closes the loop.
        // Line(3) gives 10 at x = 0 leading to 11, 11 at x = 4 leading to 12, and 12 at x = 8
        // leading back to 10.
        for (int i = 0; i < count; ++i) line.push_back({10 + i, 4.f * i, 0, {10 + (i + 1) % count}});
        return line;
    }

    ZoManager* _manager = nullptr;
    int _cells = 0;
};

TEST_F(StreetPedestrianTest, ACellGetsItsWaypointsAndAtMostOnePedestrianOnEach) {
    SceneObject& none = Cell({0, 0, 0});
    CellPedestrians empty;
    Pool().PlaceCell(empty, none, Line(4), 0, 0);
    EXPECT_FALSE(empty.Pedestrians);
    EXPECT_TRUE(empty.NPCTargets.empty() && empty.NPCTPs.empty()) << "a record with max 0 places nothing";

    std::set<size_t> counts;
    // The number placed depends on chance, so one cell proves little. Over the 30 trials both
    // outcomes, two and three, have to turn up at least once for the set comparison at the end to
    // hold.
    for (int trial = 0; trial < 30; ++trial) {
        SceneObject& cell = Cell({0, 0, 300.f + trial * 10});
        CellPedestrians c;
        Pool().PlaceCell(c, cell, Line(3), 3, 3);
        ASSERT_EQ(c.NPCTargets.size(), 3u);
        counts.insert(c.NPCTPs.size());
        std::set<const ZoNPCTarget*> taken;
        for (const ZoNPCTargetPos& p : c.NPCTPs) {
            ASSERT_TRUE(p.Target);
            EXPECT_TRUE(taken.insert(p.Target.Get()).second) << "one pedestrian a waypoint";
            EXPECT_TRUE(p.Target->Used);
            EXPECT_EQ(p.Pos, (p.Target->Object().LocalPosition() + Vec3{0, .25f, 0}));
            // Placing only reserves a spot and a waypoint; a figure is handed out later, by Check.
            EXPECT_EQ(p.NPC.Get(), nullptr);
        }
        // Bound to the target itself because it is read again after ReleaseCell, which must keep
        // the object alive for reuse.
        const ZoNPCTarget& first = *c.NPCTargets[0];
        EXPECT_EQ(first.Id, 10);
        EXPECT_EQ(&first.Object().Parent()->Root(), &cell);
        EXPECT_FALSE(first.Object().IsActiveSelf()) << "waypoints are positions only";
        ASSERT_EQ(first.NextTargets.size(), 1u);
        EXPECT_EQ(first.NextTargets[0].Get(), c.NPCTargets[1].Get());
        Pool().ReleaseCell(c);
        EXPECT_FALSE(first.Used) << "pooled clean";
    }
    EXPECT_EQ(counts, (std::set<size_t>{2, 3})) << "a third pedestrian only when a draw finds the free waypoint";
}

TEST_F(StreetPedestrianTest, FiguresComeBetween25And60MetresAndLeaveBeyond) {
    SceneObject& cell = Cell({0, 0, 0});
    CellPedestrians c;
    Pool().PlaceCell(c, cell, Line(8), 1, 1);
    ASSERT_EQ(c.NPCTPs.size(), 1u);
    ZoNPCTargetPos& p = c.NPCTPs[0];
    // Pos is in the cell's space, while Check takes the player in world space. The offsets below
    // run along z, across the line of waypoints.
    const Vec3 at = cell.TransformPoint(p.Pos);
    Pool().Check(c, cell, at + Vec3{0, 0, 20});
    EXPECT_FALSE(p.NPC) << "too near: it would appear in sight";
    Pool().Check(c, cell, at + Vec3{0, 0, 30});
    ASSERT_TRUE(p.NPC);
    // Kept apart from p.NPC, which is cleared when the figure goes back to the pool.
    ZoNPCMovement& figure = *p.NPC;
    EXPECT_TRUE(figure.Object().IsActive());
    EXPECT_EQ(figure.Object().Parent(), &cell);
    Pool().Check(c, cell, at + Vec3{0, 0, 20});
    EXPECT_EQ(p.NPC.Get(), &figure) << "a figure already there stays";
    RunSeconds(6);
    const Vec3 walked = figure.Object().LocalPosition();
    EXPECT_GT(Distance(walked, p.Pos), 2) << "it walks its waypoints";
    // Measured from where the figure has walked to, not from where it started: 61 m is just past
    // the limit of 60.
    Pool().Check(c, cell, cell.TransformPoint(walked) + Vec3{0, 0, 61});
    EXPECT_FALSE(p.NPC);
    EXPECT_FALSE(figure.Object().IsActive()) << "back in the pool";
    EXPECT_EQ(p.Pos, walked) << "where it stood is remembered";
    EXPECT_EQ(p.Target.Get(), figure.LastTarget());
    // The waypoints span 28 m, so the figure's spot is between 40 m and about 49 m from this
    // player, inside the band wherever it had got to.
    Pool().Check(c, cell, at + Vec3{0, 0, 40});
    ASSERT_EQ(p.NPC.Get(), &figure) << "the pooled figure again";
    // No frame has run since Check, so this is the exact spot where it was set down, before it
    // could walk or settle.
    EXPECT_NEAR(Distance(figure.Object().LocalPosition(), walked + Vec3{0, .25f, 0}), 0, .01f) << "from where it stood";
    EXPECT_EQ(figure.PrevTarget.Get(), nullptr);
    RunSeconds(2);
    EXPECT_EQ(figure.LastTarget(), p.Target.Get()) << "toward the waypoint it was heading to";
}

TEST_F(StreetPedestrianTest, OnASlopeWaypointsAndWalkersKeepToTheGround) {
    // A ramp that climbs 6 m over 100 m along x, steeper than a slope cell's pavement, with its top at 3 m halfway.
    constexpr float Rise = 6, Run = 100;
    const float tilt = std::atan(Rise / Run) * RadToDeg;
    // The box's centre is at 2.5 m and half its thickness is 0.5 m. At a tilt of about 3.4 degrees
    // its top at x = 50 is within about 1 mm of 3 m.
    SceneObject& ramp = Spawn(fmt::format(R"({{"name": "Ramp", "layer": {}, "position": [50, 2.5, 0], )"
                                          R"("rotation": [0, 0, {}], "components": [{{"type": "BoxCollider", )"
                                          R"("Size": [110, 1, 20]}}]}})",
                                          GroundLayer, tilt));
    // Whichever way the rotation turns it, the surface climbs or falls along x by the same rate.
    const float climb = Dot(ramp.Up(), Vec3{1, 0, 0}) < 0 ? Rise / Run : -Rise / Run;
    // With a climb of 0.06 this gives 0.6 m at x = 10 and 5.4 m at x = 90, so at every waypoint
    // the ramp lies above the flat ground.
    const auto surface = [&](float x) { return 3 + (x - 50) * climb; };

    SceneObject& cell = Cell({0, 0, 0});
    std::vector<PedestrianWaypoint> up;
    // Not a loop: the last waypoint leads back to the one before it, so a walker at the end turns
    // round on the ramp.
    for (int i = 0; i < 9; ++i) up.push_back({i, 10.f + 10 * i, 0, {i < 8 ? i + 1 : 7}});
    CellPedestrians c;
    Pool().PlaceCell(c, cell, up, 1, 1);
    ASSERT_EQ(c.NPCTargets.size(), 9u);
    for (const Ref<ZoNPCTarget>& target : c.NPCTargets) {
        const Vec3 at = target->Object().Position();
        EXPECT_NEAR(at.y, surface(at.x), .05f) << "waypoint " << target->Id << " on the ramp";
    }

    // A figure walks the ramp with its feet on it: it neither floats nor sinks, and it gets to the top.
    ASSERT_EQ(c.NPCTPs.size(), 1u);
    ZoNPCTargetPos& p = c.NPCTPs[0];
    // Replaces the place drawn by chance, before Check reads it. A figure starting near x = 90
    // would pass the distance test without walking.
    p.Pos = c.NPCTargets[0]->Object().LocalPosition() + Vec3{0, PedestrianPool::Lift, 0};
    p.Target = c.NPCTargets[1].Get();
    Pool().Check(c, cell, cell.TransformPoint(p.Pos) + Vec3{0, 0, 30});
    ASSERT_TRUE(p.NPC);
    const SceneObject& figure = p.NPC->Object();
    float worst = 0, farthest = 0;
    // 50 s at 30 frames a second. Getting from x = 10 past x = 50 in that time takes an average of
    // 0.8 m/s.
    for (int frame = 0; frame < 30 * 50; ++frame) {
        RunFrames(1);
        const Vec3 feet = figure.Position();
        // It is set down a little above its waypoint, and stands there until it sets off.
        if (frame > 60) worst = std::max(worst, std::abs(feet.y - surface(feet.x)));
        farthest = std::max(farthest, feet.x);
    }
    EXPECT_LT(worst, .3f) << "feet on the ramp";
    EXPECT_GT(farthest, 50) << "up the ramp";
}

TEST_F(StreetPedestrianTest, NoMoreThanTheCapOfFiguresIsEverMade) {
    SceneObject& cell = Cell({0, 0, 0});
    CellPedestrians c;
    Pool().PlaceCell(c, cell, Line(10), 6, 6);
    ASSERT_EQ(c.NPCTPs.size(), 6u);
    // Level with the middle of the 36 m line and 40 m to its side, so each place is 40 to 44 m
    // away. All six are within range, and only the cap can leave one without a figure.
    const Vec3 player = cell.TransformPoint({18, 0, 40});
    Pool().Check(c, cell, player);
    int with = 0;
    for (const ZoNPCTargetPos& p : c.NPCTPs) with += p.NPC.Get() != nullptr;
    EXPECT_EQ(with, 5) << "the sixth waits";
    EXPECT_EQ(Pool().MadeCount(), 5);
    // The cap is a remaining allowance: each figure made takes one from it, 5 down to 0.
    EXPECT_EQ(_manager->NPCCap, 0);
    EXPECT_EQ(Pool().ActiveCount(), 5);

    CellPedestrians later;
    SceneObject& other = Cell({0, 0, 500});
    EXPECT_FALSE(Pool().CanPlace()) << "no figure to give and none to make";
    // Releasing while figures are out puts all five back in the pool, which makes CanPlace true
    // again with nothing new made.
    Pool().ReleaseCell(c);
    EXPECT_TRUE(Pool().CanPlace());
    EXPECT_EQ(Pool().ActiveCount(), 0);
    Pool().PlaceCell(later, other, Line(10), 6, 6);
    Pool().Check(later, other, other.TransformPoint({18, 0, 40}));
    with = 0;
    for (const ZoNPCTargetPos& p : later.NPCTPs) with += p.NPC.Get() != nullptr;
    EXPECT_EQ(with, 5);
    EXPECT_EQ(Pool().MadeCount(), 5) << "all from the pool";
}

}  // namespace
}  // namespace bly
