/*
 * Checks the traffic light cycle on a small spawned junction. Build puts the phase list into the
 * junction's JSON, then each test advances time with RunSeconds and reads the result through
 * Stopped, the stop flag of a node, and Lamps, the lit objects under a head. The waits in a test
 * add up, so changing one shifts every later check in it.
 */
#include "support/GameTest.h"
#include "traffic/TrafficManager.h"
#include "traffic/TrafficWaypoint.h"

namespace bly {
namespace {

class TrafficManagerTest : public GameTest {
protected:
    /// Two phases with a head and a node each; node "Both" is in both sets.
    void Build(const char* sets) {
        // `sets` must be a whole JSON array, since it is pasted in as the value of "Sets". It
        // alone decides which nodes and heads share a phase. Calling Build again repoints
        // _junction, so the helpers then read the new junction.
        _junction = &Spawn(std::string(R"({"name": "Junction", "components": [{"type": "TrafficManager", "Sets": )") +
                           sets + R"(}], "children": [
            {"name": "A", "components": [{"type": "TrafficWaypoint"}]},
            {"name": "B", "components": [{"type": "TrafficWaypoint"}]},
            {"name": "Both", "components": [{"type": "TrafficWaypoint"}]},
            {"name": "HeadA", "components": [{"type": "TrafficLight", "RedLight": "R", "YellowLight": "Y", "GreenLight": "G"}],
             "children": [{"name": "R"}, {"name": "Y"}, {"name": "G"}]},
            {"name": "HeadB", "components": [{"type": "TrafficLight", "RedLight": "R", "YellowLight": "Y", "GreenLight": "G"}],
             "children": [{"name": "R"}, {"name": "Y"}, {"name": "G"}]}]})");
    }
    bool Stopped(const char* node) const { return _junction->Find(node)->Get<TrafficWaypoint>()->Stop(); }
    /// The lamps of a head as "RYG" letters, "-" for off.
    std::string Lamps(const char* head) const {
        // Both heads have children named R, Y and G, so the lamps are looked up from the head and
        // not from the junction.
        const SceneObject& h = *_junction->Find(head);
        return std::string(h.Find("R")->IsActiveSelf() ? "R" : "-") + (h.Find("Y")->IsActiveSelf() ? "Y" : "-") +
               (h.Find("G")->IsActiveSelf() ? "G" : "-");
    }

    SceneObject* _junction = nullptr;
};

TEST_F(TrafficManagerTest, TwoPhasesTakeTurnsAndOnlyTheFlagsChangeAtGreen) {
    Build(R"([{"Lights": ["HeadA"], "Waypoints": ["A", "Both"]}, {"Lights": ["HeadB"], "Waypoints": ["B"]}])");
    RunSeconds(.1f);
    EXPECT_FALSE(Stopped("A"));
    EXPECT_TRUE(Stopped("B"));
    EXPECT_EQ(Lamps("HeadA"), "--G");
    EXPECT_EQ(Lamps("HeadB"), "R--");
    // The clock is now at .1 + 10.1 = 10.2 s, past the 10 s of steady green and in a dark part of
    // the blink; .3 s later the lamp is lit again.
    RunSeconds(10.1f);
    EXPECT_EQ(Lamps("HeadA"), "---") << "blinking";
    RunSeconds(.3f);
    EXPECT_EQ(Lamps("HeadA"), "--G");
    RunSeconds(1.2f);  // 11.7 s: yellow
    EXPECT_EQ(Lamps("HeadA"), "-Y-");
    EXPECT_FALSE(Stopped("A")) << "passable through the yellow";
    RunSeconds(.5f);  // 12.2 s: the next phase shows red and yellow
    EXPECT_EQ(Lamps("HeadB"), "RY-");
    EXPECT_EQ(Lamps("HeadA"), "-Y-");
    EXPECT_TRUE(Stopped("B"));
    RunSeconds(.5f);  // 12.7 s: B is green
    EXPECT_FALSE(Stopped("B"));
    EXPECT_TRUE(Stopped("A"));
    EXPECT_EQ(Lamps("HeadB"), "--G");
    EXPECT_EQ(Lamps("HeadA"), "R--");
    RunSeconds(12.5f);  // 25.2 s: a whole cycle of two phases
    EXPECT_FALSE(Stopped("A"));
    EXPECT_EQ(Lamps("HeadA"), "--G");
}

TEST_F(TrafficManagerTest, OneSetNeverStopsAndALaterSetWinsASharedNode) {
    Build(R"([{"Lights": ["HeadA"], "Waypoints": ["A", "Both"]}])");
    // 60 steps of .5 s make 30 s, longer than the whole two-phase cycle above, so a stop at any
    // phase change would last into a check.
    for (int i = 0; i < 60; ++i) {
        RunSeconds(.5f);
        ASSERT_FALSE(Stopped("A"));
    }
    EXPECT_EQ(_junction->Get<TrafficManager>()->ActiveIndex(), 0);

    Build(R"([{"Waypoints": ["A", "Both"]}, {"Waypoints": ["B", "Both"]}])");
    RunSeconds(.1f);
    EXPECT_TRUE(Stopped("Both")) << "the second set is red and comes later";
}

TEST_F(TrafficManagerTest, DisablingStopsTheCycleAndEnablingStartsAFreshGreen) {
    Build(R"([{"Waypoints": ["A"]}, {"Waypoints": ["B"]}])");
    TrafficManager& manager = *_junction->Get<TrafficManager>();
    RunSeconds(6);
    manager.SetEnabled(false);
    RunSeconds(20);
    EXPECT_EQ(manager.ActiveIndex(), 0);
    manager.SetEnabled(true);
    // 6 s of green ran before the pause. Had the old phase gone on, 6 + 9 = 15 s would be past its
    // end and A would stop; counted afresh, 9 s is still within the green.
    RunSeconds(9);
    EXPECT_FALSE(Stopped("A")) << "a fresh 10 s of green";
}

}  // namespace
}  // namespace bly
