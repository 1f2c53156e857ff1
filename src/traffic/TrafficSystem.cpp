/*
 * Keeps a fixed pool of traffic cars circulating round the player, moving each between
 * `_available` and `_running` instead of creating and destroying it. A self-renewing timer runs
 * SpawnTick, which walks the waypoint graph from the player's node, collects candidates in
 * `_spawns` and sets down at most one car. OnStep separately runs a sweep that takes back at most
 * one car that is too far off or driving away. Every return to the pool goes through
 * RemoveRunning, which edits `_running`, so callers must not go on iterating that list afterwards.
 */
#include "traffic/TrafficSystem.h"

#include <algorithm>
#include <cmath>

#include "data/LocalPlayer.h"
#include "platform/core/Clock.h"
#include "platform/core/Random.h"
#include "platform/core/Shared.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Schema.h"
#include "traffic/PlayerVehicleLink.h"
#include "traffic/SimpleTraffic.h"
#include "traffic/TrafficCar.h"
#include "traffic/TrafficLogic.h"
#include "traffic/TrafficWaypoint.h"

namespace bly {
namespace {

// IsSafeSpawn applies this to each candidate, but FindSpawns only to the node a walk or branch
// starts from, so a walk can pass through a tagged node further on.
bool IsSpawnTagged(const TrafficWaypoint& node) {
    const std::string& tag = node.Object().Tag;
    return tag == "NoTraffic" || tag == "NoTruckSpawn";
}

}  // namespace

void TrafficSystem::Describe(Schema& s) {
    s.Field("Vehicles", &TrafficSystem::Vehicles)
        .Field("AutoStart", &TrafficSystem::AutoStart)
        .Field("VehicleLimit", &TrafficSystem::VehicleLimit)
        .Field("TickInterval", &TrafficSystem::TickInterval)
        .Field("SpawnDistance", &TrafficSystem::SpawnDistance)
        .Field("CheckSpawnRay", &TrafficSystem::CheckSpawnRay)
        .Field("SpawnOcclusionMask", &TrafficSystem::SpawnOcclusionMask)
        .Field("RemoveDistance", &TrafficSystem::RemoveDistance)
        .Field("RemoveOtherDirection", &TrafficSystem::RemoveOtherDirection)
        .Field("Ground", &TrafficSystem::Ground)
        .Field("BodyColors", &TrafficSystem::BodyColors)
        .Method("Suspend", &TrafficSystem::Suspend)
        .Method("Resume", &TrafficSystem::Resume)
        .Method("Clear", &TrafficSystem::Clear);
}

TrafficSystem* TrafficSystem::Instance() {
    return Current<TrafficSystem>().Get();
}

void TrafficSystem::OnCreate() {
    Current<TrafficSystem>() = this;
    for (const Ref<SceneObject>& car : Vehicles)
        if (SceneObject* c = car.Get()) {
            // Pool cars stay inactive until SpawnTick has placed them; empty entries in `Vehicles`
            // never enter the pool.
            c->SetActive(false);
            _available.emplace_back(c);
        }
}

void TrafficSystem::OnStart() {
    // A player who switched the traffic off drives empty roads: there is no spawner to find. No record yet is the
    // default, traffic on; asking would make one.
    if (const LocalPlayer* player = SharedStore::Find<LocalPlayer>(); player && !player->Traffic) {
        Destroy(&Object());
        return;
    }
    // With AutoStart off nothing is scheduled here, and a call to Resume gets the ticks going.
    if (AutoStart) _spawnTimer = After(FirstTickDelay, [this] { SpawnTick(); });
}

void TrafficSystem::OnDestroy() {
    // The pending callback holds `this`, so it must not outlive the component.
    _spawnTimer.Cancel();
    // Cleared only if still ours, so a system that registered later is not unregistered by the old
    // one going away.
    if (Current<TrafficSystem>().Get() == this) Current<TrafficSystem>() = nullptr;
}

SceneObject* TrafficSystem::PlayerVehicle() {
    // The reference is cached and looked up again only when empty. The result may still be null,
    // which callers have to handle.
    if (!_vehicle)
        if (const PlayerVehicleLink* link = Current<PlayerVehicleLink>().Get()) _vehicle = link->PlayerVehicle();
    return _vehicle.Get();
}

// Sums the two ground axes and ignores height: points 3 and 4 apart along x and z are 7 apart
// here, not 5. Distances along diagonal roads therefore run up faster than their true length.
float TrafficSystem::CalcSimpleDistance(const Vec3& p1, const Vec3& p2) {
    return std::abs(p1.x - p2.x) + std::abs(p1.z - p2.z);
}

bool TrafficSystem::IsPlayerVisible(const SceneObject& player, const TrafficWaypoint& node) const {
    const Vec3 from = node.Object().Position();
    const Vec3 to = player.Position() - from;
    const float length = Length(to);
    // Within 1 m the node counts as seen; this also keeps the division below away from zero and
    // the ray length positive.
    if (length <= 1) return true;
    // The ray stops 1 m short of the player's position; anything it hits in the mask hides the
    // node.
    return !Shared<Physics>().Raycast({from, to / length}, length - 1, SpawnOcclusionMask, TriggerQuery::Ignore);
}

bool TrafficSystem::IsSafeSpawn(const TrafficWaypoint& node) {
    if (IsSpawnTagged(node)) return false;
    // A car set down on a give-way line is past it before it could look: it would drive out, at the speed it is set
    // down with, in front of the cars it should wait for (onto a roundabout, into the side of a car on the ring).
    if (!node.AdditionalPriorities.empty()) return false;
    // A fast car of either kind on its way here would run into the new one.
    for (const auto& car : node.SimpleVehicles())
        if (car && car->Speed() > SpawnFastSpeed) return false;
    // The two vehicle lists on a node are separate, so both need checking. A slow or standing car
    // on its way here does not rule the node out by itself; the clearance test below still
    // applies.
    for (const auto& car : node.Vehicles())
        if (car && car->Speed() > SpawnFastSpeed) return false;
    const Vec3 at = node.Object().Position();
    for (const Ref<SceneObject>& car : _running)
        if (car && LengthSq(car->Position() - at) < SpawnCarClearanceSq) return false;
    // The custom check can only refuse a node; it cannot overrule the tests above.
    if (_customSafeCheck && !_customSafeCheck(node)) return false;
    const SceneObject* player = PlayerVehicle();
    // Compared as squares, as with the cars above. Without a player this last test passes.
    return !player || LengthSq(player->Position() - at) > SpawnPlayerClearanceSq;
}

// With `unseen` set, a node in the player's sight is dropped. Duplicates are not filtered, so a
// node reached by two branches is entered twice and is twice as likely to be picked.
void TrafficSystem::AddCandidate(TrafficWaypoint* node, const SceneObject& player, bool unseen) {
    if (!node || !IsSafeSpawn(*node)) return;
    if (unseen && IsPlayerVisible(player, *node)) return;
    _spawns.emplace_back(node);
}

// Follows the lane from `start`, adding up distance, and calls itself for each way out of a fork.
// True means some walk got as far as a place to stop, not that `_spawns` holds anything, since
// IsSafeSpawn may have refused the nodes there. False means the road ran out or the start was
// tagged or closed, which makes SpawnTick try the opposite lane.
bool TrafficSystem::FindSpawns(TrafficWaypoint& start, const SceneObject& player, float distance) {
    if (IsSpawnTagged(start) || start.IsClosed()) return false;
    TrafficWaypoint* node = &start;
    for (;;) {
        // A stop adds up to two nodes, one each way, so half the count is compared: with 3 cars
        // free the search ends at 6 candidates, while 5 still let it go on.
        if (static_cast<int>(_spawns.size()) / 2 >= _freeVehicles) return true;
        if (distance > SpawnDistance) {
            if (!CheckSpawnRay) {
                AddCandidate(node, player, false);
                AddCandidate(node->Opposite.Get(), player, false);
                return true;
            }
            // The last resort on open roads: at twice the distance a node in plain sight is
            // accepted, but only if no candidate has been found yet.
            if (distance > 2 * SpawnDistance) {
                if (!_spawns.empty()) return true;
                AddCandidate(node, player, false);
                AddCandidate(node->Opposite.Get(), player, false);
                return true;
            }
            if (!IsPlayerVisible(player, *node)) {
                AddCandidate(node, player, false);
                // The node itself has just been found hidden; its opposite lies elsewhere and
                // needs its own sight test.
                AddCandidate(node->Opposite.Get(), player, true);
                return true;
            }
        }
        const auto& destinations = node->Destinations;
        if (destinations.empty() || !destinations.front()) return false;
        if (destinations.size() >= 2) {
            bool reached = false;
            for (const TrafficWaypoint::Link& link : destinations)
                if (TrafficWaypoint* next = link.Get())
                    reached |=
                        FindSpawns(*next, player,
                                   distance + CalcSimpleDistance(next->Object().Position(), node->Object().Position()));
            return reached;
        }
        TrafficWaypoint* next = destinations.front().Get();
        distance += CalcSimpleDistance(next->Object().Position(), node->Object().Position());
        // A hidden node past SightSearchDistance is taken at once, without waiting for
        // SpawnDistance. The nodes right after a fork skip this test, as the recursion starts at
        // the top of the loop.
        if (distance > SightSearchDistance && CheckSpawnRay && !IsPlayerVisible(player, *next)) {
            AddCandidate(next, player, false);
            AddCandidate(next->Opposite.Get(), player, true);
            return true;
        }
        node = next;
    }
}

// Fails only for a physics car with no ground under the node. That car has been moved by then but
// is still inactive and in the pool, so SpawnTick can simply try again.
bool TrafficSystem::Place(SceneObject& car, TrafficWaypoint& node) {
    TrafficCar* driver = car.Get<TrafficCar>();
    const Vec3 at = node.Object().Position();
    const Quat rotation = node.Object().Rotation();
    if (driver && driver->IsPhysical()) {
        car.SetPose(at, rotation);
        driver->PrepareSpawn();
        // Nodes lie on the road's surface; a ray from exactly there could start inside the ground and miss it.
        RaycastHit hit;
        // Read after SetPose, so this is the node's down, not that of the car's old pose.
        const Vec3 down = -car.Up();
        // The start is raised by PhysicsGroundLift and the ray lengthened by as much, so it still
        // reaches PhysicsGroundRay below the node.
        if (!Shared<Physics>().Raycast({at - down * PhysicsGroundLift, down}, hit, PhysicsGroundRay + PhysicsGroundLift,
                                       Ground, TriggerQuery::Ignore))
            return false;
        // Tilts the node's rotation by the smallest turn that brings its up onto the surface
        // normal; on ground that matches the node it changes nothing.
        const Quat upright = FromToRotation(car.Up(), hit.Normal) * rotation;
        car.SetPose(hit.Point + (upright * Axis::Up) * driver->GroundOffset, upright);
        driver->SetNext(&node);
        return true;
    }
    // The ground snap casts down from the car's origin, so the car starts above the road, not in it.
    const float lift = driver ? driver->GroundOffset : 0;
    car.SetPose(at + (rotation * Axis::Up) * lift, rotation);
    // Given its node rather than left to adopt the first trigger it touches: in a junction the triggers of the
    // lanes crossing there overlap, and a car that adopted one of those would cut across to it.
    if (driver) driver->SetNext(&node);
    return true;
}

void TrafficSystem::SpawnTick() {
    _spawns.clear();
    _spawnTimer.Cancel();
    // Renewed before any early return, so a tick that finds nothing does not end the spawning.
    // Cancelling first keeps a single timer when the tick is called directly.
    _spawnTimer = After(TickInterval, [this] { SpawnTick(); });
    _freeVehicles = VehicleLimit - RunningCount();
    SceneObject* player = PlayerVehicle();
    // At or over the limit there is no search, `_spawns` stays empty and the tick ends below.
    if (_freeVehicles > 0 && player) {
        const PlayerVehicleLink* link = Current<PlayerVehicleLink>().Get();
        if (TrafficWaypoint* node = link ? link->PlayerWaypoint() : nullptr) {
            // Short of a junction whose lanes out are no spawn points the road ahead has none: the cars come up
            // from behind the player in its lane, and go away in the other.
            if (TrafficWaypoint* back = node->Opposite.Get(); !FindSpawns(*node, *player, 0) && back)
                FindSpawns(*back, *player, 0);
        }
    }
    if (_spawns.empty()) return;

    // `i` counts failed tries as if they were cars, which bounds the loop: with a limit of 10 and
    // 7 running, three refusals end the tick. A success returns straight away, so cars appear one
    // a tick.
    for (int i = RunningCount(); i < VehicleLimit && !_available.empty() && !_spawns.empty();) {
        const int pick = Random().Range(0, static_cast<int>(_spawns.size()));
        TrafficWaypoint* node = _spawns[pick].Get();
        if (!node || !IsSafeSpawn(*node)) {
            _spawns.erase(_spawns.begin() + pick);
            ++i;
            continue;
        }
        const int carIndex = Random().Range(0, static_cast<int>(_available.size()));
        SceneObject* car = _available[carIndex].Get();
        // Dropped before placing, so a node where Place fails is not tried again this tick.
        _spawns.erase(_spawns.begin() + pick);
        // A car destroyed elsewhere is purged from the pool without costing a try, though its
        // spawn point is used up.
        if (!car) {
            _available.erase(_available.begin() + carIndex);
            continue;
        }
        if (!Place(*car, *node)) {
            ++i;
            continue;
        }
        // Only a placed car leaves the pool; `carIndex` is still valid because nothing has changed
        // `_available` since the pick.
        _available.erase(_available.begin() + carIndex);
        TrafficCar* driver = car->Get<TrafficCar>();
        if (Rigidbody* body = car->Get<Rigidbody>()) {
            // Half the speed the body holds at this point is kept and turned along the new
            // heading: 10 m/s becomes 5 m/s forward. A simple car also gets it as its desired
            // speed.
            const float speed = Length(body->Velocity()) * .5f;
            body->SetVelocity(car->Forward() * speed);
            if (driver && !driver->IsPhysical()) driver->SetDesiredSpeed(speed);
        }
        if (driver) driver->Resume();
        // A car with no paint slot (a taxi) keeps its livery.
        if (!BodyColors.empty() && driver && driver->Body && driver->BodyColorSlot >= 0) {
            MeshRenderer& body = *driver->Body;
            const size_t slot = static_cast<size_t>(driver->BodyColorSlot);
            if (body.Materials.size() <= slot) body.Materials.resize(slot + 1);
            body.Materials[slot] = BodyColors[Random().Range(0, static_cast<int>(BodyColors.size()))];
        }
        _running.emplace_back(car);
        // Activated last, when pose, next node, speed and paint are set, so the car never shows at
        // its old place.
        car->SetActive(true);
        return;
    }
}

void TrafficSystem::OnStep() {
    if (Time().Now < _nextRemove) return;
    _nextRemove = Time().Now + RemoveInterval;
    RemoveSweep();
}

void TrafficSystem::RemoveSweep() {
    const SceneObject* player = PlayerVehicle();
    if (!player) return;
    const Vec3 at = player->Position();
    for (const Ref<SceneObject>& ref : _running) {
        SceneObject* car = ref.Get();
        if (!car) continue;
        const Vec3 offset = at - car->Position();
        // The dot product is how far the player lies ahead of the car, negative when behind it.
        // With RemoveOtherDirection at -50, a car driving away is taken back once the player is
        // more than 50 m behind it, even within RemoveDistance.
        if (LengthSq(offset) > RemoveDistance * RemoveDistance || Dot(offset, car->Forward()) < RemoveOtherDirection) {
            RemoveRunning(*car);
            // RemoveRunning has erased from the list being iterated, so the loop must end here;
            // further cars wait for later sweeps.
            return;
        }
    }
}

void TrafficSystem::RemoveRunning(SceneObject& car) {
    const auto found =
        std::find_if(_running.begin(), _running.end(), [&](const Ref<SceneObject>& r) { return r.Get() == &car; });
    // Only a car that was running goes back to the pool, so a second call cannot enter it twice.
    // Reset and deactivation happen either way.
    if (found != _running.end()) {
        _running.erase(found);
        _available.emplace_back(&car);
    }
    if (TrafficCar* driver = car.Get<TrafficCar>()) driver->Reset();
    car.SetActive(false);
}

// Stops new cars and suspends the running ones, which stay in `_running`. The removal sweep does
// not depend on the timer and carries on.
void TrafficSystem::Suspend() {
    _spawnTimer.Cancel();
    _spawnTimer = {};
    for (const Ref<SceneObject>& car : _running)
        if (car)
            if (TrafficCar* driver = car->Get<TrafficCar>()) driver->Suspend();
}

void TrafficSystem::Resume() {
    // A repeated Resume replaces the pending tick instead of adding a second one.
    _spawnTimer.Cancel();
    _spawnTimer = After(TickInterval, [this] { SpawnTick(); });
    for (const Ref<SceneObject>& car : _running)
        if (car)
            if (TrafficCar* driver = car->Get<TrafficCar>()) driver->Resume();
}

void TrafficSystem::ReleaseCell(const SceneObject& cell) {
    // Collected first and removed afterwards, because RemoveRunning changes `_running` during the
    // second loop.
    _tempList.clear();
    for (const Ref<SceneObject>& car : _running)
        if (car)
            if (const TrafficCar* driver = car->Get<TrafficCar>(); driver && driver->IsDepending(cell))
                _tempList.push_back(car);
    for (const Ref<SceneObject>& car : _tempList)
        if (car) RemoveRunning(*car);
    _tempList.clear();
}

// Works on a copy for the same reason. The spawn timer is left alone, so if it is running the
// roads fill again; call Suspend as well to keep them empty.
void TrafficSystem::Clear() {
    _tempList = _running;
    for (const Ref<SceneObject>& car : _tempList)
        if (car) RemoveRunning(*car);
    _tempList.clear();
}

}  // namespace bly
