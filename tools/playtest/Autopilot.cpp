#include "playtest/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>

#include "data/APIManager.h"
#include "data/LocalPlayer.h"
#include "data/PatientObjectData.h"
#include "platform/core/Clock.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Shared.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UIButton.h"
#include "playtest/Playtest.h"
#include "session/SessionVehicle.h"
#include "session/ZoCarWash.h"
#include "session/ZoDepot.h"
#include "session/ZoGameManager.h"
#include "session/ZoTollGate.h"
#include "session/ui/GameMenuHelper.h"
#include "session/ui/OverlayManager.h"
#include "session/ui/RewardUI.h"
#include "traffic/TrafficCar.h"
#include "traffic/TrafficManager.h"
#include "traffic/TrafficSystem.h"
#include "traffic/TrafficWaypoint.h"
#include "world/ZoAsset.h"
#include "world/ZoCell.h"
#include "world/ZoDestination.h"
#include "world/ZoManager.h"
#include "world/ZoPlayer.h"

namespace bly {
namespace {

constexpr float CruiseSpeed = 12;       ///< m/s on a straight road.
constexpr float TurnSpeed = 5;          ///< m/s through a sharp turn.
constexpr float ApproachSpeed = 4;      ///< m/s near the place to stop at.
constexpr float ApproachDistance = 32;  ///< m from it where the approach begins.
constexpr float WheelBase = 3.75f;      ///< m, about a van's.
constexpr float MaxSteer = 34;          ///< Degrees of the front wheels at full lock.
constexpr float Decel = 3;              ///< m/s² the autopilot plans to brake with.
constexpr float DriveSeconds = 240;     ///< Longest drive to one place, and for every cell of its route:
constexpr float CellSeconds = 15;       ///< about half the pace of a clear road.
constexpr float StuckSeconds = 4;       ///< Pressing on without moving for this long: back off.
constexpr float StuckMetres = 1.5f;     ///< Moved less than this in that time.
constexpr float BackOffSeconds = 2.5f;
constexpr int ReplanFrames = 6;
constexpr float FuelReserve = .15f;        ///< Of a full tank, kept over what the way ahead takes.
constexpr float FirstLitresPerCell = .5f;  ///< The gauge's fall over a cell until it has been watched.
constexpr float StationMargin = 2;         ///< Times the cells to the nearest station that the gauge must still go.
constexpr float LevelTolerance = 2.5f;     ///< m between the vehicle and a lane node of its own road.
constexpr float TollStop = 4.5f;           ///< m before a toll gate's barrier where the vehicle stops.
// What the autopilot looks out for, as a driver does.
constexpr LayerMask SeenOnTheWay = (1u << 8) | (1u << 13);  ///< Traffic cars and people.
constexpr float Nose = 2.6f;                                ///< m from the vehicle's centre to its front.
constexpr float HalfWidth = .9f;                            ///< m from its middle to its side.
constexpr float Gap = 2;                                    ///< m left before what it stops behind.
constexpr float LineGap = 1;                                ///< m its nose stops short of a stop or give-way line.
constexpr float SweepRadius = .9f;                          ///< m: the width of the way it sweeps ahead, half of it.
constexpr float HardBrake = 4.5f;      ///< m/s²: nearer a yellow light than this stops in, it goes on.
constexpr float GiveWayLook = 40;      ///< m before a give-way line it starts to look for cars coming.
constexpr float ComingNear = 14;       ///< m from a road's approach where a car counts as coming.
constexpr float StrandedSeconds = 90;  ///< s without getting further: a player would call for roadside help.
constexpr float StrandedMetres = 5;    ///< m that count as getting further.
constexpr float GiveUpWaiting = 12;    ///< s: a car that stands and waits for it too is let be.
constexpr float StandingSpeed = .5f;   ///< m/s below which a car counts as standing.
constexpr float JamSeconds = 10;       ///< s standing close behind a car that stands too: a jam, so give it room.
constexpr float JamClose = 4;          ///< m before a car that count as close behind it.
constexpr float JamBackOff = 2.5f;     ///< s backing straight off from a jam,
constexpr float JamSettle = 5;         ///< and then s standing, for the cars around to sort themselves out.
constexpr float RearLook = 4;          ///< m behind the tail it must have clear to back off.
// Turning off the lanes across the other way.
constexpr float TurnOffLength = 8;  ///< m from where the line leaves the lanes that turning off crosses.
constexpr float TurnInEarly = 4;    ///< m short of abeam of a forecourt's mouth where the van turns in.
constexpr float TurnedOff = 25;     ///< Degrees off its lane from which the van has begun to turn off.
constexpr float LetByMargin = 8;    ///< m over its braking distance within which a car coming goes first,
constexpr float LetByWidth = 2.5f;  ///< when its way passes this near a point of the stretch, m.
// Going round a car that stands for good.
constexpr float PassOffset = 3.6f;    ///< m to the side, a lane's width.
constexpr float PassClearAhead = 80;  ///< m of the other lane ahead that must be empty,
constexpr float PassBeyond = 10;      ///< and m past the car in its own lane; the pass ends this far past it.
constexpr float PassLook = 3;         ///< m before the nose kept clear while going round.
constexpr float PassMoved = 5;        ///< m the car may move before the van lets it be.
constexpr float PassSeconds = 25;
// Turning round where the way lies behind.
constexpr float WayBehind = 110;        ///< Degrees off the nose beyond which the way counts as behind.
constexpr float TurnBackDone = 60;      ///< Degrees: a backing leg ends with the way this near ahead,
constexpr float TurnDone = 45;          ///< and the turn with it this near on a forward leg.
constexpr float LegRoom = 1.2f;         ///< m left before a wall, a car or a person that ends a leg.
constexpr float LegSeconds = 4;         ///< Longest leg.
constexpr float LegSettle = 1.5f;       ///< s into a leg after which standing still means held.
constexpr float TurnSpeedLimit = 2.5f;  ///< m/s
constexpr float TurnGiveUp = 45;        ///< s

/// The signed angle from one flat direction to another, degrees; positive turns right.
float SignedAngle(const Vec3& from, const Vec3& to) {
    return std::atan2(from.z * to.x - from.x * to.z, from.x * to.x + from.z * to.z) * RadToDeg;
}

ZoCell* LoadedCell(int x, int y) {
    ZoGameManager* session = DriveSession();
    ZoManager* world = session ? session->World() : nullptr;
    if (!world) return nullptr;
    for (const Ref<ZoCell>& cell : world->LoadedCells())
        if (cell && cell->X() == x && cell->Y() == y && cell->Object().IsActive()) return cell.Get();
    return nullptr;
}

/// The town's garage building, when its cell is loaded.
ZoDepot* LoadedDepot() {
    ZoGameManager* session = DriveSession();
    ZoManager* world = session ? session->World() : nullptr;
    if (!world) return nullptr;
    for (const Ref<ZoCell>& cell : world->LoadedCells())
        if (cell && cell->Object().IsActive())
            if (ZoDepot* depot = cell->Object().GetInChildren<ZoDepot>()) return depot;
    return nullptr;
}

}  // namespace

ZoGameManager* DriveSession() {
    return Shared<Scene>().Name() == "Zo_World" ? ZoGameManager::Instance() : nullptr;
}

SessionVehicle* DriveVehicle() {
    ZoGameManager* session = DriveSession();
    return session ? session->Vehicle() : nullptr;
}

void Autopilot::Pedals(bool accel, bool brake) {
    Input& input = Shared<Input>();
    if (accel != _accel) accel ? input.InjectKeyDown("W") : input.InjectKeyUp("W");
    if (brake != _brake) brake ? input.InjectKeyDown("S") : input.InjectKeyUp("S");
    _accel = accel;
    _brake = brake;
}

void Autopilot::Tilt(float x) {
    Shared<Input>().InjectTilt(Clamp(x, -1, 1));
}

void Autopilot::Release() {
    Pedals(false, false);
    Shared<Input>().InjectTilt(std::nullopt);
}

int Autopilot::CellIndex(const ZoCell* cell) const {
    if (!cell) return -1;
    for (int i = _cellIdx; i < static_cast<int>(_cells.size()); ++i)
        if (_cells[i].X == cell->X() && _cells[i].Y == cell->Y()) return i;
    return -1;
}

std::vector<TrafficWaypoint*> Autopilot::NodesAhead(bool onRoute) const {
    ZoGameManager* session = DriveSession();
    SceneObject* vehicle = session ? session->LocalVehicle() : nullptr;
    if (!vehicle || !session->World()) return {};
    const Vec3 pos = Flat(vehicle->Position());
    const float height = vehicle->Position().y;
    const Vec3 forward = Normalized(Flat(vehicle->Forward()));
    std::vector<std::pair<float, TrafficWaypoint*>> scored;
    for (const Ref<ZoCell>& cell : session->World()->LoadedCells()) {
        if (!cell || !cell->Object().IsActive() || Distance(Flat(cell->Object().Position()), pos) > 110) continue;
        if (onRoute && CellIndex(cell.Get()) < 0) continue;
        for (TrafficWaypoint* node : cell->Object().GetAllInChildren<TrafficWaypoint>()) {
            TrafficWaypoint* next = node->GetNextWaypoint();
            if (!next) continue;
            const Vec3 at = Flat(node->Object().Position());
            const Vec3 lane = Flat(next->Object().Position()) - at;
            if (LengthSq(lane) < 1e-4f) continue;
            const float distance = Distance(at, pos);
            // A road over or under this one is not the way on.
            if (distance > 30 || std::abs(node->Object().Position().y - height) > LevelTolerance) continue;
            const float along = Dot(at - pos, forward);
            const float aligned = Dot(Normalized(lane), forward);
            // Near, ahead rather than behind, and running the same way.
            scored.emplace_back(distance + (along < 0 ? 15 - along : 0) + (1 - aligned) * 12, node);
        }
    }
    std::sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TrafficWaypoint*> nodes;
    for (const auto& [score, node] : scored) nodes.push_back(node);
    ZoPlayer* player = ZoPlayer::Instance();
    if (nodes.empty() && player && player->Waypoint()) nodes.push_back(player->Waypoint());
    return nodes;
}

bool Autopilot::PlanCells(Goal goal) {
    ZoGameManager* session = DriveSession();
    ZoPlayer* player = ZoPlayer::Instance();
    if (!session || !session->World() || !player || !player->Cell() || !player->Waypoint()) return false;
    RouteSearch& search = session->World()->Search();
    const std::vector<TrafficWaypoint*> ahead = NodesAhead(false);
    TrafficWaypoint* source = ahead.empty() ? nullptr : ahead.front();
    ZoCell* sourceCell = source ? source->Object().GetInParents<ZoCell>() : nullptr;
    if (!source || !sourceCell) return false;
    RouteStep step;
    if (goal == Goal::Garage) {
        ZoDepot* depot = LoadedDepot();
        ZoCell* cell = depot ? depot->Object().GetInParents<ZoCell>() : nullptr;
        if (!cell) throw ScriptFailure("the garage is not in sight");
        _targetX = cell->X();
        _targetY = cell->Y();
    }
    if (goal >= Goal::Garage && player->Cell()->X() == _targetX && player->Cell()->Y() == _targetY) {
        _cells = {{_targetX, _targetY, ZoDirection::None}};
        _cellIdx = 0;
        return true;
    }
    if (goal >= Goal::Garage) {
        step =
            search.FindRouteToCell(_targetX, _targetY, ZoDirection::All, *player->Waypoint(), ZoDestinationType::None);
    } else if (goal == Goal::Patient) {
        PatientObjectData* pod = session->Mission().Emergency();
        if (!pod) throw ScriptFailure("there is no emergency to drive to");
        step = search.FindRouteToCell(pod->X(), pod->Y(), static_cast<ZoDirection>(pod->AccessFrom),
                                      *player->Waypoint(), ZoDestinationType::ZoDestination1);
    } else if (goal == Goal::Hospital || goal == Goal::Fuel) {
        const auto type =
            goal == Goal::Hospital ? ZoDestinationType::ZoDestination3 : ZoDestinationType::ZoDestination4;
        std::vector<RouteStep> found =
            search.FindDestinationRoute(*player->Cell(), player->Waypoint(), type, 1, {}, {});
        if (!found.empty()) step = found.front();
    }
    if (!step || step->path.empty()) return false;
    _cells.clear();
    for (const PathNode& node : step->path) _cells.push_back({node->X, node->Y, node->exit});
    _cellIdx = 0;
    return true;
}

std::optional<Vec3> Autopilot::FinalPoint() const {
    if (_cells.empty()) return std::nullopt;
    const Step& last = _cells.back();
    ZoCell* cell = LoadedCell(last.X, last.Y);
    if (!cell) return std::nullopt;
    if (_goal == Goal::Garage) {
        ZoDepot* depot = cell->Object().GetInChildren<ZoDepot>();
        SceneObject* park = depot ? depot->Object().Find("Park") : nullptr;
        return park ? std::optional<Vec3>(park->Position()) : std::nullopt;
    }
    if (_goal == Goal::CarWash) {
        ZoCarWash* wash = cell->Object().GetInChildren<ZoCarWash>();
        return wash ? std::optional<Vec3>(wash->Object().Position()) : std::nullopt;
    }
    if (_goal == Goal::Toll) {
        // The gate across the lane the vehicle drives on: it faces the vehicle's way; the stop is before its barrier.
        SceneObject* vehicle = DriveSession() ? DriveSession()->LocalVehicle() : nullptr;
        if (!vehicle) return std::nullopt;
        std::optional<Vec3> best;
        float nearest = 1e9f;
        for (ZoTollGate* gate : cell->Object().GetAllInChildren<ZoTollGate>()) {
            const Vec3 forward = Normalized(Flat(gate->Object().Forward()));
            const Vec3 stop = gate->Object().Position() - forward * TollStop;
            const float ahead = Dot(Flat(stop - vehicle->Position()), forward);
            if (Dot(forward, Normalized(Flat(vehicle->Forward()))) < .5f || ahead < -2) continue;
            if (const float d = Distance(Flat(stop), Flat(vehicle->Position())); d < nearest) {
                nearest = d;
                best = stop;
            }
        }
        return best;
    }
    if (_goal == Goal::Cell) return std::nullopt;
    const ZoDestinationType type = _goal == Goal::Patient    ? ZoDestinationType::ZoDestination1
                                   : _goal == Goal::Hospital ? ZoDestinationType::ZoDestination3
                                                             : ZoDestinationType::ZoDestination4;
    for (const Ref<ZoDestination>& d : cell->Destinations) {
        if (!d || d->Type != type) continue;
        ZoAsset* asset = d->Asset.Get();
        if (!asset) return d->Waypoint ? std::optional<Vec3>(d->Waypoint->Object().Position()) : std::nullopt;
        const char* zone = _goal == Goal::Patient ? "Pickup" : _goal == Goal::Hospital ? "Arrival" : nullptr;
        if (SceneObject* z = zone ? asset->Object().Find(zone) : nullptr) return z->Position();
        return asset->Object().Position();
    }
    return std::nullopt;
}

Autopilot::LanePlan Autopilot::Search(TrafficWaypoint* start) {
    // Breadth first over the lanes of the route's cells, never back to an earlier cell.
    std::map<TrafficWaypoint*, TrafficWaypoint*> from{{start, nullptr}};
    std::map<TrafficWaypoint*, int> cellOf;
    std::map<TrafficWaypoint*, int> depth{{start, 0}};
    const auto indexOf = [&](TrafficWaypoint* node) {
        if (auto it = cellOf.find(node); it != cellOf.end()) return it->second;
        const int idx = CellIndex(node->Object().GetInParents<ZoCell>());
        cellOf[node] = idx;
        return idx;
    };
    std::vector<TrafficWaypoint*> queue{start};
    TrafficWaypoint* best = start;
    int bestCell = indexOf(start), bestRank = 0, bestDepth = 0;
    for (size_t q = 0; q < queue.size(); ++q) {
        TrafficWaypoint* node = queue[q];
        const int c = indexOf(node);
        for (const TrafficWaypoint::Link& link : node->Destinations) {
            TrafficWaypoint* next = link.Get();
            if (!next || from.count(next) || !next->Object().IsActive()) continue;
            const int nc = indexOf(next);
            if (nc < 0 || nc < c) continue;
            from[next] = node;
            depth[next] = depth[node] + 1;
            queue.push_back(next);
            // The farthest cell wins; in it a lane out towards the next cell, then the longest way.
            int rank = 0;
            if (nc + 1 < static_cast<int>(_cells.size())) {
                ZoCell* cell = LoadedCell(_cells[nc].X, _cells[nc].Y);
                if (cell)
                    for (const Ref<TrafficWaypoint>& exit : cell->TrafficExits(_cells[nc].Exit))
                        if (exit.Get() == next) rank = 1;
            }
            if (nc > bestCell ||
                (nc == bestCell && (rank > bestRank || (rank == bestRank && depth[next] > bestDepth)))) {
                best = next;
                bestCell = nc;
                bestRank = rank;
                bestDepth = depth[next];
            }
        }
    }
    LanePlan plan;
    for (TrafficWaypoint* node = best; node; node = from[node]) {
        plan.Points.push_back(node->Object().Position());
        plan.Nodes.push_back(node);
    }
    std::reverse(plan.Points.begin(), plan.Points.end());
    std::reverse(plan.Nodes.begin(), plan.Nodes.end());
    plan.Cell = bestCell;
    plan.Rank = bestRank;
    return plan;
}

void Autopilot::PlanLanes() {
    ZoPlayer* player = ZoPlayer::Instance();
    if (player)
        if (const int idx = CellIndex(player->Cell()); idx >= 0) _cellIdx = idx;
    _line.clear();
    _lineNodes.clear();
    // The best lane that leads on along the route; with none ahead, one behind, which means turning round.
    const std::vector<TrafficWaypoint*> nodes = NodesAhead(true);
    const bool last = _cellIdx + 1 >= static_cast<int>(_cells.size());
    std::optional<LanePlan> chosen;
    for (size_t i = 0; i < nodes.size() && i < 12; ++i) {
        LanePlan plan = Search(nodes[i]);
        const bool leadsOn = last || plan.Cell > _cellIdx || plan.Rank > 0;
        if (!chosen) chosen = plan;
        if (leadsOn) {
            chosen = std::move(plan);
            break;
        }
    }
    if (!chosen) return;
    _line = std::move(chosen->Points);
    for (TrafficWaypoint* node : chosen->Nodes) _lineNodes.emplace_back(node);

    // The end of the drive: off the lanes into the zone where a player stops.
    const std::optional<Vec3> final = FinalPoint();
    if (!final || _cellIdx + 1 < static_cast<int>(_cells.size())) return;
    // The pick-up zone and the toll gates lie across the lanes.
    if (_goal == Goal::Patient || _goal == Goal::Toll || _goal == Goal::Cell) return;
    ZoCell* cell = LoadedCell(_cells.back().X, _cells.back().Y);
    if (!cell) return;
    const Vec3 centre = cell->Object().Position();
    const Vec3 toward = Flat(*final - centre);
    Vec3 f = std::abs(toward.x) > std::abs(toward.z) ? Vec3{Sign(toward.x), 0, 0} : Vec3{0, 0, Sign(toward.z)};
    // Keep the lanes up to the point nearest the drive's mouth, then turn in.
    const Vec3 mouth = centre + f * 3.f;
    size_t keep = 0;
    float nearest = 1e9f;
    for (size_t i = 0; i < _line.size(); ++i)
        if (const float d = Distance(Flat(_line[i]), Flat(mouth)); d < nearest) {
            nearest = d;
            keep = i;
        }
    // In its own lane as far as abeam of the mouth, a little short of it, and only then across: cutting over from
    // the node before would cross the other lane on a long slant.
    if (!_line.empty() && keep > 0) {
        const Vec3 a = _line[keep - 1], b = _line[keep];
        const Vec3 lane = Flat(b - a);
        const float length = Length(lane);
        const float abeam = length > 1e-3f ? Dot(Flat(mouth - a), lane) / length - TurnInEarly : 0;
        _line.resize(keep);
        if (_lineNodes.size() > keep) _lineNodes.resize(keep + 1);  // the point lies on the lane into that node
        if (abeam > 0) {
            _line.push_back(a + (b - a) * (std::min(abeam, length) / length));
        } else {
            _lineNodes.resize(keep);
        }
    }
    if (_lineNodes.size() > _line.size()) _lineNodes.resize(_line.size());
    _line.push_back(mouth);
    _line.push_back(centre + f * 14.f);
    if (_goal == Goal::Garage)
        if (ZoDepot* depot = cell->Object().GetInChildren<ZoDepot>()) {
            // Square on to the door, then in through it.
            const Vec3 door = depot->Object().Position();
            const Vec3 out = Normalized(Flat(depot->Object().Forward()));
            _line.push_back(door + out * 20.f);
            _line.push_back(door + out * 9.f);
        }
    _line.push_back(*final);
}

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
        bool coming = false, moving = false;
        for (const Ref<SceneObject>& car : traffic->Running()) {
            if (!car) continue;
            const Vec3 p = car->Position();
            const Vec3 heading = Normalized(Flat(car->Forward()));
            const Rigidbody* carBody = car->Get<Rigidbody>();
            for (const TrafficWaypoint::Link& link : node->AdditionalPriorities) {
                const TrafficWaypoint* approach = link.Get();
                if (!approach) continue;
                const Vec3 toward = Flat(approach->Object().Position() - p);
                if (Length(toward) < ComingNear && Dot(heading, Normalized(Flat(approach->Object().Forward()))) > .5f &&
                    Dot(toward, heading) > -3) {
                    coming = true;
                    moving = moving || !carBody || Length(carBody->Velocity()) > StandingSpeed;
                }
            }
        }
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
            const float carReach = carSpeed * carSpeed / (2 * HardBrake) + LetByMargin;
            const bool crosses = std::any_of(zone.begin(), zone.end(), [&](const Vec3& q) {
                const float before = Dot(q - where, way);
                return before > -Nose && before < carReach && Length(q - where - way * before) < LetByWidth;
            });
            if (!crosses) continue;
            room = std::min(room, std::max(0.f, toLeave - Nose));
            _holding = fmt::format("letting {} by, {:.0f} km/h", car->Name, carSpeed * 3.6f);
            break;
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

bool Autopilot::TurnRound(float alpha, float room, float dt) {
    SessionVehicle* vehicle = DriveVehicle();
    if (!vehicle) return false;
    _turnTime += dt;
    _legTime += dt;
    // Done once the way lies ahead on a forward leg, where the pursuit takes over; or given up on, to the stuck
    // handling and in the end the roadside help.
    if ((!_turnBack && std::abs(alpha) < TurnDone) || _turnTime > TurnGiveUp) {
        _turn = 0;
        return false;
    }
    const float speed = vehicle->Velocity();
    const bool standing = _legTime > LegSettle && speed < .3f;  // held by a kerb or a wall it cannot see
    const bool legDone = _turnBack ? std::abs(alpha) < TurnBackDone || Clearance(true, LegRoom) < LegRoom || standing
                                   : Clearance(false, LegRoom) < LegRoom || standing;
    if (legDone || _legTime > LegSeconds) {
        _turnBack = !_turnBack;
        _legTime = 0;
    }
    // Backing with the wheel one way swings the heading as going forward with it the other way does. Slow, and the
    // pedal of the leg's way: the other one first stops the van.
    const float lock = static_cast<float>(_turn);
    Tilt(_turnBack ? -lock : lock);
    // Cars coming where it turns into their way: it stands until they are by.
    if (room < .5f) {
        _legTime = 0;
        Pedals(_turnBack && speed > .3f, !_turnBack && speed > .3f);
        return true;
    }
    const bool push = speed < TurnSpeedLimit;
    Pedals(!_turnBack && push, _turnBack && push);
    return true;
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

bool Autopilot::Passing(const Vec3& pos, const Vec3& lane, float dt) {
    const SceneObject* car = _passing.Get();
    if (!car) return false;
    _passTime += dt;
    // Done once well past it, or when it drives off, or given up on.
    const bool past = Dot(Flat(pos - _passAt), lane) > PassBeyond;
    if (past || !car->IsActive() || Distance(car->Position(), _passAt) > PassMoved || _passTime > PassSeconds) {
        _passing = nullptr;
        return false;
    }
    return true;
}

bool Autopilot::Arrived() const {
    ZoGameManager* session = DriveSession();
    if (!session) return false;
    if (_goal == Goal::Patient) {
        GameMenuHelper* hud = session->Hud();
        return hud && hud->PatientBtn && hud->PatientBtn->Object().IsActive();
    }
    if (_goal == Goal::Hospital) return session->Mission().InHospital();
    if (_goal == Goal::Cell) {
        ZoPlayer* player = ZoPlayer::Instance();
        return player && player->Cell() && player->Cell()->X() == _targetX && player->Cell()->Y() == _targetY;
    }
    const std::optional<Vec3> final = FinalPoint();
    SceneObject* vehicle = session->LocalVehicle();
    if (!final || !vehicle) return false;
    const float distance = Distance(Flat(vehicle->Position()), Flat(*final));
    if (_goal == Goal::Toll) {
        GameMenuHelper* hud = session->Hud();
        return distance < 3 || (distance < 6 && hud && hud->TollBtn && hud->TollBtn->Object().IsActive());
    }
    return distance < (_goal == Goal::Garage ? 2.5f : 5);
}

void Autopilot::Control(float dt) {
    SessionVehicle* vehicle = DriveVehicle();
    if (!vehicle) return;
    SceneObject& body = vehicle->Object();
    const Vec3 pos = body.Position();
    const float speed = vehicle->Velocity();
    if (Distance(pos, _lastPos) > 20) _frames = 0;  // the world's origin moved: plan again at once
    _lastPos = pos;
    // Turning round keeps its line: the lanes ahead of a heading that swings change from frame to frame.
    if (_frames-- <= 0 && (_turn == 0 || _line.empty())) {
        PlanLanes();
        _frames = ReplanFrames;
    }
    if (_line.empty()) {
        Pedals(false, speed > .5f);
        return;
    }

    // Where the vehicle is along the line, and the point a lookahead ahead of it.
    size_t seg = 0;
    float best = 1e9f, along = 0;
    for (size_t i = 0; i + 1 < _line.size(); ++i) {
        const Vec3 a = Flat(_line[i]), b = Flat(_line[i + 1]), p = Flat(pos);
        const Vec3 ab = b - a;
        const float len2 = std::max(LengthSq(ab), 1e-4f);
        const float t = Clamp01(Dot(p - a, ab) / len2);
        if (const float d = Distance(p, a + ab * t); d < best) {
            best = d;
            seg = i;
            along = t * std::sqrt(len2);
        }
    }
    const auto pointAt = [&](float distance) {
        size_t i = seg;
        float left = distance + along;
        while (i + 1 < _line.size()) {
            const float len = Distance(Flat(_line[i]), Flat(_line[i + 1]));
            if (left <= len) return Lerp(Flat(_line[i]), Flat(_line[i + 1]), len > 0 ? left / len : 0);
            left -= len;
            ++i;
        }
        return Flat(_line.back());
    };
    float remaining = -along;
    for (size_t i = seg; i + 1 < _line.size(); ++i) remaining += Distance(Flat(_line[i]), Flat(_line[i + 1]));
    if (_line.size() == 1) remaining = Distance(Flat(pos), Flat(_line[0]));

    _lineLeft = remaining;
    const float lookahead = Clamp(3 + .45f * speed, 4.5f, 12);
    const Vec3 forward = Normalized(Flat(body.Forward()));
    Vec3 target = pointAt(lookahead);
    const Vec3 laneWay = Normalized(pointAt(2) - pointAt(0));
    if (Passing(pos, laneWay, dt)) target += Vec3{-laneWay.z, 0, laneWay.x} * PassOffset;
    const float alpha = SignedAngle(forward, Normalized(target - Flat(pos)));

    // The sharpest turn in the next stretch sets the speed.
    float bend = 0;
    const Vec3 probe = pointAt(0);
    Vec3 heading = Normalized(pointAt(2) - probe);
    for (float d = 4; d < 10 + 1.6f * speed; d += 2) {
        const Vec3 dir = pointAt(d) - pointAt(d - 2);
        if (LengthSq(dir) < 1e-4f) break;
        bend = std::max(bend, std::abs(SignedAngle(heading, Normalized(dir))));
    }
    float wanted = bend < 10 ? CruiseSpeed : std::max(TurnSpeed, CruiseSpeed - (bend - 10) * .15f);
    if (_passing) wanted = std::min(wanted, Clearance(false, PassLook, _passing.Get()) < PassLook ? 0.f : TurnSpeed);
    wanted = std::min(wanted, std::abs(alpha) > 30 ? TurnSpeed : CruiseSpeed);
    // Near the end: slow to the approach speed, and stop once there.
    float toEnd = remaining;
    const bool lastCell = _cellIdx + 1 >= static_cast<int>(_cells.size());
    if (const std::optional<Vec3> final = FinalPoint(); final && lastCell)
        toEnd = std::min(toEnd, Distance(Flat(pos), Flat(*final)));
    if (lastCell || toEnd < ApproachDistance) {
        wanted =
            std::min(wanted, std::max(ApproachSpeed, std::sqrt(2 * Decel * std::max(0.f, toEnd - ApproachDistance))));
        if (remaining < 2 && _goal != Goal::Patient) wanted = 0;
    }
    // What is ahead: stop in the room left, braking as planned. Where the way lies behind, what stands in front
    // does not keep the vehicle from turning round.
    const bool goingOn = wanted > 0 && !Arrived();
    const float room = RoomAhead(speed, along, seg, dt);
    if (room < 1e8f) wanted = std::min(wanted, room < .5f ? 0.f : std::sqrt(2 * Decel * room));
    if (Arrived()) wanted = 0;

    // A jam: standing close behind a car that stands as well, perhaps because the van's nose is in its way. A
    // driver backs off a little to give it room and waits a moment before going on.
    const SceneObject* blocker = _blocker.Get();
    const Rigidbody* blockerBody = blocker ? blocker->Get<Rigidbody>() : nullptr;
    const bool jammed = blocker && room < JamClose && speed < .5f && _backOff <= 0 && _settle <= 0 &&
                        (!blockerBody || Length(blockerBody->Velocity()) < StandingSpeed);
    _jammed = jammed ? _jammed + dt : 0;
    if (_jammed > JamSeconds && !_passing && blocker && OtherLaneClear(pos, laneWay, *blocker)) {
        // A car that stands for good (giving way to a stream that never ends): a driver goes round it.
        Log::Debug("autopilot: going round {}", _holding);
        _jammed = 0;
        _passing = const_cast<SceneObject*>(blocker);
        _passAt = blocker->Position();
        _passTime = 0;
        // First back off a little, for room to pull out.
        _backOff = JamBackOff;
        _backSteer = 0;
    }
    if (_jammed > JamSeconds && ClearBehind()) {
        Log::Debug("autopilot: jammed behind {}, backing off", _holding);
        _jammed = 0;
        _backOff = JamBackOff;
        _backSteer = 0;
        _settle = JamSettle;
    }
    // Backing off: stuck against something, or the way lies behind.
    if (_backOff > 0) {
        _backOff -= dt;
        Pedals(false, speed < TurnSpeedLimit);
        Tilt(_backSteer);
        return;
    }
    if (_settle > 0) {
        _settle -= dt;
        Pedals(false, false);  // the brake pedal would go on backing off
        Tilt(0);
        return;
    }
    // The way lies behind (leaving a forecourt, past a turn): turn round in as many legs as the room takes.
    if (_turn == 0 && std::abs(alpha) > WayBehind && speed < 2 && goingOn) {
        // The way the heading swings: towards the lane's own direction there, not just the nearer side of the point
        // to aim at, which flips from one side to the other when it lies straight behind.
        const Vec3 lane = pointAt(lookahead + 2) - target;
        const float swing = LengthSq(lane) > 1e-4f ? SignedAngle(forward, Normalized(lane)) : alpha;
        _turn = swing > 0 ? 1 : -1;
        _turnBack = true;
        _turnTime = _legTime = 0;
        _stuck = 0;
    }
    if (_turn != 0 && TurnRound(alpha, room, dt)) return;
    // Stuck is pressing on without getting anywhere: wheels may spin where the body hangs.
    if (_accel) {
        if (_stuck == 0) _stuckFrom = pos;
        if ((_stuck += dt) > StuckSeconds) {
            if (Distance(pos, _stuckFrom) < StuckMetres) {
                _backOff = BackOffSeconds;
                _backSteer = alpha > 0 ? -1.f : 1.f;
            }
            _stuck = 0;
        }
    } else {
        _stuck = 0;
    }

    // Pure pursuit: the wheel angle that arcs onto the target, as a lean of the tilt.
    const float delta = std::atan(2 * WheelBase * std::sin(alpha * DegToRad) / lookahead) * RadToDeg;
    const float lock = Lerp(1, .3f, InverseLerp(4, 28, speed));  // keyboard steering narrows with speed
    const float sensitivity = std::max(.1f, LocalPlayer::Instance().SSensitivity);
    Tilt(Clamp(delta / MaxSteer, -1, 1) / (2 * sensitivity * lock));

    if (speed < wanted - .7f)
        Pedals(true, false);
    else if (speed > wanted + 1 || (wanted == 0 && speed > .2f))
        Pedals(false, true);
    else
        Pedals(false, false);
}

void Autopilot::Drive(Goal goal) {
    if (!DriveVehicle()) throw ScriptFailure("there is no vehicle to drive");
    _goal = goal;
    _frames = 0;
    _backOff = 0;
    _settle = _jammed = 0;
    _turn = 0;
    _passing = nullptr;
    _stuck = 0;
    _progressSince = Time().Now;
    if (SessionVehicle* vehicle = DriveVehicle()) _progressFrom = vehicle->Object().Position();
    // Already standing there: nothing to drive.
    if (Arrived() && DriveVehicle()->Velocity() < .3f) return;
    if (!PlanCells(goal)) throw ScriptFailure("no route from here");
    const double end = Shared<Clock>().RealSeconds() + DriveSeconds + CellSeconds * _cells.size();
    bool stopped = false;
    while (!stopped) {
        if (Shared<Clock>().RealSeconds() > end) {
            Release();
            throw ScriptFailure("the autopilot did not arrive in time" +
                                (_holding.empty() ? std::string() : ": held by " + _holding));
        }
        ZoPlayer* player = ZoPlayer::Instance();
        if (player && player->Cell() && CellIndex(player->Cell()) < 0 && !PlanCells(goal)) {
            Release();
            throw ScriptFailure("lost the way at " + player->Cell()->GetKey());
        }
        // A toll gate on the way: stop at its barrier and pay, as a player does.
        if (goal != Goal::Toll && ClosedGateAhead()) PayToll();
        Control(static_cast<float>(Time().Delta > 0 ? Time().Delta : 1. / 30));
        _pt.Frame();
        SessionVehicle* vehicle = DriveVehicle();
        if (!vehicle) {
            Release();
            throw ScriptFailure("the vehicle is gone");
        }
        stopped = Arrived() && vehicle->Velocity() < .3f;
        WatchGauge();
        // The gauge falls faster than it foretold (standing in the traffic burns fuel too): a player who watches it
        // goes for fuel on the way, and on from there.
        if ((goal == Goal::Patient || goal == Goal::Hospital) && !stopped && LowOnFuel()) {
            Release();
            Refuel();
            Drive(goal);
            return;
        }
        // Stranded, on its roof or wedged somewhere, a player taps the help button.
        const Vec3 at = vehicle->Object().Position();
        if (stopped || Distance(at, _progressFrom) > StrandedMetres) {
            _progressFrom = at;
            _progressSince = Time().Now;
        } else if (Time().Now - _progressSince > StrandedSeconds) {
            CallHelp();
            _progressSince = Time().Now;
        }
    }
    Release();
    _pt.Frame();
}

bool Autopilot::ClosedGateAhead() const {
    ZoGameManager* session = DriveSession();
    GameMenuHelper* hud = session ? session->Hud() : nullptr;
    ZoPlayer* player = ZoPlayer::Instance();
    SceneObject* vehicle = session ? session->LocalVehicle() : nullptr;
    if (!hud || !hud->TollBtn || !hud->TollBtn->Object().IsActive() || !player || !player->Cell() || !vehicle)
        return false;
    // A shut barrier across the vehicle's own way, close before it.
    const Vec3 heading = Normalized(Flat(vehicle->Forward()));
    for (ZoTollGate* gate : player->Cell()->Object().GetAllInChildren<ZoTollGate>()) {
        const Vec3 forward = Normalized(Flat(gate->Object().Forward()));
        const float ahead = Dot(Flat(gate->Object().Position() - vehicle->Position()), forward);
        if (!gate->IsOpen() && Dot(forward, heading) > .5f && ahead > 0 && ahead < 15) return true;
    }
    return false;
}

void Autopilot::PayToll() {
    Release();
    _pt.WaitFor(
        [this] {
            Pedals(false, true);
            SessionVehicle* vehicle = DriveVehicle();
            return !vehicle || vehicle->Velocity() < .2f;
        },
        10);
    Release();
    if (!ClosedGateAhead()) return;
    _pt.Run("tap TollBtn");
    _pt.Run("until buttons has Pay");
    _pt.Run("tap Pay");
    _pt.Run("until buttons has HelpButton");
    _frames = 0;
    _backOff = 0;
    _settle = _jammed = 0;
    _turn = 0;
    _passing = nullptr;
    _stuck = 0;
}

void Autopilot::CallHelp() {
    Release();
    // Where and why, for whoever mends the town or the autopilot.
    ZoPlayer* player = ZoPlayer::Instance();
    SessionVehicle* vehicle = DriveVehicle();
    if (player && player->Cell() && vehicle) {
        const Vec3 at = vehicle->Object().Position() - player->Cell()->Object().Position();
        Log::Write(false,
                   fmt::format("autopilot: roadside help in cell {} at ({:.1f}, {:.1f}, {:.1f}), heading {:.0f}, "
                               "{:.0f} m of lane ahead, {}{}",
                               player->Cell()->GetKey(), at.x, at.y, at.z, vehicle->Object().EulerAngles().y,
                               _line.empty() ? 0.f : _lineLeft, _holding.empty() ? "nothing ahead" : _holding,
                               _backOff > 0 ? ", backing off" : ""));
    }
    _pt.Run("tap HelpButton");
    _pt.Run("until buttons has Pay");
    _pt.Run("tap Pay");
    _pt.Run("until buttons has HelpButton");
    ++Rescues;
    _frames = 0;
    _backOff = 0;
    _settle = _jammed = 0;
    _turn = 0;
    _passing = nullptr;
    _stuck = 0;
}

void Autopilot::DriveTo(Goal goal, const std::string& cell) {
    const size_t split = cell.find('_', 1);
    try {
        if (split == std::string::npos) throw std::invalid_argument(cell);
        _targetX = std::stoi(cell.substr(0, split));
        _targetY = std::stoi(cell.substr(split + 1));
    } catch (const std::exception&) {
        throw ScriptFailure("a cell is written X_Y, not \"" + cell + "\"");
    }
    Drive(goal);
}

void Autopilot::GotoDrive() {
    if (Shared<Scene>().Name() != "Zo_World") {
        _pt.Run("goto menu");
        _pt.Run("tap StartGameBtn");
        // Before the first job the controls sheet asks how to drive; tilt it is.
        _pt.WaitFor([] { return Shared<Scene>().Name() == "Zo_World"; }, 3);
        if (Shared<Scene>().Name() != "Zo_World") {
            try {
                _pt.Run("tap GoBtn");
            } catch (const ScriptFailure&) {
            }
        }
    }
    const bool ready = _pt.WaitFor([] {
        ZoGameManager* session = DriveSession();
        OverlayManager* fader = OverlayManager::Instance();
        return session && session->IsReady() && session->Vehicle() && session->VehicleReady() && fader &&
               !fader->IsPlaying();
    });
    if (!ready) throw ScriptFailure("the drive did not start");
}

void Autopilot::Refuel() {
    Drive(Goal::Fuel);
    _pt.Run("tap FuelBtn");
    const auto shown = [] {
        GameMenuHelper* hud = DriveSession() ? DriveSession()->Hud() : nullptr;
        OverlayManager* fader = OverlayManager::Instance();
        return hud && hud->BuyFuel && hud->BuyFuel->IsActive() && fader && !fader->IsBusy();
    };
    if (!_pt.WaitFor(shown, 10)) throw ScriptFailure("the fuel dialog did not open");
    _pt.Wait(.5f);
    _pt.Run("drag Tank 0.8 0");  // the slider to full
    _pt.Run("tap Buy");
    _pt.WaitFor(
        [] {
            GameMenuHelper* hud = DriveSession() ? DriveSession()->Hud() : nullptr;
            OverlayManager* fader = OverlayManager::Instance();
            return hud && !hud->BuyFuel->IsActive() && fader && !fader->IsBusy();
        },
        15);
}

void Autopilot::WatchGauge() {
    SessionVehicle* vehicle = DriveVehicle();
    ZoPlayer* player = ZoPlayer::Instance();
    if (!vehicle || !player || !player->Cell()) return;
    const float level = vehicle->FuelLevel();
    const std::string cell = player->Cell()->GetKey();
    if (cell != _gaugeCell) {
        if (!_gaugeCell.empty() && level < _gaugeLevel) {
            _litresDropped += _gaugeLevel - level;
            ++_cellsWatched;
        }
        _gaugeCell = cell;
        _gaugeLevel = level;
        // How far the nearest station is from here, as the map shows it.
        _cellsToStation = 0;
        if (ZoGameManager* session = DriveSession(); session && session->World()) {
            const std::vector<RouteStep> found = session->World()->Search().FindDestinationRoute(
                *player->Cell(), player->Waypoint(), ZoDestinationType::ZoDestination4, 1, {}, {});
            if (!found.empty() && found.front()) _cellsToStation = static_cast<int>(found.front()->path.size());
        }
    } else if (level > _gaugeLevel) {
        _gaugeLevel = level;  // filled up
    }
}

bool Autopilot::EnoughFuelFor(Goal goal, int legs) {
    SessionVehicle* vehicle = DriveVehicle();
    if (!vehicle || vehicle->TankCapacity() <= 0) return true;
    _goal = goal;
    if (!PlanCells(goal)) return true;  // the drive itself tells what is wrong
    const float needed =
        LitresPerCell() * legs * static_cast<float>(_cells.size()) + FuelReserve * vehicle->TankCapacity();
    return vehicle->FuelLevel() >= std::min(needed, .9f * vehicle->TankCapacity());
}

float Autopilot::LitresPerCell() const {
    // Starting from a guess worth ten cells.
    return (_litresDropped + FirstLitresPerCell * 10) / (_cellsWatched + 10);
}

bool Autopilot::LowOnFuel() const {
    const SessionVehicle* vehicle = DriveVehicle();
    const ZoPlayer* player = ZoPlayer::Instance();
    if (!vehicle || vehicle->TankCapacity() <= 0 || !player || !player->Cell()) return false;
    const int at = CellIndex(player->Cell());
    if (at < 0) return false;
    const float left = static_cast<float>(_cells.size() - static_cast<size_t>(at));
    // Enough for the rest of the way, or at the last for the way to the nearest station: standing in the traffic
    // burns fuel as well, and a station may lie farther off than the reserve goes.
    const float reserve = FuelReserve / 2 * vehicle->TankCapacity();
    return vehicle->FuelLevel() < LitresPerCell() * left + reserve ||
           vehicle->FuelLevel() < LitresPerCell() * StationMargin * static_cast<float>(_cellsToStation) + reserve / 2;
}

void Autopilot::Deliver(int jobs) {
    for (int job = 0; job < jobs; ++job) {
        ZoGameManager* session = DriveSession();
        if (!session) throw ScriptFailure("not in a drive");
        session = DriveSession();
        if (!session->Mission().Emergency()) {
            _pt.Run("tap GPS");
            _pt.Wait(.5f);
            _pt.Run("tap Emergency0");
            _pt.WaitFor([] { return DriveSession() && DriveSession()->Mission().Emergency(); }, 5);
            if (!DriveSession()->Mission().Emergency()) throw ScriptFailure("the GPS offers no emergency");
        }
        const int64_t before = LocalPlayer::Instance().Patients;
        // There and on to a hospital, about as far again, with the gauge to spare.
        if (!EnoughFuelFor(Goal::Patient, 2)) Refuel();
        Drive(Goal::Patient);
        _pt.Run("tap PatientBtn");
        if (!_pt.WaitFor([] { return DriveSession() && DriveSession()->Mission().OnBoard(); }, 30))
            throw ScriptFailure("the patient was not loaded");
        // The van is the player's again once the screen has faded back to the driving controls.
        _pt.WaitFor(
            [] {
                GameMenuHelper* hud = DriveSession() ? DriveSession()->Hud() : nullptr;
                OverlayManager* fader = OverlayManager::Instance();
                return hud && hud->BeaconsBtn && hud->BeaconsBtn->Object().IsActive() && fader && !fader->IsBusy();
            },
            20);
        if (!EnoughFuelFor(Goal::Hospital, 1)) Refuel();
        Drive(Goal::Hospital);
        const auto rewardShown = [] {
            GameMenuHelper* hud = DriveSession() ? DriveSession()->Hud() : nullptr;
            return hud && hud->Reward && hud->Reward->IsShowing();
        };
        if (!_pt.WaitFor(rewardShown, 30)) throw ScriptFailure("no reward after the hand-in");
        _pt.Wait(2);
        // The next emergency, when the dialog offers one; else just close it.
        GameMenuHelper* hud = DriveSession()->Hud();
        const bool offer = hud->Reward->Emergency && hud->Reward->Emergency->Interactable;
        // A message over the dialog (slow down!) goes by before its buttons can be tapped.
        _pt.Run(offer ? "until buttons has Emergency" : "until buttons has Ok");
        _pt.Run(offer ? "tap Emergency" : "tap Ok");
        _pt.WaitFor(
            [] {
                GameMenuHelper* h = DriveSession() ? DriveSession()->Hud() : nullptr;
                OverlayManager* fader = OverlayManager::Instance();
                return h && !h->Reward->Object().IsActive() && fader && !fader->IsBusy();
            },
            10);
        if (LocalPlayer::Instance().Patients <= before) throw ScriptFailure("the delivery was not counted");
    }
}

}  // namespace bly
