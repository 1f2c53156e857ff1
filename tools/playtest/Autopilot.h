#pragma once

// The play scripts' autopilot: it drives the player's vehicle to a place as a player would, with the simulated tilt
// and the pedal keys only. It looks where a player looks (the map, the road ahead with what is on it, the lights, the
// site and the hospital) and never moves the vehicle, calls a handler or touches the ledger.

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "traffic/TrafficWaypoint.h"
#include "world/ZoTypes.h"

namespace bly {

class Playtest;
class SessionVehicle;
class ZoCell;
class ZoGameManager;

/// The drive's scene controller and the player's vehicle in it, while a drive runs.
ZoGameManager* DriveSession();
SessionVehicle* DriveVehicle();

enum class Goal { Patient, Hospital, Fuel, Garage, Toll, CarWash, Cell };

/// Drives the player's vehicle to one place with the simulated tilt and the pedal keys.
class Autopilot {
public:
    explicit Autopilot(Playtest& playtest) : _pt(playtest) {}

    /// Times it called for roadside help, stranded.
    int Rescues = 0;
    /// Times it went round a standing car, and times it stood a while close behind a car that gives way.
    int Passes = 0, GiveWayWaits = 0;
    /// Of the cars it went round, those that gave way.
    int GiveWayPasses = 0;

    void Drive(Goal goal);
    /// To a cell of the town given as "X_Y": a toll gate or ferry, a car wash, or just there.
    void DriveTo(Goal goal, const std::string& cell);
    void Deliver(int jobs);
    /// To the nearest station, and the tank filled through its dialog.
    void Refuel();
    void GotoDrive();
    /// Lets go of everything.
    void Release();

private:
    struct Step {
        int X = 0, Y = 0;
        ZoDirection Exit = ZoDirection::None;
    };

    bool PlanCells(Goal goal);
    void PlanLanes();
    /// The place at the end: the pick-up zone, the hospital's arrival zone, the station.
    std::optional<Vec3> FinalPoint() const;
    bool Arrived() const;
    /// Forgets how it was held, backing off, turning or passing: a fresh start from where it stands.
    void Restart();
    void Control(float dt);
    /// Follows the fuel gauge cell by cell: how far a tank goes.
    void WatchGauge();
    /// Whether the gauge shows enough for the route to the goal, `legs` times over, and a reserve.
    bool EnoughFuelFor(Goal goal, int legs);
    /// What the gauge fell by over each cell so far, l.
    float LitresPerCell() const;
    /// On the way, the gauge shows less than the rest of the route takes and half the reserve.
    bool LowOnFuel() const;
    /// The help button and its free help, as a stranded player asks for it.
    void CallHelp();
    /// Stops at a toll gate's barrier and pays through its dialog.
    void PayToll();
    bool ClosedGateAhead() const;
    /// How far along the line the vehicle may still go, m: up to what a driver sees to stop for ahead (a car or a
    /// person on the way, a red or yellow light, cars coming on a road that has the right of way, cars coming the
    /// other way where it turns off across them), or far.
    float RoomAhead(float speed, float along, size_t seg, float dt);
    /// Nothing to back into: no car or person just behind the tail.
    bool ClearBehind() const;
    /// m free before the nose (or behind the tail) of anything solid but `ignore`, up to `look`.
    float Clearance(bool behind, float look, const SceneObject* ignore = nullptr) const;
    /// `blocker` stands at a give-way line of its lane while cars are on their way on the roads that go first: it goes
    /// at the next gap, and going round it would pull out into the junction's mouth in front of them.
    bool WaitsForGap(const SceneObject& blocker) const;
    /// Nothing in the other lane for a long way ahead, and no queue before `blocker`: room to go round it.
    bool OtherLaneClear(const Vec3& pos, const Vec3& lane, const SceneObject& blocker) const;
    /// Still going round the car it passes; false once past it or given up.
    bool Passing(const Vec3& pos, const Vec3& lane, float dt);
    /// One frame of turning round, legs back and forth with full lock; false once done.
    bool TurnRound(float alpha, float room, float dt);
    void Pedals(bool accel, bool brake);
    /// Slows to a stop and stands: the pedal that brakes in the gear that is in while the van still rolls (an
    /// automatic in reverse takes the accelerator for its brake), and neither once it stands, where a held brake
    /// would engage reverse and back it away.
    void Stop(float speed);
    void Tilt(float x);
    int CellIndex(const ZoCell* cell) const;
    /// About how far the way still runs, m: the cells after this one at a cell's length each, and this cell's line.
    float WayLeft() const;
    /// Lane nodes a player could drive on from here, best first: near, ahead and running the vehicle's way.
    std::vector<TrafficWaypoint*> NodesAhead(bool onRoute) const;
    struct LanePlan {
        std::vector<Vec3> Points;
        std::vector<TrafficWaypoint*> Nodes;  ///< The lane nodes the points were taken from.
        int Cell = -1, Rank = 0;
    };
    LanePlan Search(TrafficWaypoint* start);

    Playtest& _pt;
    Goal _goal = Goal::Patient;
    int _targetX = 0, _targetY = 0;
    std::vector<Step> _cells;
    int _cellIdx = 0;
    std::vector<Vec3> _line;
    std::vector<Ref<TrafficWaypoint>> _lineNodes;  ///< The lane nodes of `_line`'s first points.
    float _lineLeft = 0;                           ///< m of the line still ahead
    std::string _holding;                          ///< What keeps the vehicle back now, as a driver would say it.
    Ref<SceneObject> _blocker;                     ///< The car or person that the way ahead is swept into.
    float _jammed = 0;                             ///< s standing close behind a standing car
    float _behindGiveWay = 0;                      ///< s of it behind one that gives way
    float _settle = 0;                             ///< s still to stand after backing off from a jam
    float _waited = 0;                             ///< s given way at the same place
    Ref<TrafficWaypoint> _waitedAt;
    int _frames = 0;
    bool _accel = false, _brake = false;
    float _stuck = 0, _backOff = 0, _backSteer = 0;
    int _turn = 0;           ///< Turning round: +1 the heading swings right, -1 left, 0 not turning.
    bool _turnBack = false;  ///< On a backing leg of it.
    float _turnTime = 0, _legTime = 0;
    Ref<SceneObject> _passing;  ///< The standing car it goes round,
    Vec3 _passAt{0};            ///< where that stood.
    float _passTime = 0;
    float _progressLeft = 0;  ///< The way left (`WayLeft`) when the vehicle last got further along it.
    double _progressSince = 0;
    Vec3 _stuckFrom{0};
    Vec3 _lastPos{0};
    std::string _gaugeCell;
    float _gaugeLevel = 0, _litresDropped = 0;
    int _cellsWatched = 0;
    int _cellsToStation = 0;  ///< On the route to the nearest station, from the cell the gauge was last read in.
};

}  // namespace bly
