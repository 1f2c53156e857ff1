#include "playtest/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "data/PatientObjectData.h"
#include "platform/scene/SceneObject.h"
#include "playtest/AutopilotTuning.h"
#include "playtest/Playtest.h"
#include "session/SessionVehicle.h"
#include "session/ZoCarWash.h"
#include "session/ZoDepot.h"
#include "session/ZoGameManager.h"
#include "session/ZoTollGate.h"
#include "traffic/TrafficWaypoint.h"
#include "world/ZoAsset.h"
#include "world/ZoCell.h"
#include "world/ZoDestination.h"
#include "world/ZoManager.h"
#include "world/ZoPlayer.h"
#include "world/ZoTypes.h"

// The way: the cells of the route as the map shows it, and the line along their lanes to drive.

namespace bly {

using namespace autopilot;

int Autopilot::CellIndex(const ZoCell* cell) const {
    if (!cell) return -1;
    for (int i = _cellIdx; i < static_cast<int>(_cells.size()); ++i)
        if (_cells[i].X == cell->X() && _cells[i].Y == cell->Y()) return i;
    return -1;
}

float Autopilot::WayLeft() const {
    const int after = std::max(0, static_cast<int>(_cells.size()) - 1 - _cellIdx);
    return static_cast<float>(after) * Grid::CellSize + (_line.empty() ? 0.f : _lineLeft);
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
    // the node before would cross the other lane on a long slant. Where the lane's nearest point to the mouth is the
    // next node ahead, the turn lies on the lane into that node, which comes from behind along its heading: carried on
    // to the node and back, the way would pass the mouth and the van turn in late, round a loop over the verge; and
    // drawn from where the van is, a van off its lane (backed off, or gone round a car) would cross the other lane
    // on a long slant ahead of the mouth, where a car coming stops for it on the mouth and the two wait for good.
    const SessionVehicle* vehicle = DriveVehicle();
    const TrafficWaypoint* into = keep < _lineNodes.size() ? _lineNodes[keep].Get() : nullptr;
    if (!_line.empty() && (keep > 0 || vehicle)) {
        const Vec3 b = _line[keep];
        const auto laneBehind = [&] {
            const float back = std::max(Distance(Flat(vehicle->Object().Position()), Flat(b)), 2 * TurnInEarly);
            return b - Normalized(Flat(into->Object().Forward())) * back;
        };
        const Vec3 a = keep > 0 ? _line[keep - 1] : into ? laneBehind() : vehicle->Object().Position();
        const Vec3 lane = Flat(b - a);
        const float length = Length(lane);
        const float abeam = length > 1e-3f ? Dot(Flat(mouth - a), lane) / length - TurnInEarly : 0;
        _line.resize(keep);
        if (_lineNodes.size() > keep) _lineNodes.resize(keep + 1);  // the point lies on the lane into that node
        if (abeam > 0) {
            // Along that lane from abreast of the van, where it is off it, so that it rejoins the lane first.
            if (keep == 0 && into) {
                _line.push_back(a);
                const Ref<TrafficWaypoint> node = _lineNodes.front();
                _lineNodes.insert(_lineNodes.begin(), node);
            }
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

}  // namespace bly
