#include "traffic/TrafficCar.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PrimitiveColliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Schema.h"
#include "traffic/PlayerVehicleLink.h"
#include "traffic/SimpleTraffic.h"
#include "traffic/TrafficLogic.h"
#include "traffic/TrafficSystem.h"

namespace bly {

void TrafficCar::Describe(Schema& s) {
    s.Field("GroundOffset", &TrafficCar::GroundOffset)
        .Field("Ground", &TrafficCar::Ground)
        .Field("Traffic", &TrafficCar::Traffic)
        .Field("RaycastOrigin", &TrafficCar::RaycastOrigin)
        .Field("Body", &TrafficCar::Body)
        .Field("BodyColorSlot", &TrafficCar::BodyColorSlot)
        .Field("BrakeLight", &TrafficCar::BrakeLight)
        .Field("TurnLeftLight", &TrafficCar::TurnLeftLight)
        .Field("TurnRightLight", &TrafficCar::TurnRightLight);
}

void TrafficCar::OnCreate() {
    _body = Get<Rigidbody>();
}

namespace {

/// An unlit lamp keeps this much of its colour; a lit one glows with its material's emission.
constexpr float LampShade = .4f;

void SetLamp(Material* material, const Color& glow, float level) {
    if (!material) return;
    material->SetFloat("_Intensity", Lerp(LampShade, 1, level));
    material->SetColor("_EmissionColor", Color{glow.R * level, glow.G * level, glow.B * level, 1});
}

}  // namespace

void TrafficCar::OnStart() {
    if (BrakeLight) _brakeMat = BrakeLight->OwnMaterial(0);
    if (TurnLeftLight && TurnRightLight) {
        _turnLeftMat = TurnLeftLight->OwnMaterial(0);
        _turnRightMat = TurnRightLight->OwnMaterial(0);
    }
    // The models' lamp materials glow; a traffic car's glow only while it brakes or blinks.
    for (auto [material, glow] :
         {std::pair{_brakeMat, &_brakeGlow}, std::pair{_turnLeftMat, &_turnGlow}, std::pair{_turnRightMat, &_turnGlow}})
        if (material) {
            *glow = material->GetColor("_EmissionColor", Color::Black);
            SetLamp(material, *glow, 0);
        }
    _brakeIntensity = 0;
    _turnIntensity = 0;
}

void TrafficCar::OnDestroy() {
    if (TrafficWaypoint* next = _next.Get()) Unregister(*next);
}

Vec3 TrafficCar::OriginPosition() const {
    return RaycastOrigin ? RaycastOrigin->Position() : Object().Position();
}

void TrafficCar::SetNext(TrafficWaypoint* node) {
    if (Priority == UnsetPriority) Priority = Random().Range(0, UnsetPriority);
    if (TrafficWaypoint* old = _next.Get()) Unregister(*old);
    _next = node;
    if (node) Register(*node);
}

void TrafficCar::Reset() {
    if (TrafficWaypoint* next = _next.Get()) Unregister(*next);
    _next = nullptr;
    _forward = nullptr;
    _knockedAt = -1e9;
}

bool TrafficCar::IsDepending(const SceneObject& root) const {
    // Both nodes count: a car whose look-ahead node goes away would otherwise drive on toward a pooled cell.
    const TrafficWaypoint* next = _next.Get();
    const TrafficWaypoint* forward = _forward.Get();
    return (next && next->Object().IsWithin(&root)) || (forward && forward->Object().IsWithin(&root));
}

bool TrafficCar::IsComing(const TrafficCar& car, const TrafficWaypoint& approach) {
    const Rigidbody* body = car.Get<Rigidbody>();
    const float speed = body ? Length(Flat(body->Velocity())) : 0;
    return Distance(Flat(car.Object().Position()), Flat(approach.Object().Position())) <
           GiveWayNear + speed * GiveWayGap;
}

bool TrafficCar::HasCarsComing(const TrafficWaypoint& node) {
    for (const Ref<SimpleTraffic>& car : node.SimpleVehicles())
        if (car && IsComing(*car, node)) return true;
    for (const Ref<TrafficLogic>& car : node.Vehicles())
        if (car && IsComing(*car, node)) return true;
    return false;
}

bool TrafficCar::Depends(const TrafficCar& other) const {
    const TrafficWaypoint* next = _next.Get();
    if (!next) return false;
    for (const TrafficWaypoint::Link& link : next->AdditionalPriorities) {
        const TrafficWaypoint* approach = link.Get();
        if (approach && other.IsRegisteredOn(*approach) && IsComing(other, *approach)) return true;
    }
    return false;
}

bool TrafficCar::WaitsFor(const TrafficCar& other, int depth) const {
    if (depth <= 0 || !IsStanding()) return false;
    const auto waits = [&](const TrafficCar* car) {
        return car && car != this && (car == &other || car->WaitsFor(other, depth - 1));
    };
    const auto givenWay = [&](const TrafficCar* car, const TrafficWaypoint& approach) {
        return car && IsComing(*car, approach) && waits(car);
    };
    const TrafficWaypoint* givesWayAt = _brakeType == 2 ? _next.Get() : _brakeType == 3 ? _forward.Get() : nullptr;
    if (givesWayAt)
        for (const TrafficWaypoint::Link& link : givesWayAt->AdditionalPriorities)
            if (const TrafficWaypoint* approach = link.Get()) {
                for (const Ref<SimpleTraffic>& car : approach->SimpleVehicles())
                    if (givenWay(car.Get(), *approach)) return true;
                for (const Ref<TrafficLogic>& car : approach->Vehicles())
                    if (givenWay(car.Get(), *approach)) return true;
            }
    const TrafficCar* ahead = CarHit();
    return ahead && (ahead == &other || (ahead->IsStanding() && waits(ahead)));
}

TrafficWaypoint* TrafficCar::GetNextWaypoint(const TrafficWaypoint& node) {
    TrafficWaypoint* next = node.GetNextWaypoint();
    for (int draw = 1; next && next->IsClosed() && draw < MaxNextDraws; ++draw) next = node.GetNextWaypoint();
    return next;
}

const TrafficCar* TrafficCar::CarHit() const {
    if (!_hit || !_lastHit.Collider) return nullptr;
    const SceneObject* owner = GetRigidbodyGameObject(_lastHit.Collider->Object());
    return owner ? owner->Get<TrafficCar>() : nullptr;
}

bool TrafficCar::IsOncomingBeside(const TrafficCar& other) const {
    // Facing each other within 45 degrees.
    if (Dot(Normalized(Flat(other.Object().Forward())), Normalized(Flat(Object().Forward()))) > -.7f) return false;
    const TrafficWaypoint* next = _next.Get();
    if (!next) return false;
    std::vector<Vec3> way{Flat(Object().Position()), Flat(next->Object().Position())};
    if (const TrafficWaypoint* forward = _forward.Get()) way.push_back(Flat(forward->Object().Position()));
    // The way runs on past its last node: a car beyond it is measured from the line through the last two.
    const Vec3 p = Flat(other.Object().Position());
    for (size_t i = 0; i + 1 < way.size(); ++i) {
        const Vec3 ab = way[i + 1] - way[i];
        const float length = LengthSq(ab);
        const float beyond = i + 2 == way.size() ? std::numeric_limits<float>::infinity() : 1.f;
        const float t = length > 0 ? Clamp(Dot(p - way[i], ab) / length, 0, beyond) : 0;
        if (Length(p - (way[i] + ab * t)) < OncomingBeside) return false;
    }
    return true;
}

SceneObject* TrafficCar::GetRigidbodyGameObject(SceneObject& object) {
    for (SceneObject* at = &object;; at = at->Parent())
        if (at->Get<Rigidbody>() || !at->Parent()) return at;
}

float TrafficCar::GetTimeToImpact(float speed, float distance) {
    if (speed <= 0) return 10000;
    if (distance <= 0) return 0;
    return distance / speed;
}

float TrafficCar::BrakingRate(float seconds, int cause) {
    // No time left stops the car at once.
    const float rate = seconds > 0 ? _desiredSpeed / seconds : std::numeric_limits<float>::infinity();
    if (_brakeAmount < 0 || _brakeType != cause) {
        _brakeAmount = rate;
        _brakeType = cause;
    }
    return rate;
}

float TrafficCar::StopVehicleImpact(float timeToImpact, int cause) {
    const float rate = BrakingRate(timeToImpact, cause);
    return timeToImpact > 0 ? Lerp(_desiredSpeed, 0, rate * Time().Delta) : 0;
}

float TrafficCar::StopVehicleTime(float brakeTime, int cause) {
    const float rate = BrakingRate(brakeTime, cause);
    return brakeTime > 0 ? MoveTowards(_desiredSpeed, 0, rate * Time().Delta) : 0;
}

void TrafficCar::OnTriggerEnter(Collider& other) {
    TrafficWaypoint* node = other.Object().Get<TrafficWaypoint>();
    if (!node) return;
    _inside.emplace_back(node);
    EnterNode(*node);
}

void TrafficCar::OnTriggerExit(Collider& other) {
    const TrafficWaypoint* node = other.Object().Get<TrafficWaypoint>();
    std::erase_if(_inside, [&](const Ref<TrafficWaypoint>& in) { return !in || in.Get() == node; });
}

void TrafficCar::OnCollisionEnter(const Collision& collision) {
    const PlayerVehicleLink* player = Current<PlayerVehicleLink>().Get();
    const SceneObject* vehicle = player ? player->PlayerVehicle() : nullptr;
    if (vehicle && collision.Collider && collision.Collider->Object().IsWithin(vehicle)) _knockedAt = Time().Now;
}

bool TrafficCar::KnockedByPlayer(double seconds) const {
    return Time().Now - _knockedAt < seconds;
}

void TrafficCar::NoteLeaning() {
    // Only while the knock goes on without a break: a car that later queues close behind the van was not knocked.
    if (!KnockedByPlayer(LeanGap)) return;
    const PlayerVehicleLink* player = Current<PlayerVehicleLink>().Get();
    const SceneObject* vehicle = player ? player->PlayerVehicle() : nullptr;
    const BoxCollider* box = Get<BoxCollider>();
    if (!vehicle || !box) return;
    const SceneObject& car = Object();
    for (const Collider* touching :
         Shared<Physics>().OverlapBox(car.TransformPoint(box->Center()), box->Size() * .5f + Vec3{LeanReach},
                                      car.Rotation(), AllLayers, TriggerQuery::Ignore))
        if (touching->Object().IsWithin(vehicle)) {
            _knockedAt = Time().Now;
            return;
        }
}

void TrafficCar::OnDisable() {
    // Deactivation sends no exits.
    _inside.clear();
}

void TrafficCar::EnterNode(TrafficWaypoint& node) {
    if (!Object().IsActive()) return;
    if (Angle(Object().Forward(), node.Object().Forward()) >= 90) return;
    if (!_next) {
        if (!_tuning.AdoptsFirstNode) return;
        if (Priority == UnsetPriority) Priority = Random().Range(0, UnsetPriority);
        SetNext(&node);
    }
    if (&node != _next.Get()) return;

    _last = _next;
    TrafficWaypoint* next = _forward ? _forward.Get() : GetNextWaypoint(node);
    if (next) {
        _forward = GetNextWaypoint(*next);
        if (const TrafficWaypoint* forward = _forward.Get()) {
            _fwddistance = Distance(next->Object().Position(), forward->Object().Position());
            Advance(*next);
        } else {
            ReturnToPool();  // the end of the loaded road
            return;
        }
    } else {
        ReturnToPool();
        return;
    }

    const TrafficWaypoint* last = _last.Get();
    const TrafficWaypoint* forward = _forward.Get();
    if (last && forward) {
        if (last->Turn != TurnDirection::None)
            _turn = last->Turn;
        else if (next->Turn != TurnDirection::None)
            _turn = next->Turn;
        else
            _turn = forward->Turn;
    }
}

void TrafficCar::Advance(TrafficWaypoint& node) {
    if (TrafficWaypoint* old = _next.Get()) Unregister(*old);
    Register(node);
    TravelDistance += _totalDistance;
    _next = &node;
    const Vec3 at = node.Object().Position();
    _totalDistance = Distance(Object().Position(), at);
    const TrafficWaypoint* forward = _forward.Get();
    const float close = forward ? LengthSq(forward->Object().Position() - at) : 0;
    // A slower lane just after this node is taken up before the node is reached.
    if (forward && forward->SpeedLimit < node.SpeedLimit && close < 64)
        _speedLimit = Lerp(forward->SpeedLimit, node.SpeedLimit, close / 64);
    else
        _speedLimit = node.SpeedLimit;
}

void TrafficCar::ReturnToPool() {
    if (TrafficSystem* system = TrafficSystem::Instance())
        system->RemoveRunning(Object());
    else
        Reset();
}

void TrafficCar::PassBeside() {
    // A car can pass its node without the trigger counting it: pushed aside, it misses the trigger; or its body was
    // inside the trigger already when the node became its next (through a curve it can reach a later node's trigger
    // first). It would turn round to reach the node and stand across the lane. Once it is past the node along the
    // lane, near it, the node counts as passed.
    const TrafficWaypoint* next = _next.Get();
    if (!next) return;
    const Vec3 offset = Flat(next->Object().Position() - Object().Position());
    if (Dot(offset, Flat(next->Object().Forward())) >= 0 || LengthSq(offset) > PassedBesideReach * PassedBesideReach)
        return;
    const bool inside =
        std::any_of(_inside.begin(), _inside.end(), [&](const Ref<TrafficWaypoint>& in) { return in.Get() == next; });
    if (inside || std::abs(Dot(offset, Flat(next->Object().Right()))) >= _tuning.PassedBesideOffset) EnterNode(*_next);
}

void TrafficCar::ChooseSpeed(const Vec3& driveDirection, bool limitFirst) {
    NoteLeaning();
    PassBeside();
    if (!_next) return;  // that was the end of the loaded road
    const float dt = Time().Delta;
    float desired = _desiredSpeed;
    const float entry = desired;
    _speed = desired * 3.6f;
    _trafficCheckDistance = Clamp(_speed * .5f, 5, _tuning.MaxCheckDistance);

    const TrafficWaypoint& next = *_next;
    _aim = next.Object().Position();
    if (const PlayerVehicleLink* player = Current<PlayerVehicleLink>().Get(); player && player->NeedFreeRoad()) {
        const SceneObject* vehicle = player->PlayerVehicle();
        if (vehicle && LengthSq(vehicle->Position() - Object().Position()) < FreeRoadDistance * FreeRoadDistance) {
            _aim += next.Object().Right() * _tuning.FreeRoadShift;
            _turn = TurnDirection::Right;
        }
    }

    const auto approachLimit = [&] {
        const float limit = _speedLimit / 3.6f;
        desired = MoveTowards(desired, limit, (desired > limit ? 4 : 2) * dt);
    };
    if (limitFirst) approachLimit();

    if (Time().Now > _nextRay) {
        _hit = LookAhead(driveDirection, _lastHit);
        if (const TrafficCar* other = CarHit(); other && IsOncomingBeside(*other)) _hit = false;
        _nextRay = Time().Now + (_hit ? HitRetest : ClearRetest);
    }

    if (_hit) {
        const float d = _lastHit.Distance;
        // Something far ahead still leaves the lights and the right of way to obey, so the check runs there too.
        bool check = true;
        // The lane limit was approached first; slowing for what is ahead starts from the speed the step began with,
        // or the little gained toward the limit would stay, and a car behind a standing one would inch up to it.
        if (d < _tuning.FarBand) desired = std::min(desired, entry);
        if (d >= _tuning.FarBand) {
        } else if (d >= _tuning.MidBand)
            desired = MoveTowards(desired, desired / 3, 10 * dt);
        else if (d >= 3)
            desired = MoveTowards(desired, desired * .25f, 12 * dt);
        else if (d >= .5f)
            desired = MoveTowards(desired, 0, 24 * dt);
        else {
            desired = 0;
            check = false;
        }
        if (check) {
            _desiredSpeed = desired;
            const float r = UpdateTrafficObstacles();
            if (r >= 0 && r < desired) desired = r;
        }
        if (_forcedDrive) {
            // The crawl starts from the speed the step began with: from what the bands left, close behind the
            // other car, it would gain only as much as they take away, and stand for ever.
            desired = MoveTowards(entry, CrawlSpeed, dt);
        } else if (IsStanding() && _lastHit.Collider) {
            // A deadlock is cars each waiting for the next. The one in front gives way to this one, or gives way
            // to one that waits for this one down a chain of cars (a car turning out of a junction sees one at the
            // stop line of the road it turns into, which gives way to the cars queued behind this one): this one
            // goes, not those in the queue. Or the two see each other, and the number decides. A car that merely
            // queues behind a standing one waits.
            const TrafficCar* other = CarHit();
            const bool givesWay = other && (other->BrakeCause() == 2 || other->BrakeCause() == 3);
            if (other && other != this && other->IsStanding() &&
                (other->Depends(*this) || (givesWay && other->WaitsFor(*this)) ||
                 (other->Priority < Priority && other->CarHit() == this)))
                _forcedDrive = true;
        }
    } else {
        _forcedDrive = false;
        _desiredSpeed = desired;
        const float r = UpdateTrafficObstacles();
        if (r >= 0)
            desired = r;
        else if (!limitFirst)
            approachLimit();
    }
    _desiredSpeed = desired;
}

float TrafficCar::GiveWay(const TrafficWaypoint& node, float brakeTime, int cause) {
    for (const TrafficWaypoint::Link& link : node.AdditionalPriorities)
        if (const TrafficWaypoint* approach = link.Get(); approach && HasCarsComing(*approach))
            return StopVehicleTime(brakeTime, cause);
    return -1;
}

float TrafficCar::UpdateTrafficObstacles() {
    const TrafficWaypoint& next = *_next;
    _distance = Distance(OriginPosition(), next.Object().Position());
    if (next.Stop()) return RedLightSpeed();

    if (const float r = GiveWay(next, GetTimeToImpact(_desiredSpeed, _distance), 2); r >= 0) {
        // Braking in proportion to the distance left never quite stops; at the line the car stands, as at a red
        // light, or it would roll into the junction at walking pace.
        if (_distance >= 1) return r;
        HoldStill();
        return 0;
    }
    const TrafficWaypoint* forward = _forward.Get();
    if (forward) {
        float t = 10000;
        if (_desiredSpeed > 0) {
            const float ahead = _distance + _fwddistance * .5f;
            t = ahead > 0 ? ahead / _desiredSpeed : 0;
        }
        if (const float r = GiveWay(*forward, t, 3); r >= 0) return r;
    }

    if (next.Characters().empty()) {
        const bool slowAhead = forward && (forward->Stop() || !forward->Characters().empty());
        if (slowAhead)
            _speedLimit = next.SpeedLimit * .5f;
        else if (forward && _tuning.BlendsLimitForward)
            _speedLimit = Lerp(next.SpeedLimit, forward->SpeedLimit, 1 / (_distance + .1f));
        else
            _speedLimit = next.SpeedLimit;
        _brakeAmount = -1;
        _brakeType = 0;
        return -1;
    }
    return StopVehicleImpact(GetTimeToImpact(_desiredSpeed, _distance), 4);
}

void TrafficCar::HoldStill() {
    if (Rigidbody* body = _body.Get()) {
        body->SetVelocity(Vec3{0});
        body->SetAngularVelocity(Vec3{0});
    }
}

void TrafficCar::UpdateLamps(bool braking) {
    const float brake = braking ? 1.f : 0.f;
    if (brake != _brakeIntensity) {
        _brakeIntensity = brake;
        SetLamp(_brakeMat, _brakeGlow, brake);
    }
    if (!_turnLeftMat || !_turnRightMat) {
        // Without lamps the signal is still kept, for whoever reads it.
        return;
    }
    if (_turn != TurnDirection::None) {
        if (Time().Now >= _turnBlinkTime) {
            _turnIntensity = _turnIntensity > 0 ? 0.f : 1.f;
            _turnBlinkTime = Time().Now + TurnBlinkInterval;
        }
        SetLamp(_turn == TurnDirection::Left ? _turnLeftMat : _turnRightMat, _turnGlow, _turnIntensity);
        SetLamp(_turn == TurnDirection::Left ? _turnRightMat : _turnLeftMat, _turnGlow, 0);
    } else if (_turnIntensity != 0) {
        _turnIntensity = 0;
        SetLamp(_turnLeftMat, _turnGlow, 0);
        SetLamp(_turnRightMat, _turnGlow, 0);
    }
}

}  // namespace bly
