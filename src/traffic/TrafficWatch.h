#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Ref.h"

namespace bly {

class SceneObject;
class TrafficCar;
class TrafficSystem;
class TrafficWaypoint;

/// Watches the running traffic for what a player must never see: a car off its lane, a car over a red line, a car
/// standing for a minute though nothing of the player's holds it up, and a pooled car still registered on a node.
/// The game never runs it; the traffic tests and the playtest look through it after every frame.
class TrafficWatch {
public:
    static constexpr float OffRoad = 1.5f;       ///< m from the line between a car's last and next nodes to its nose
    static constexpr float PullOverRoom = 2.5f;  ///< m more while the player's beacons make it pull over
    static constexpr float LongStand = 60;       ///< s
    static constexpr float StandingSpeed = .1f;  ///< m/s, across the ground
    /// m/s²: a car nearer its line than it stops in at this rate when the light turns red goes on, and no fault.
    static constexpr float HardBraking = 4;
    static constexpr float RedLineReach = 8;  ///< m: a car that leaves its red node nearer than this ran the light
    static constexpr float QueueReach = 12;   ///< m: a car this near behind the player queues behind it
    /// s after the player's vehicle ran into a car during which where it stands is the player's doing
    static constexpr float KnockTime = 15;
    static constexpr float PoolCheckInterval = 10;  ///< s
    /// m between two looks: farther, the car went back to the pool and was set down again in between
    static constexpr float SetDownJump = 5;

    /// How far cars of one kind keep from their lanes, over every look at a car the player does not hold up and
    /// while the beacons do not make it pull over.
    struct LaneKeeping {
        static constexpr float Bin = .05f;  ///< m
        static constexpr int Bins = 100;    ///< The last bin takes everything from 4.95 m on.
        std::array<long, Bins> Counts{};
        long Looks = 0;
        float Worst = 0;  ///< m

        void Add(float offset);
        /// The offset that this share of the looks stays within, m, to the bin's upper edge; 0 before any look.
        float Within(float share) const;
    };

    struct Figures {
        int OffRoad = 0, RedRuns = 0, LongStands = 0, KeptInPool = 0;
        /// Cars that were too close to stop when their light turned red, and went on: no fault.
        int LateStops = 0;
        float WorstOffset = 0;                          ///< m, of cars the player does not hold up
        float LongestStand = 0;                         ///< s, likewise
        double RunningSeconds = 0, WatchedSeconds = 0;  ///< Summed cars running × time, and time watched.
        std::vector<std::string> Log;                   ///< The first faults, said in words.
        LaneKeeping Simple, Physical;                   ///< By the kind of car.

        int Faults() const { return OffRoad + RedRuns + LongStands + KeptInPool; }
        double MeanRunning() const { return WatchedSeconds > 0 ? RunningSeconds / WatchedSeconds : 0; }
    };

    /// Looks at the traffic as it stands now, `dt` game seconds after the last look. `player` may be none.
    void Look(const TrafficSystem& system, const SceneObject* player, bool beaconsOn, float dt);
    const Figures& Seen() const { return _seen; }
    /// Starts again from nothing, for a new drive.
    void Forget();

    /// Whether the player holds the car up: the player ran into it a moment ago, or it queues behind the player,
    /// behind a car that is held up, or gives way to one that is.
    static bool IsHeldBy(const TrafficCar& car, const SceneObject* player, int depth = 0);
    /// The car's distance across the ground from its lane, m: from the polyline through the nodes it `passed`
    /// (oldest first), its next and its look-ahead node. 0 without two linked nodes.
    static float LaneOffset(const TrafficCar& car, const std::vector<const TrafficWaypoint*>& passed);

private:
    struct Car {
        Ref<TrafficWaypoint> Heading;
        bool HeadingStop = false;
        bool Committed = false;                    ///< Too near its line when the light turned red.
        bool OffRoad = false;                      ///< A fault counts once, when the car leaves its lane.
        std::vector<Ref<TrafficWaypoint>> Passed;  ///< The last few nodes it passed, oldest first.
        Vec3 At{0};                                ///< Where it was at the last look.
        bool Watched = false;
        float Stood = 0;  ///< s
    };

    static constexpr size_t PassedKept = 3;

    void Note(int& count, const std::string& what);
    void CheckPool(const TrafficSystem& system);

    Figures _seen;
    std::map<const TrafficCar*, Car> _cars;
    std::vector<Ref<TrafficWaypoint>> _visited;  ///< Nodes cars have headed for, for the pool check.
    float _sincePoolCheck = 0;
};

}  // namespace bly
