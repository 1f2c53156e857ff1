// A physics traffic car knocked round to face away from its way on turns round within the road, as a driver does in
// a narrow street: ahead at full lock toward its way on until its nose comes up to the road's edge, back at the
// other lock until its tail does, and ahead again, until it faces its way on.

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/car/Axles.h"
#include "platform/car/Drivetrain.h"
#include "platform/core/Clock.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PrimitiveColliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"
#include "traffic/TrafficLogic.h"
#include "traffic/TrafficWaypoint.h"

namespace bly {
namespace {

constexpr float LegThrottle = .5f;
constexpr float EdgeSpeed = .05f;  // m/s across the road that counts as moving toward an edge

}  // namespace

float TrafficLogic::RoomBehind() const {
    const SceneObject& car = Object();
    RaycastHit behind;
    const Vec3 tail = car.Position() + car.Up() * .6f - car.Forward() * TailReach;
    if (Shared<Physics>().Raycast({tail, -car.Forward()}, behind, RoomToMove, Traffic, TriggerQuery::Ignore) &&
        &behind.Object() != &car)
        return behind.Distance;
    return RoomToMove;
}

bool TrafficLogic::BoxedIn() {
    // An end up to the road's edge, which its leg would take on over the edge, has no room either.
    const float ahead = AtRoadEdge(true, true) ? 0 : _hit ? _lastHit.Distance : std::numeric_limits<float>::infinity();
    const float behind = AtRoadEdge(false, true) ? 0 : RoomBehind();
    const float room = _boxedIn ? RoomToMove : RearRoom;
    _boxedIn = ahead < room && behind < room;
    return _boxedIn;
}

void TrafficLogic::Stand() {
    _control.motorInput = 0;
    _control.brakeInput = 1;
}

bool TrafficLogic::LaneLine(Vec3& origin, Vec3& along) const {
    const TrafficWaypoint* next = _next.Get();
    if (!next) return false;
    origin = Flat(next->Object().Position());
    along = Flat(next->Object().Forward());
    if (const TrafficWaypoint* last = _last.Get(); last && last != next)
        if (const Vec3 d = origin - Flat(last->Object().Position()); LengthSq(d) > 1) along = d;
    if (LengthSq(along) < 1e-6f) return false;
    along = Normalized(along);
    return true;
}

bool TrafficLogic::AtRoadEdge(bool ahead, bool standing) const {
    const TrafficWaypoint* next = _next.Get();
    const BoxCollider* box = Get<BoxCollider>();
    const Rigidbody* body = _body.Get();
    const Axles* axles = Get<Axles>();
    Vec3 origin, along;
    if (!next || !box || !body || !axles || !LaneLine(origin, along)) return false;
    // Across the lane from its line, positive to the right.
    const Vec3 right = Cross(Axis::Up, Normalized(along));
    const auto across = [&](const Vec3& p) { return Dot(Flat(p) - origin, right); };
    float leftRoom = LaneHalfWidth;
    if (const TrafficWaypoint* other = next->Opposite.Get())
        leftRoom = std::max(leftRoom, LaneHalfWidth - across(other->Object().Position()));

    // Where a corner goes: as the body moves now, or standing, as a little way of the leg at its lock would take it
    // (turning about the rear axle, positive to the right).
    const SceneObject& car = Object();
    const float way = ahead ? 1.f : -1.f, step = .1f;
    const float turn = way * step * std::tan(way * _turnSide * _control.steerMax * DegToRad) / axles->Wheelbase();
    const Vec3 pivot = car.TransformPoint(axles->Rear.Position);
    const auto moved = [&](const Vec3& p) {
        const Vec3 r = p - pivot;
        const float c = std::cos(turn), sn = std::sin(turn);
        return pivot + Vec3{r.x * c + r.z * sn, r.y, -r.x * sn + r.z * c} + car.Forward() * (way * step);
    };
    // A leading corner near an edge and moving toward it.
    const Vec3 half = box->Size() * .5f;
    for (const float x : {-half.x, half.x}) {
        const Vec3 corner = car.TransformPoint(box->Center() + Vec3{x, 0, ahead ? half.z : -half.z});
        const float s = across(corner);
        const float outward =
            standing ? (across(moved(corner)) - s) / step * EdgeSpeed * 2 : Dot(body->PointVelocity(corner), right);
        if ((s > LaneHalfWidth - KerbRoom && outward > EdgeSpeed) || (s < KerbRoom - leftRoom && outward < -EdgeSpeed))
            return true;
    }
    return false;
}

bool TrafficLogic::WouldSwingOver(float aimAngle) const {
    const TrafficWaypoint* next = _next.Get();
    const BoxCollider* box = Get<BoxCollider>();
    const Axles* axles = Get<Axles>();
    Vec3 origin, along;
    if (!next || !box || !axles || axles->Wheelbase() <= 0 || !LaneLine(origin, along)) return false;
    const SceneObject& car = Object();
    // Off its lane toward the side it steers to.
    const float side = aimAngle > 0 ? 1.f : -1.f;
    const float off = SidedAngle(car.Forward(), along);
    if (off * side <= 0 || std::abs(off) < SwingAngle) return false;
    const Vec3 right = Cross(Axis::Up, along);
    float leftRoom = LaneHalfWidth;
    if (const TrafficWaypoint* other = next->Opposite.Get())
        leftRoom = std::max(leftRoom, LaneHalfWidth - Dot(Flat(other->Object().Position()) - origin, right));
    // How far the body's corners lie over the edges: at full lock the car turns about a point beside its rear axle.
    const Vec3 pivot = Flat(car.TransformPoint(axles->Rear.Position));
    const Vec3 centre =
        pivot + Flat(car.Right()) * (side * axles->Wheelbase() / std::tan(_control.steerMax * DegToRad));
    const Vec3 half = box->Size() * .5f;
    const auto over = [&](float turn) {
        const float c = std::cos(turn), sn = std::sin(turn);
        float most = -std::numeric_limits<float>::infinity();
        for (const float x : {-half.x, half.x})
            for (const float z : {-half.z, half.z}) {
                const Vec3 r = Flat(car.TransformPoint(box->Center() + Vec3{x, 0, z})) - centre;
                const float s = Dot(centre + Vec3{r.x * c + r.z * sn, 0, -r.x * sn + r.z * c} - origin, right);
                most = std::max({most, s - LaneHalfWidth, -leftRoom - s});
            }
        return most;
    };
    const float now = std::max(0.f, over(0));
    constexpr float Step = 2, Margin = .1f;
    for (float turned = Step; turned <= std::abs(off); turned += Step)
        if (over(side * turned * DegToRad) > now + Margin) return true;
    return false;
}

bool TrafficLogic::TurnRound(float aimAngle) {
    const Drivetrain* drive = Get<Drivetrain>();
    if (!drive) return false;
    const float v = drive->ForwardSpeed();
    if (_turnLeg == TurnLeg::None) {
        if (_backOffLeft > 0 || std::abs(v) > TurnRoundSpeed) return false;
        _turnSide = aimAngle > 0 ? 1.f : -1.f;
        // Part-way round, legs help only where its tail has room to swing back; across a narrow road it backs off.
        if (std::abs(aimAngle) < TurnRoundAngle && (!WouldSwingOver(aimAngle) || AtRoadEdge(false, true))) return false;
        _turnLeg = TurnLeg::Ahead;
        _turnLegTime = 0;
    }
    const bool facing = std::abs(aimAngle) < TurnRoundDone;
    const bool inReverse = drive->Gear() < drive->Neutral();
    if (_turnLeg == TurnLeg::Ahead && facing && !inReverse) {
        _turnLeg = TurnLeg::None;
        _boxedIn = false;
        return false;
    }
    _wedged = 0;
    // With no room at either end a leg would gain nothing: it waits, in the leg it was in.
    if (BoxedIn()) {
        Stand();
        return true;
    }
    _turnLegTime += Time().Delta;
    const bool ahead = _turnLeg == TurnLeg::Ahead;
    const bool blocked = ahead ? _hit && _lastHit.Distance < RearRoom : BlockedBehind();
    if (AtRoadEdge(ahead) || blocked || _turnLegTime > TurnLegLongest || facing) {
        _turnLeg = ahead ? TurnLeg::Back : TurnLeg::Ahead;
        _turnLegTime = 0;
    }

    // Each leg starts from rest in its own gear; up a slope the throttle adds what holds the car on it.
    const bool back = _turnLeg == TurnLeg::Back;
    _control.steerInput = back ? -_turnSide : _turnSide;
    if (back != inReverse) {
        Stand();
        return true;
    }
    const float pull = HillPull() * (back ? -1.f : 1.f);
    const float hold = pull > 0 ? Clamp01(drive->ThrottleFor(pull)) : 0;
    const float speed = back ? -v : v;
    _control.motorInput = speed < TurnCrawl ? Clamp01(LegThrottle + hold) : hold;
    _control.brakeInput = speed > TurnCrawl * 1.5f ? .3f : 0;
    return true;
}

}  // namespace bly
