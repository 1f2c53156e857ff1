/*
 * Compares the running cars with what the last look left in `_cars` and turns the differences into
 * counts, worst values and a short log. Look does this car by car, so it has to be called often
 * and with the true time since the last call. IsHeldBy first settles whether the player is the
 * cause, which excuses a lane offset or a stand but not a red line. The nodes that cars head for
 * collect in `_visited`, and every few seconds CheckPool searches them for cars that are back in
 * the pool but still registered.
 */
#include "traffic/TrafficWatch.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"
#include "traffic/SimpleTraffic.h"
#include "traffic/TrafficLogic.h"
#include "traffic/TrafficSystem.h"
#include "traffic/TrafficWaypoint.h"

namespace bly {
namespace {

// Caps only the log; the counters in Figures go on past it.
constexpr size_t LoggedFaults = 8;
constexpr int HoldDepth = 6;  ///< cars in a chain of holding up

std::string Where(const Vec3& p) {
    return fmt::format("{:.1f}, {:.1f}", p.x, p.z);
}

std::string NodeName(const TrafficWaypoint* node) {
    return node ? node->Object().Name : "-";
}

std::string NodePlace(const TrafficWaypoint* node) {
    return node ? fmt::format("{} ({})", node->Object().Name, Where(node->Object().Position())) : "-";
}

std::string Sight(const TrafficCar& car) {
    if (!car.SeesObstacle() || !car.LastHit().Collider) return "nothing";
    return fmt::format("{} at {:.1f} m", car.LastHit().Collider->Object().Name, car.LastHit().Distance);
}

float GroundSpeed(const TrafficCar& car) {
    const Rigidbody* body = car.Get<Rigidbody>();
    return body ? Length(Flat(body->Velocity())) : 0;
}

/// Whom the car gives way to, if it does: the first approach with a car on it.
std::string GivesWayTo(const TrafficCar& car) {
    // Brake causes 2 and 3 are the ones that mean giving way, at the next node and at the
    // look-ahead node. IsHeldBy reads them the same way, so the two must change together.
    const TrafficWaypoint* at = car.BrakeCause() == 2 ? car.Next() : car.BrakeCause() == 3 ? car.Forward() : nullptr;
    if (!at) return "nobody";
    for (const TrafficWaypoint::Link& link : at->AdditionalPriorities) {
        const TrafficWaypoint* approach = link.Get();
        if (!approach) continue;
        std::string names;
        const TrafficCar* first = nullptr;
        const auto add = [&](const TrafficCar* on) {
            if (!on || !TrafficCar::IsComing(*on, *approach)) return;
            names += (names.empty() ? "" : ", ") + on->Object().Name;
            if (!first) first = on;
        };
        // Simple cars are asked first, so `first` is a physics car only when no simple car is
        // coming on this approach.
        for (const Ref<SimpleTraffic>& on : approach->SimpleVehicles()) add(on.Get());
        for (const Ref<TrafficLogic>& on : approach->Vehicles()) add(on.Get());
        if (!first) continue;
        // And what holds that one up.
        return fmt::format("{} on {} ({} {:.0f} m before it at {:.1f} m/s, braking for {}, sees {})", names,
                           approach->Object().Name, first->Object().Name,
                           Distance(first->Object().Position(), approach->Object().Position()), GroundSpeed(*first),
                           first->BrakeCause(), Sight(*first));
    }
    return "nobody";
}

bool IsOn(const SceneObject& car, const TrafficWaypoint& node) {
    for (const Ref<SimpleTraffic>& on : node.SimpleVehicles())
        if (on && &on->Object() == &car) return true;
    for (const Ref<TrafficLogic>& on : node.Vehicles())
        if (on && &on->Object() == &car) return true;
    return false;
}

bool Linked(const TrafficWaypoint& from, const TrafficWaypoint& to) {
    return std::any_of(from.Destinations.begin(), from.Destinations.end(),
                       [&](const TrafficWaypoint::Link& link) { return link.Get() == &to; });
}

}  // namespace

void TrafficWatch::LaneKeeping::Add(float offset) {
    // An offset of .12 m gives 2.4 and lands in bin 2, which covers .10 to .15 m. One of 7 m gives
    // 140 and is clamped into bin 99.
    ++Counts[std::clamp(static_cast<int>(offset / Bin), 0, Bins - 1)];
    ++Looks;
    Worst = std::max(Worst, offset);
}

// Adds up the bins from the lane outwards until they hold the wanted share. With 200 looks and a
// share of .95 it returns the edge of the bin in which the 190th look lies, but no more than
// `Worst`. Asking for `seen > 0` keeps a share of 0 from answering with an empty first bin.
float TrafficWatch::LaneKeeping::Within(float share) const {
    const double wanted = share * static_cast<double>(Looks);
    long seen = 0;
    for (int bin = 0; bin < Bins; ++bin) {
        seen += Counts[bin];
        // The last bin has no upper edge.
        if (seen > 0 && static_cast<double>(seen) >= wanted)
            return bin + 1 < Bins ? std::min((bin + 1) * Bin, Worst) : Worst;
    }
    return Worst;
}

float TrafficWatch::LaneOffset(const TrafficCar& car, const std::vector<const TrafficWaypoint*>& passed) {
    // A null node, whether passed, next or look-ahead, breaks the polyline: the segments on both
    // its sides are left out.
    std::vector<const TrafficWaypoint*> lane(passed);
    lane.push_back(car.Next());
    lane.push_back(car.Forward());
    const Vec3 p = Flat(car.Object().Position());
    float best = -1;
    for (size_t i = 0; i + 1 < lane.size(); ++i) {
        const TrafficWaypoint *from = lane[i], *to = lane[i + 1];
        if (!from || !to) continue;
        const Vec3 a = Flat(from->Object().Position()), ab = Flat(to->Object().Position()) - a;
        const float length = LengthSq(ab);
        // `length` is the squared length, so the quotient is the position along the segment, from
        // 0 to 1. For a segment from (0, 0) to (10, 0) and a car at (4, 3) it is 40 / 100 = .4,
        // and the distance is 3 m. Two nodes at one place give 0, which measures to that point
        // instead of dividing by zero.
        const float t = length > 0 ? Clamp(Dot(p - a, ab) / length, 0, 1) : 0;
        const float d = Length(p - (a + ab * t));
        if (best < 0 || d < best) best = d;
    }
    return std::max(best, 0.f);
}

// Tests the direct causes first, then follows the chain through the cars this one gives way to and
// the one it sees ahead. Without a player nobody is held.
bool TrafficWatch::IsHeldBy(const TrafficCar& car, const SceneObject* player, int depth) {
    if (!player) return false;
    if (car.KnockedByPlayer(KnockTime)) return true;
    const Vec3 toPlayer = player->Position() - car.Object().Position();
    if (Length(toPlayer) < QueueReach && Dot(toPlayer, car.Object().Forward()) > 0) return true;
    // Ends the recursion when cars wait for each other in a ring, since the tests against `&car`
    // only catch a car waiting for itself. Depths 0 to 6 look further along the chain; a car at
    // depth 7 is tested only for the knock and the queue.
    if (depth > HoldDepth) return false;
    const TrafficWaypoint* givesWayAt = car.BrakeCause() == 2   ? car.Next()
                                        : car.BrakeCause() == 3 ? car.Forward()
                                                                : nullptr;
    if (givesWayAt)
        for (const TrafficWaypoint::Link& link : givesWayAt->AdditionalPriorities)
            if (const TrafficWaypoint* approach = link.Get()) {
                const auto held = [&](const TrafficCar* other) {
                    return other && other != &car && TrafficCar::IsComing(*other, *approach) &&
                           IsHeldBy(*other, player, depth + 1);
                };
                for (const Ref<SimpleTraffic>& other : approach->SimpleVehicles())
                    if (held(other.Get())) return true;
                for (const Ref<TrafficLogic>& other : approach->Vehicles())
                    if (held(other.Get())) return true;
            }
    if (!car.SeesObstacle() || !car.LastHit().Collider) return false;
    // The collider may sit on another object than the one that carries the car, so the owner is
    // looked up before it is compared with the player.
    const SceneObject* owner = TrafficCar::GetRigidbodyGameObject(car.LastHit().Collider->Object());
    if (owner == player) return true;
    const TrafficCar* ahead = owner ? owner->Get<TrafficCar>() : nullptr;
    return ahead && ahead != &car && IsHeldBy(*ahead, player, depth + 1);
}

void TrafficWatch::Note(int& count, const std::string& what) {
    ++count;
    if (_seen.Log.size() < LoggedFaults) _seen.Log.push_back(what);
}

void TrafficWatch::Forget() {
    // The keys are plain pointers, so an entry kept past its drive could be taken for a new car at
    // the same address. The figures in `_seen` are not reset here.
    _cars.clear();
    _visited.clear();
}

void TrafficWatch::Look(const TrafficSystem& system, const SceneObject* player, bool beaconsOn, float dt) {
    _seen.WatchedSeconds += dt;
    _seen.RunningSeconds += dt * system.RunningCount();
    // Drops the cars that stopped running. The stored pointers are only compared, never followed,
    // so a key whose car is gone does no harm.
    std::erase_if(_cars, [&](const auto& entry) {
        const auto& running = system.Running();
        return std::none_of(running.begin(), running.end(),
                            [&](const Ref<SceneObject>& car) { return car && car->Get<TrafficCar>() == entry.first; });
    });
    for (const Ref<SceneObject>& ref : system.Running()) {
        if (!ref) continue;
        const TrafficCar* found = ref->Get<TrafficCar>();
        if (!found) continue;
        const TrafficCar& car = *found;
        Car& seen = _cars[&car];
        const std::string& name = car.Object().Name;
        const TrafficWaypoint* next = car.Next();
        // A car set down anew, back from the pool between two looks, brings nothing of its last life along.
        const Vec3 at = car.Object().Position();
        // A car that was pooled and reused between two looks never left the running list, so only
        // the jump gives it away. At 20 m/s a car covers 5 m in .25 s; looks further apart than
        // that would wipe the state of cars that are simply driving.
        if (seen.Watched && LengthSq(Flat(at - seen.At)) > SetDownJump * SetDownJump) seen = Car{};
        // Standing is going nowhere: a car pressed against another keeps the speed it is given.
        const float moved = seen.Watched && dt > 0 ? Length(Flat(at - seen.At)) / dt : StandingSpeed;
        seen.Watched = true;
        seen.At = at;
        const TrafficWaypoint* heading = seen.Heading.Get();
        const bool held = IsHeldBy(car, player);
        const float speed = GroundSpeed(car);

        // Off the lane; pulling over for the beacons takes it a little farther to the right. The lane behind is
        // the nodes it headed for and the one it passed last: a car passes its first node as it is set down.
        const auto remember = [&](const TrafficWaypoint* node) {
            // The heading just left and the car's last node are often the same, so a node equal to
            // the newest one is not stored twice.
            if (!node || (!seen.Passed.empty() && seen.Passed.back().Get() == node)) return;
            seen.Passed.emplace_back(const_cast<TrafficWaypoint*>(node));
            if (seen.Passed.size() > PassedKept) seen.Passed.erase(seen.Passed.begin());
        };
        if (heading != next) remember(heading);
        if (car.Last() && next && Linked(*car.Last(), *next)) remember(car.Last());
        std::vector<const TrafficWaypoint*> passed;
        for (const Ref<TrafficWaypoint>& node : seen.Passed) passed.push_back(node.Get());
        // A held car counts as on its lane, which also clears its `OffRoad` flag below. If it is
        // still off the lane once the player lets go, that is a new fault.
        const float offset = held ? 0 : LaneOffset(car, passed);
        const float room = OffRoad + (beaconsOn ? PullOverRoom : 0);
        _seen.WorstOffset = std::max(_seen.WorstOffset, offset);
        if (!held && !beaconsOn) (car.IsPhysical() ? _seen.Physical : _seen.Simple).Add(offset);
        if (offset > room && !seen.OffRoad)
            Note(_seen.OffRoad,
                 fmt::format("{} {:.1f} m off its lane at {} between {} and {}", name, offset,
                             Where(car.Object().Position()), NodePlace(car.Last()), NodePlace(car.Next())));
        // Set after the test, so only the step over the limit counts: offsets of 1.6, 1.8, 1.4 and
        // 1.6 m without beacons make two faults.
        seen.OffRoad = offset > room;

        // Over a red line: it left a node that was red before and still is, near the line.
        if (heading && heading != next && seen.HeadingStop && heading->Stop() &&
            Distance(car.Object().Position(), heading->Object().Position()) < RedLineReach) {
            // `Committed` was decided at an earlier look, when the light changed, and has to be
            // read before the change of heading clears it below.
            if (seen.Committed)
                ++_seen.LateStops;
            else
                Note(_seen.RedRuns, fmt::format("{} over the red {} at {}", name, heading->Object().Name,
                                                Where(car.Object().Position())));
        }
        if (heading != next) {
            seen.Committed = false;
            if (next && std::none_of(_visited.begin(), _visited.end(),
                                     [&](const Ref<TrafficWaypoint>& n) { return n.Get() == next; }))
                _visited.emplace_back(const_cast<TrafficWaypoint*>(next));
        } else if (next && !seen.HeadingStop && next->Stop()) {
            // Runs only at the look that finds the light changed to red, with the speed of that
            // moment. The limit is the braking distance plus 1 m: at 10 m/s it is 1 + 100 / 8 =
            // 13.5 m. A node that was already red when the car turned to it commits nobody.
            const float toLine = Distance(car.OriginPosition(), next->Object().Position());
            if (toLine < 1 + speed * speed / (2 * HardBraking)) seen.Committed = true;
        }
        // Stored last, because the lane, red line and commit steps above compare the previous
        // heading and light with the present ones.
        seen.Heading = const_cast<TrafficWaypoint*>(next);
        seen.HeadingStop = next && next->Stop();

        // Standing: a suspended car waits for the session, and the player's own queue is the player's doing.
        if (!car.IsEnabled() || held || moved >= StandingSpeed) {
            seen.Stood = 0;
        } else {
            seen.Stood += dt;
            // Taken before the reset below. As that reset comes once the time passes `LongStand`,
            // this figure never exceeds 60 s by more than one `dt`, however long a car stands.
            _seen.LongestStand = std::max(_seen.LongestStand, seen.Stood);
            if (seen.Stood > LongStand) {
                Note(_seen.LongStands,
                     fmt::format("{} stood a minute at {} heading for {}, braking for {}, giving way to {}, sees {}; "
                                 "the player at {}",
                                 name, Where(car.Object().Position()), NodeName(next), car.BrakeCause(),
                                 GivesWayTo(car), Sight(car), player ? Where(player->Position()) : "-"));
                // Starts the minute again, so a car that stays stuck is reported about once a
                // minute and not at every look.
                seen.Stood = 0;
            }
        }
    }
    _sincePoolCheck += dt;
    if (_sincePoolCheck >= PoolCheckInterval) {
        _sincePoolCheck = 0;
        CheckPool(system);
    }
}

// Counts findings, not cars: one pooled car left on two visited nodes adds 2 at each check, so 6
// over three checks. Registrations on nodes that no watched car headed for are not found.
void TrafficWatch::CheckPool(const TrafficSystem& system) {
    // Nodes that have gone must be dropped first, as the loop below dereferences each entry.
    std::erase_if(_visited, [](const Ref<TrafficWaypoint>& node) { return !node; });
    for (const Ref<SceneObject>& car : system.Vehicles)
        if (car && !car->IsActiveSelf())
            for (const Ref<TrafficWaypoint>& node : _visited)
                if (IsOn(*car, *node))
                    Note(_seen.KeptInPool, fmt::format("{} pooled but on {}", car->Name, node->Object().Name));
}

}  // namespace bly
