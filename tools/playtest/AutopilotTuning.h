#pragma once

// The autopilot's measures of the road and of the van, and the lookups its parts share.

#include "platform/core/Math.h"
#include "platform/physics/Physics.h"

namespace bly {

class ZoCell;
class ZoDepot;

namespace autopilot {

inline constexpr float CruiseSpeed = 12;       ///< m/s on a straight road.
inline constexpr float TurnSpeed = 5;          ///< m/s through a sharp turn.
inline constexpr float ApproachSpeed = 4;      ///< m/s near the place to stop at.
inline constexpr float ApproachDistance = 32;  ///< m from it where the approach begins.
inline constexpr float WheelBase = 3.75f;      ///< m, about a van's.
inline constexpr float MaxSteer = 34;          ///< Degrees of the front wheels at full lock.
inline constexpr float Decel = 3;              ///< m/s² the autopilot plans to brake with.
inline constexpr float DriveSeconds = 240;     ///< Longest drive to one place, and for every cell of its route:
inline constexpr float CellSeconds = 15;       ///< about half the pace of a clear road.
inline constexpr float StuckSeconds = 4;       ///< Pressing on without moving for this long: back off.
inline constexpr float StuckMetres = 1.5f;     ///< Moved less than this in that time.
inline constexpr float BackOffSeconds = 2.5f;
inline constexpr int ReplanFrames = 6;
inline constexpr float FuelReserve = .15f;        ///< Of a full tank, kept over what the way ahead takes.
inline constexpr float FirstLitresPerCell = .5f;  ///< The gauge's fall over a cell until it has been watched.
inline constexpr float StationMargin = 2;      ///< Times the cells to the nearest station that the gauge must still go.
inline constexpr float LevelTolerance = 2.5f;  ///< m between the vehicle and a lane node of its own road.
inline constexpr float TollStop = 4.5f;        ///< m before a toll gate's barrier where the vehicle stops.
// What the autopilot looks out for, as a driver does.
inline constexpr LayerMask SeenOnTheWay = (1u << 8) | (1u << 13);  ///< Traffic cars and people.
inline constexpr float Nose = 2.6f;                                ///< m from the vehicle's centre to its front.
inline constexpr float HalfWidth = .9f;                            ///< m from its middle to its side.
inline constexpr float Gap = 2;                                    ///< m left before what it stops behind.
inline constexpr float LineGap = 1;        ///< m its nose stops short of a stop or give-way line.
inline constexpr float SweepRadius = .9f;  ///< m: the width of the way it sweeps ahead, half of it.
inline constexpr float HardBrake = 4.5f;   ///< m/s²: nearer a yellow light than this stops in, it goes on.
inline constexpr float GiveWayLook = 40;   ///< m before a give-way line it starts to look for cars coming.
inline constexpr float ComingNear = 14;    ///< m from a road's approach where a car counts as coming.
inline constexpr float StreamLook = 40;    ///< m from it within which a car on its way keeps one at the line waiting.
inline constexpr float StrandedSeconds = 90;  ///< s without getting further: a player would call for roadside help.
inline constexpr float StrandedMetres = 5;    ///< m nearer along the way that count as getting further.
inline constexpr float GiveUpWaiting = 12;    ///< s: a car that stands and waits for it too is let be.
inline constexpr float StandingSpeed = .5f;   ///< m/s below which a car counts as standing.
inline constexpr float JamSeconds = 10;    ///< s standing close behind a car that stands too: a jam, so give it room.
inline constexpr float JamClose = 4;       ///< m before a car that count as close behind it.
inline constexpr float JamBackOff = 2.5f;  ///< s backing straight off from a jam,
inline constexpr float JamSettle = 5;      ///< and then s standing, for the cars around to sort themselves out.
inline constexpr float RearLook = 4;       ///< m behind the tail it must have clear to back off.
inline constexpr float LongWait = 10;      ///< s behind a car that gives way that count as a long wait.
// Turning off the lanes across the other way.
inline constexpr float TurnOffLength = 8;  ///< m from where the line leaves the lanes that turning off crosses.
inline constexpr float TurnInEarly = 4;    ///< m short of abeam of a forecourt's mouth where the van turns in.
inline constexpr float TurnedOff = 25;     ///< Degrees off its lane from which the van has begun to turn off.
inline constexpr float LetByMargin = 8;    ///< m over its braking distance within which a car coming goes first,
inline constexpr float LetByWidth = 2.5f;  ///< when its way passes this near a point of the stretch, m.
inline constexpr float JoinOffset = 4;     ///< m off its line from which the van cuts across to it.
inline constexpr float HeadOnCos = .8f;    ///< A car heading this near straight at the van (cosine) comes head-on.
// Going round a car that stands for good.
inline constexpr float PassOffset = 3.6f;    ///< m to the side, a lane's width.
inline constexpr float PassClearAhead = 80;  ///< m of the other lane ahead that must be empty,
inline constexpr float PassBeyond = 10;      ///< and m past the car in its own lane; the pass ends this far past it.
inline constexpr float PassLook = 3;         ///< m before the nose kept clear while going round.
inline constexpr float PassMoved = 5;        ///< m the car may move before the van lets it be.
inline constexpr float PassSeconds = 25;
// Turning round where the way lies behind.
inline constexpr float WayBehind = 110;        ///< Degrees off the nose beyond which the way counts as behind.
inline constexpr float TurnBackDone = 60;      ///< Degrees: a backing leg ends with the way this near ahead,
inline constexpr float TurnDone = 45;          ///< and the turn with it this near on a forward leg.
inline constexpr float LegRoom = 1.2f;         ///< m left before a wall, a car or a person that ends a leg.
inline constexpr float LegSeconds = 4;         ///< Longest leg.
inline constexpr float LegSettle = 1.5f;       ///< s into a leg after which standing still means held.
inline constexpr float TurnSpeedLimit = 2.5f;  ///< m/s
inline constexpr float TurnGiveUp = 45;        ///< s

/// The signed angle from one flat direction to another, degrees; positive turns right.
float SignedAngle(const Vec3& from, const Vec3& to);
/// A cell of the drive's world at X, Y, when it is loaded and active.
ZoCell* LoadedCell(int x, int y);
/// The town's garage building, when its cell is loaded.
ZoDepot* LoadedDepot();

}  // namespace autopilot
}  // namespace bly
