#include "playtest/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Shared.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"
#include "playtest/AutopilotTuning.h"
#include "session/SessionVehicle.h"
#include "traffic/TrafficCar.h"
#include "traffic/TrafficManager.h"
#include "traffic/TrafficSystem.h"
#include "traffic/TrafficWaypoint.h"
#include "world/ZoCell.h"

// What a driver looks out for ahead and behind: cars, people, lights, give-way lines and walls.

namespace bly {

using namespace autopilot;

namespace {

struct Coming {
    bool Any = false;     ///< A car heads for one of the roads that go first, this near its approach,
    bool Moving = false;  ///< and one of those is on its way rather than standing in a queue.
};

/// The cars coming on the roads that go first at a give-way line, within `near` of their approaches.
Coming CarsComing(const TrafficSystem& traffic, const TrafficWaypoint& line, float near) {
    Coming coming;
    for (const Ref<SceneObject>& car : traffic.Running()) {
        if (!car) continue;
        const Vec3 p = car->Position();
        const Vec3 heading = Normalized(Flat(car->Forward()));
        const Rigidbody* carBody = car->Get<Rigidbody>();
        for (const TrafficWaypoint::Link& link : line.AdditionalPriorities) {
            const TrafficWaypoint* approach = link.Get();
            if (!approach) continue;
            const Vec3 toward = Flat(approach->Object().Position() - p);
            if (Length(toward) < near && Dot(heading, Normalized(Flat(approach->Object().Forward()))) > .5f &&
                Dot(toward, heading) > -3) {
                coming.Any = true;
                coming.Moving = coming.Moving || !carBody || Length(carBody->Velocity()) > StandingSpeed;
            }
        }
    }
    return coming;
}

/// A car at `where` going `way` at `speed` would reach `point` before it could stop for the van there (a little over
/// its braking distance), its way passing near enough to it.
bool ReachesFirst(const Vec3& where, const Vec3& way, float speed, const Vec3& point) {
    const float reach = speed * speed / (2 * HardBrake) + LetByMargin;
    const float before = Dot(point - where, way);
    return before > -Nose && before < reach && Length(point - where - way * before) < LetByWidth;
}

}  // namespace

float Autopilot::RoomAhead(float speed, float along, size_t seg, float dt) {
    SessionVehicle* vehicle = DriveVehicle();
    if (!vehicle) return 1e9f;
    const SceneObject& body = vehicle->Object();
    const float reach = 12 + speed + speed * speed / (2 * Decel);
    float room = 1e9f;
    _holding.clear();
    _blocker = nullptr;

    // The way ahead, point by point, with each point's distance along it.
    struct Ahead {
        float Distance;
        Vec3 At;
        size_t Index;
    };
    std::vector<Ahead> ahead;
    float walked = -along;
    for (size_t i = seg; i + 1 < _line.size() && walked < std::max(reach, GiveWayLook); ++i) {
        walked += Distance(Flat(_line[i]), Flat(_line[i + 1]));
        if (walked > 0) ahead.push_back({walked, _line[i + 1], i + 1});
    }

    // Cars and people on the way: the road swept from the nose along the line, at bonnet height.
    Physics& physics = Shared<Physics>();
    const Vec3 up{0, .8f, 0};
    Vec3 from = body.Position() + Normalized(Flat(body.Forward())) * Nose + Vec3{0, .3f, 0};
    float at = Nose;
    for (const Ahead& point : ahead) {
        if (at > reach) break;
        const Vec3 to = point.At + up;
        const Vec3 leg = to - from;
        const float length = Length(leg);
        RaycastHit hit;
        if (length > .1f &&
            physics.SphereCast({from, leg / length}, SweepRadius, hit, length, SeenOnTheWay, TriggerQuery::Ignore) &&
            TrafficCar::GetRigidbodyGameObject(hit.Object()) != _passing.Get()) {
            room = std::min(room, at + hit.Distance - Nose - Gap);
            _blocker = TrafficCar::GetRigidbodyGameObject(hit.Object());
            _holding = fmt::format("{} {:.1f} m ahead", hit.Object().Name, at + hit.Distance - Nose);
            if (const TrafficCar* car = hit.Object().GetInParents<TrafficCar>()) {
                const SceneObject* seen = car->SeesObstacle() && car->LastHit().Collider
                                              ? TrafficCar::GetRigidbodyGameObject(car->LastHit().Object())
                                              : nullptr;
                _holding += fmt::format(
                    " (heading {:.0f} off ours, {:.1f} km/h, braking for {}, it sees {})",
                    SignedAngle(Normalized(Flat(body.Forward())), Normalized(Flat(car->Object().Forward()))),
                    car->Speed(), car->BrakeCause(), seen ? seen->Name : "nothing");
            }
            break;
        }
        from = to;
        at = point.Distance;
    }

    // Lights and give-way lines at the lane nodes ahead.
    const TrafficSystem* traffic = TrafficSystem::Instance();
    bool waiting = false;
    for (const Ahead& point : ahead) {
        if (point.Index >= _lineNodes.size()) break;
        const TrafficWaypoint* node = _lineNodes[point.Index].Get();
        if (!node) continue;
        const float line = point.Distance - Nose - LineGap;
        if (line < 0) continue;  // already over it
        // A signal head shows this node's stop line red or yellow; yellow stops only who still can.
        if (point.Distance < reach)
            if (const ZoCell* cell = node->Object().GetInParents<ZoCell>())
                for (const TrafficManager* signals : cell->Object().GetAllInChildren<TrafficManager>())
                    for (const TrafficSet& set : signals->Sets) {
                        if (std::none_of(set.Waypoints.begin(), set.Waypoints.end(),
                                         [&](const Ref<TrafficWaypoint>& w) { return w.Get() == node; }))
                            continue;
                        const TrafficLight* head = set.Lights.empty() ? nullptr : set.Lights.front().Get();
                        if (!head) continue;
                        const bool red = head->RedLight && head->RedLight->IsActiveSelf();
                        const bool yellow = head->YellowLight && head->YellowLight->IsActiveSelf();
                        if (red || (yellow && line > speed * speed / (2 * HardBrake))) {
                            room = std::min(room, line);
                            _holding = fmt::format("a {} light {:.1f} m ahead", red ? "red" : "yellow", line);
                        }
                    }
        // A give-way line: cars coming on the roads that go first.
        if (!traffic || node->AdditionalPriorities.empty() || point.Distance > GiveWayLook) continue;
        const Coming near = CarsComing(*traffic, *node, ComingNear);
        const bool coming = near.Any, moving = near.Moving;
        if (!coming) continue;
        // Two that wait for each other stand for ever; after a while the autopilot goes, as a player would, but
        // never in front of one that is on its way.
        if (_waitedAt.Get() == node && _waited > GiveUpWaiting && !moving) continue;
        if (_waitedAt.Get() != node) {
            _waitedAt = const_cast<TrafficWaypoint*>(node);
            _waited = 0;
        }
        waiting = true;
        room = std::min(room, line);
        _holding = fmt::format("giving way {:.1f} m before the line, {:.0f} s so far", line, _waited);
    }
    if (waiting && speed < .5f) _waited += dt;

    // Turning off the lanes into a forecourt across the other way: the cars coming the other way go first, and the
    // van waits in its own lane until they are by. The stretch it crosses: from the last lane node of the line on
    // towards the forecourt. Once it has begun to turn it goes on rather than stand across their way.
    const size_t laneEnd = _lineNodes.size();
    const TrafficWaypoint* last = laneEnd > 0 && laneEnd < _line.size() ? _lineNodes[laneEnd - 1].Get() : nullptr;
    const Vec3 laneWay = last ? Normalized(Flat(last->Object().Forward())) : Vec3{0};
    const Vec3 van = Flat(body.Position()), heading = Normalized(Flat(body.Forward()));
    const Vec3 leaveAt = last ? Flat(_line[laneEnd - 1]) : Vec3{0};
    const float toLeave = Dot(leaveAt - van, laneWay);
    if (traffic && last && toLeave < GiveWayLook && toLeave > -TurnOffLength &&
        std::abs(SignedAngle(laneWay, heading)) < TurnedOff) {
        std::vector<Vec3> zone;
        const Vec3 into = Flat(_line[laneEnd]) - leaveAt;
        for (float d = 0; d < TurnOffLength; d += 1) zone.push_back(leaveAt + Normalized(into) * d);
        for (const Ref<SceneObject>& car : traffic->Running()) {
            const Rigidbody* carBody = car ? car->Get<Rigidbody>() : nullptr;
            if (!carBody) continue;
            const float carSpeed = Length(carBody->Velocity());
            if (carSpeed < StandingSpeed) continue;  // one that stands waits for the van
            const Vec3 where = Flat(car->Position()), way = Normalized(Flat(car->Forward()));
            // Only those coming towards it, still ahead; the ones in its own lane follow it in.
            if (Dot(way, heading) > -.5f || Dot(where - van, heading) < 0) continue;
            // Near enough to reach the stretch before it could stop for the van. Waiting for a longer gap would
            // wait for good: while the van stands, cars are set down ahead of it one after another.
            if (std::none_of(zone.begin(), zone.end(),
                             [&](const Vec3& q) { return ReachesFirst(where, way, carSpeed, q); }))
                continue;
            room = std::min(room, std::max(0.f, toLeave - Nose));
            _holding = fmt::format("letting {} by, {:.0f} km/h", car->Name, carSpeed * 3.6f);
            break;
        }
    }

    // Off its line, cutting across to it (out of a station or a hospital's bay onto the lanes, or over the other lane
    // to a forecourt it has overshot): the cars on the way go first. The stretch it crosses: from its nose to where
    // it meets its line. It waits short of their way, or where it is if its nose is in it already, until none would
    // reach the stretch before it could stop for the van; one that stops for it is let be.
    if (traffic && !_passing && seg + 1 < _line.size()) {
        const Vec3 a = Flat(_line[seg]), b = Flat(_line[seg + 1]);
        const Vec3 meet = LengthSq(b - a) > 1e-4f ? a + Normalized(b - a) * along : a;
        const Vec3 nose = van + heading * Nose;
        if (Distance(van, meet) > JoinOffset) {
            std::vector<Vec3> zone;
            const float across = Distance(nose, meet);
            for (float d = 0; d < across + 1; d += 1)
                zone.push_back(nose + Normalized(meet - nose) * std::min(d, across));
            for (const Ref<SceneObject>& car : traffic->Running()) {
                const Rigidbody* carBody = car ? car->Get<Rigidbody>() : nullptr;
                if (!carBody) continue;
                const float carSpeed = Length(carBody->Velocity());
                if (carSpeed < StandingSpeed) continue;
                const Vec3 where = Flat(car->Position()), way = Normalized(Flat(car->Forward()));
                // One coming head-on is in the lane the van is getting out of: standing there lets nothing by.
                if (Dot(way, heading) < -HeadOnCos) continue;
                const auto crossed = std::find_if(zone.begin(), zone.end(),
                                                  [&](const Vec3& q) { return ReachesFirst(where, way, carSpeed, q); });
                if (crossed == zone.end()) continue;
                room = std::min(room, std::max(0.f, static_cast<float>(crossed - zone.begin()) - LetByWidth));
                _holding = fmt::format("letting {} by before cutting across to the line, {:.0f} km/h", car->Name,
                                       carSpeed * 3.6f);
                break;
            }
        }
    }
    return room;
}

bool Autopilot::ClearBehind() const {
    SessionVehicle* vehicle = DriveVehicle();
    if (!vehicle) return false;
    const SceneObject& body = vehicle->Object();
    const Vec3 back = -Normalized(Flat(body.Forward()));
    RaycastHit hit;
    return !Shared<Physics>().SphereCast({body.Position() + back * Nose + Vec3{0, .3f, 0}, back}, SweepRadius, hit,
                                         RearLook, SeenOnTheWay, TriggerQuery::Ignore);
}

float Autopilot::Clearance(bool behind, float look, const SceneObject* ignore) const {
    const SessionVehicle* vehicle = DriveVehicle();
    if (!vehicle) return look;
    const SceneObject& body = vehicle->Object();
    const Vec3 way = Normalized(Flat(body.Forward())) * (behind ? -1.f : 1.f);
    // Three rays from the middle of the body, across its width at bumper height, over the kerbs; the van's own parts
    // do not count.
    const Vec3 across = Normalized(Vec3{way.z, 0, -way.x});
    float free = look;
    for (const float side : {-1.f, 0.f, 1.f}) {
        const Vec3 from = body.Position() + Vec3{0, .8f, 0} + across * (side * HalfWidth);
        for (const RaycastHit& hit :
             Shared<Physics>().RaycastAll({from, way}, Nose + look, DefaultRaycastLayers, TriggerQuery::Ignore)) {
            const Rigidbody* owner = hit.Rigidbody();
            if (owner && (&owner->Object() == &body || &owner->Object() == ignore)) continue;
            free = std::min(free, std::max(0.f, hit.Distance - Nose));
            break;
        }
    }
    return free;
}

bool Autopilot::WaitsForGap(const SceneObject& blocker) const {
    const TrafficSystem* traffic = TrafficSystem::Instance();
    const TrafficCar* car = blocker.Get<TrafficCar>();
    if (!traffic || !car) return false;
    // A give-way line of its lane within the stretch that going round it would take.
    for (const TrafficWaypoint* line : {car->Next(), car->Forward()})
        if (line && !line->AdditionalPriorities.empty() &&
            Distance(Flat(line->Object().Position()), Flat(blocker.Position())) < PassBeyond &&
            CarsComing(*traffic, *line, StreamLook).Moving)
            return true;
    return false;
}

bool Autopilot::OtherLaneClear(const Vec3& pos, const Vec3& lane, const SceneObject& blocker) const {
    const TrafficSystem* traffic = TrafficSystem::Instance();
    if (!traffic || !blocker.Get<TrafficCar>()) return false;
    const Vec3 left{-lane.z, 0, lane.x};
    const float blockerAlong = Dot(Flat(blocker.Position() - pos), lane);
    for (const Ref<SceneObject>& car : traffic->Running()) {
        if (!car || car.Get() == &blocker) continue;
        const Vec3 rel = Flat(car->Position() - pos);
        const float along = Dot(rel, lane), across = Dot(rel, left);
        // Anything in the other lane for a long way ahead, or a queue in front of the one to go round.
        if (along > -Nose && along < PassClearAhead && across > PassOffset / 2 && across < PassOffset * 2) return false;
        if (along > blockerAlong && along < blockerAlong + PassBeyond && std::abs(across) < PassOffset / 2)
            return false;
    }
    return true;
}

}  // namespace bly
