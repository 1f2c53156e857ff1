/*
 * Finds cell-to-cell paths and builds random tours from map records and cell templates. The path
 * searches share one open list, visited set and target, so each starts with `BeginSearch`, then
 * seeds the list, then takes nodes and expands them; `Chain` turns the `prev` links of a node into
 * a path. The same loop aims at one cell by Manhattan distance or, with hop counts as distances,
 * spreads outward to collect destinations. `BuildRoute` does without the open list and walks from
 * cell to cell by visit counts, though it uses the same cached lane tests.
 */
#include "world/RouteSearch.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/SceneObject.h"
#include "traffic/TrafficWaypoint.h"
#include "world/CellTemplates.h"
#include "world/WorldMap.h"
#include "world/ZoCell.h"
#include "world/ZoCellData.h"
#include "world/ZoDestination.h"

namespace bly {

namespace {
/// The destination search aims at a cell no neighbour can be, so that it never stops at one.
constexpr int Nowhere = 1000000;
/// The order in which a start cell without lanes to test offers its sides.
constexpr std::array<ZoDirection, 4> AnyStartOrder{ZoDirection::ZoEast, ZoDirection::ZoNorth, ZoDirection::ZoSouth,
                                                   ZoDirection::ZoWest};

}  // namespace

// The open list

bool RouteSearch::TakenLater(const Open& a, const Open& b) {
    // The heap keeps its "largest" element in front: here the node to take first.
    return a.Node->distance != b.Node->distance ? a.Node->distance > b.Node->distance : a.Order < b.Order;
}

void RouteSearch::Push(PathNode node) {
    _pathPool.push_back({std::move(node), _order++});
    std::push_heap(_pathPool.begin(), _pathPool.end(), &TakenLater);
}

PathNode RouteSearch::Pop() {
    std::pop_heap(_pathPool.begin(), _pathPool.end(), &TakenLater);
    PathNode node = std::move(_pathPool.back().Node);
    _pathPool.pop_back();
    return node;
}

// One byte holds the entry sides of a cell as bits, so a cell reached by one side still counts as
// new for another.
bool RouteSearch::IsVisited(int x, int y, ZoDirection entry) const {
    const auto found = _pathVisited.find(Grid::Pack({x, y}));
    return found != _pathVisited.end() && (found->second & static_cast<uint8_t>(entry)) != 0;
}

void RouteSearch::AddVisited(int x, int y, ZoDirection entry) {
    _pathVisited[Grid::Pack({x, y})] |= static_cast<uint8_t>(entry);
}

int RouteSearch::DistanceToTarget(int x, int y) const {
    return std::abs(_targetX - x) + std::abs(_targetY - y);
}

void RouteSearch::BeginSearch(const ZoRouteData& target) {
    _pathPool.clear();
    _pathVisited.clear();
    _order = 0;
    _targetX = target.x;
    _targetY = target.y;
    _targetKey = target.key;
    _targetEntry = target.entry;
}

// The cell and entry side are marked when the node is added, not when it is taken, which keeps
// `Expand` from queueing the pair again while it waits. The mark is not tested here. A negative
// `distance` selects the Manhattan distance: for a target at (5, 2), a neighbour at (3, 6) gets 2
// + 4 = 6.
bool RouteSearch::AddNeighbour(const PathNode& parent, Grid::Coord from, ZoDirection side, int distance) {
    const Grid::Coord n = Grid::Neighbour(from, side);
    WorldMap::Record record = _map.FindShared(Grid::Key(n));
    if (!record) return false;
    auto node = std::make_shared<ZoPathData>(n.X, n.Y, Opposite(side), std::move(record));
    node->prev = parent;
    node->distance = distance >= 0 ? distance : DistanceToTarget(n.X, n.Y);
    AddVisited(n.X, n.Y, node->entry);
    Push(std::move(node));
    return true;
}

// Seeding

ZoDirection RouteSearch::PreparePathPool(const TrafficWaypoint& wp, const ZoCell& c) {
    const ZoDirection a = _lanes.GetCellEntryFromWaypoint(&wp, c);
    if (a == ZoDirection::None) {
        for (ZoDirection s : SideOrder)
            if (c.IsExit(s)) AddNeighbour(nullptr, c.Coord(), s, -1);
        return a;
    }
    const ZoCell::Lanes& entries = c.TrafficEntries(a);
    // Leaving by the entry side would be a turn back, so it is left out. A seed that is the target
    // cell is queued even when its side is not accepted; `FindPathToTarget` makes that test.
    for (ZoDirection s : SideOrder)
        if (c.IsExit(s) && s != a && _lanes.IsExitAvailable(entries, c.TrafficExits(s), c.Object()))
            AddNeighbour(nullptr, c.Coord(), s, -1);
    return a;
}

// A negative `fixedDistance` ranks the sides by distance to the target. Equal ones are taken
// newest first, so an open ZoWest, the last in `AnyStartOrder`, goes before the others.
void RouteSearch::SeedAllSides(const ZoCell& c, int fixedDistance) {
    for (ZoDirection s : AnyStartOrder)
        if (c.IsExit(s)) AddNeighbour(nullptr, c.Coord(), s, fixedDistance);
}

// The search

void RouteSearch::Expand(const PathNode& parent, int hops) {
    const ZoCell* cell = _templates.Find(parent->cd->prefabid);
    if (!cell) return;
    for (ZoDirection s : SideOrder) {
        if (!cell->IsExit(s) || s == parent->entry) continue;
        if (parent->entry != ZoDirection::None && !TemplateExitAvailable(parent->cd->prefabid, *cell, parent->entry, s))
            continue;
        const Grid::Coord n = Grid::Neighbour({parent->X, parent->Y}, s);
        const ZoDirection e = Opposite(s);
        if (IsVisited(n.X, n.Y, e)) continue;
        // The target cell is only ever entered from a side it accepts.
        if (n.X == _targetX && n.Y == _targetY && !Shares(_targetEntry, e)) continue;
        AddNeighbour(parent, {parent->X, parent->Y}, s, hops);
    }
}

bool RouteSearch::TemplateExitAvailable(int id, const ZoCell& cell, ZoDirection entry, ZoDirection exit) {
    // Cached answers hold for one template object; a different object under the same id starts
    // afresh.
    TemplateExits& known = _templateExits[id];
    if (known.Cell != &cell) known = {&cell, 0, 0};
    // Each side becomes an index from 0 to 3 and each pair one of 16 bits: entry index 2 and exit
    // index 1 give bit 2 * 4 + 1 = 9. Both must be a single side, since `countr_zero` sees only
    // the lowest set bit and yields 32 for none, which the mask folds onto index 0.
    const auto index = [](ZoDirection side) { return std::countr_zero(static_cast<unsigned>(side)) & 3; };
    const auto bit = static_cast<uint16_t>(1u << (index(entry) * 4 + index(exit)));
    if (!(known.Known & bit)) {
        known.Known |= bit;
        if (_lanes.IsExitAvailable(cell.TrafficEntries(entry), cell.TrafficExits(exit), cell.Object()))
            known.Open |= bit;
    }
    return known.Open & bit;
}

// The nodes are copied because several results of one search may share ancestors, and each path
// needs its own exits and `prev` links. An exit faces the next node's entry: if the next is
// entered by ZoWest, this one leaves by ZoEast.
Path RouteSearch::Chain(const PathNode& last) {
    Path reversed;
    for (const ZoPathData* at = last.get(); at; at = at->prev.get())
        reversed.push_back(std::make_shared<ZoPathData>(*at));
    Path path(reversed.rbegin(), reversed.rend());
    for (size_t i = 0; i < path.size(); ++i) {
        path[i]->prev = i == 0 ? nullptr : path[i - 1];
        path[i]->exit = i + 1 < path.size() ? Opposite(path[i + 1]->entry) : ZoDirection::None;
    }
    return path;
}

// Nodes are ranked only by the distance left, so the path found need not be the shortest. The loop
// ends even without a route, because `Expand` adds a cell at most once per entry side.
Path RouteSearch::FindPathToTarget() {
    while (!_pathPool.empty()) {
        PathNode node = Pop();
        if (node->X == _targetX && node->Y == _targetY && Shares(node->entry, _targetEntry)) {
            Path path = Chain(node);
            if (Log::IsVerbose()) {
                std::string keys;
                for (auto it = path.rbegin(); it != path.rend(); ++it) keys += (keys.empty() ? "" : ", ") + (*it)->key;
                Log::Debug("Path: {}", keys);
            }
            return path;
        }
        Expand(node);
    }
    return {};
}

// Only the start node is new; the others stay shared with `found`, so linking `path[1]` back to it
// changes that node in `found` as well.
Path RouteSearch::StartAt(const ZoCell& c, ZoDirection entry, const Path& found) const {
    auto first = std::make_shared<ZoPathData>(c.X(), c.Y(), entry, _map.FindShared(c.GetKey()));
    first->exit = found.empty() ? ZoDirection::None : Opposite(found.front()->entry);
    Path path{first};
    path.insert(path.end(), found.begin(), found.end());
    if (path.size() > 1) path[1]->prev = first;
    return path;
}

// The three searches

RouteStep RouteSearch::FindRouteToCell(int tx, int ty, ZoDirection targetentry, const TrafficWaypoint& source,
                                       ZoDestinationType desttype) {
    const ZoCell* c = source.Object().GetInParents<ZoCell>();
    if (!c) {
        Log::Error("ZoManager: the route's start node {} lies in no cell", source.Object().Path());
        return nullptr;
    }
    if (c->X() == tx && c->Y() == ty) return nullptr;
    auto step = std::make_shared<ZoRouteData>(tx, ty, targetentry);
    step->type = desttype;
    step->celldata = _map.FindShared(step->key);
    if (!step->celldata) return nullptr;
    BeginSearch(*step);
    const ZoDirection entry = PreparePathPool(source, *c);
    const Path found = FindPathToTarget();
    if (!found.empty()) step->path = StartAt(*c, entry, found);
    return step;
}

RouteStep RouteSearch::FindRouteToTarget(int tx, int ty, ZoDirection targetentry, ZoDestinationType desttype,
                                         const ZoCell& c) {
    if ((c.X() == tx && c.Y() == ty) || !_map.Find(Grid::Key(tx, ty))) return nullptr;
    auto step = std::make_shared<ZoRouteData>(tx, ty, targetentry);
    step->type = desttype;
    step->celldata = _map.FindShared(step->key);
    BeginSearch(*step);
    SeedAllSides(c, -1);
    const Path found = FindPathToTarget();
    if (!found.empty()) step->path = StartAt(c, ZoDirection::None, found);
    return step;
}

std::vector<RouteStep> RouteSearch::FindDestinationRoute(const ZoCell& srccell, const TrafficWaypoint* wp,
                                                         ZoDestinationType desttype, int count,
                                                         const AssetCheck& customCheck, const NodeCheck& advCheck) {
    const bool filtering = customCheck || advCheck;
    BeginSearch(ZoRouteData(Nowhere, Nowhere, ZoDirection::None));
    // With a start node the source cell itself is queued, so a destination in it can be found;
    // without one the search begins at its neighbours, one hop out.
    if (wp) {
        WorldMap::Record record = _map.FindShared(srccell.GetKey());
        if (record) {
            auto start = std::make_shared<ZoPathData>(srccell.X(), srccell.Y(),
                                                      _lanes.GetCellEntryFromWaypoint(wp, srccell), std::move(record));
            Push(std::move(start));
        }
    } else {
        SeedAllSides(srccell, 1);
    }
    std::vector<RouteStep> results;
    while (!_pathPool.empty()) {
        PathNode node = Pop();
        const ZoCellData& cd = *node->cd;
        // A cell can be reached by several sides. Once it has given a result, later arrivals are
        // dropped without being expanded, while further destinations met in the same visit are
        // still added.
        if (std::any_of(results.begin(), results.end(), [&](const RouteStep& r) { return r->celldata == node->cd; }))
            continue;
        const ZoCell* cell = cd.destinations ? _templates.Find(cd.prefabid) : nullptr;
        // `destassets` runs parallel to the template's `Destinations`: entry i holds the object
        // index for marker i.
        for (size_t i = 0; cell && i < cd.destassets.size(); ++i) {
            const int idx = cd.destassets[i];
            if (idx < 0) continue;
            if (i >= cell->Destinations.size()) break;
            const ZoDestination* d = cell->Destinations[i].Get();
            if (!d || !d->Matches(desttype, node->entry)) continue;
            if (filtering) {
                const auto asset = std::find_if(cd.assets.begin(), cd.assets.end(),
                                                [&](const ZoAssetData& a) { return a.idx == idx; });
                const ZoAssetData* found = asset == cd.assets.end() ? nullptr : &*asset;
                if (customCheck && !customCheck(found)) continue;
                if (advCheck && !advCheck(cd, found, *node)) continue;
            }
            auto step = std::make_shared<ZoRouteData>(node->X, node->Y, ZoDirection::All);
            step->celldata = node->cd;
            step->type = desttype;
            step->path = Chain(node);
            results.push_back(std::move(step));
            if (static_cast<int>(results.size()) == count) return results;
        }
        // Children are one hop further, so nodes come off the list in order of hops and nearer
        // destinations are found first. A cell that gave a result is expanded too.
        Expand(node, node->distance + 1);
    }
    return results;
}

Path RouteSearch::GetAdjacentCells(const ZoCell& c, const TrafficWaypoint& w) {
    BeginSearch(ZoRouteData(c.X(), c.Y(), ZoDirection::None));
    PreparePathPool(w, c);
    // The heap's storage order is not the order of adding, so a copy is sorted by `Order`.
    std::vector<Open> open = _pathPool;
    std::sort(open.begin(), open.end(), [](const Open& a, const Open& b) { return a.Order < b.Order; });
    Path cells;
    for (Open& entry : open) cells.push_back(entry.Node);
    return cells;
}

// The route builder

RouteStep RouteSearch::GetRouteData(int x, int y, ZoDirection ent) {
    // A new step is not recorded here. Only a step the tour moves to enters `_routeVisited`, so
    // candidates passed over leave no trace.
    ZoRouteData probe(x, y, ent);
    if (const auto known = _routeVisited.find(probe.RouteKey()); known != _routeVisited.end()) return known->second;
    return std::make_shared<ZoRouteData>(std::move(probe));
}

RouteStep RouteSearch::GetNextRouteCell(ZoRouteData& rd, const ZoCell& c, RandomSource& random) {
    std::vector<std::pair<ZoDirection, RouteStep>> next;
    for (ZoDirection s : SideOrder) {
        if (!c.IsExit(s) || s == rd.entry || !TemplateExitAvailable(rd.celldata->prefabid, c, rd.entry, s)) continue;
        const Grid::Coord n = Grid::Neighbour({rd.x, rd.y}, s);
        if (!_map.Find(n)) continue;
        next.emplace_back(s, GetRouteData(n.X, n.Y, Opposite(s)));
    }
    if (next.empty()) return nullptr;
    std::stable_sort(next.begin(), next.end(),
                     [](const auto& a, const auto& b) { return a.second->visitcount < b.second->visitcount; });
    // Equal counts now stand together at the front: counts 0, 0, 2 give `ties` = 2, and the draw
    // picks index 0 or 1. The stable sort keeps `SideOrder` among them, so the same draws lead to
    // the same tour.
    int ties = 1;
    while (ties < static_cast<int>(next.size()) && next[ties].second->visitcount == next[0].second->visitcount) ++ties;
    const auto& [side, step] = next[static_cast<size_t>(random.Range(0, ties))];
    rd.exit = side;
    ++step->visitcount;
    _routeVisited.emplace(step->RouteKey(), step);
    step->celldata = _map.FindShared(step->key);
    return step;
}

ZoDirection RouteSearch::FindCellExit(const TrafficWaypoint& wp, const ZoCell& cell) {
    // The seen set serves one walk; marks from an earlier one would cut this one short.
    _exitSeen.clear();
    return FindCellExitFrom(&wp, cell);
}

ZoDirection RouteSearch::FindCellExitFrom(const TrafficWaypoint* wp, const ZoCell& cell) {
    std::vector<ZoRoadData> exits;
    cell.GetAllTrafficExits(exits);
    for (const ZoRoadData& exit : exits)
        if (exit.waypoint == wp) return exit.direction;
    // A lane leaves the cell only through one of its exits, so the walk ends at the cell's edge, and on a cycle.
    if (!_exitSeen.insert(wp).second || !wp->Object().IsWithin(&cell.Object())) return ZoDirection::None;
    for (const auto& link : wp->Destinations)
        if (const TrafficWaypoint* n = link.Get())
            if (const ZoDirection side = FindCellExitFrom(n, cell); side != ZoDirection::None) return side;
    return ZoDirection::None;
}

std::vector<RouteStep> RouteSearch::BuildRoute(const ZoCell& cell, const TrafficWaypoint& start, int destinationCount,
                                               ZoDestinationType type, int minDestDistance, RandomSource& random) {
    std::vector<RouteStep> stops;
    _routeVisited.clear();
    const ZoDirection out = FindCellExit(start, cell);
    const Grid::Coord first = out == ZoDirection::None ? cell.Coord() : Grid::Neighbour(cell.Coord(), out);
    if (out == ZoDirection::None || !_map.Find(first)) {
        Log::Error("ZoManager: no tour leaves {} from {}", cell.GetKey(), start.Object().Path());
        return stops;
    }
    RouteStep step = GetRouteData(first.X, first.Y, Opposite(out));
    step->visitcount = 1;
    step->celldata = _map.FindShared(step->key);
    _routeVisited.emplace(step->RouteKey(), step);

    auto startNode = std::make_shared<ZoPathData>(cell.X(), cell.Y(), _lanes.GetCellEntryFromWaypoint(&start, cell),
                                                  _map.FindShared(cell.GetKey()));
    startNode->exit = out;
    Path path{startNode, std::make_shared<ZoPathData>(step->x, step->y, step->entry, step->celldata)};
    path[1]->prev = startNode;

    // A tour that finds no stop in this many moves has seen every way in to every cell many times over.
    const size_t patience = 8 * _map.Cells().size() + 8;
    size_t sinceStop = 0;
    int remaining = destinationCount;
    // The first cell is already one move from the start, hence the minus one. With
    // `minDestDistance` 3 the countdown reads 2, 1, 0 over the first three cells, so the third may
    // be a stop. A stop sets it to 3, and the move to the next cell lowers it to 2, which gives
    // the same spacing.
    int countdown = std::max(minDestDistance - 1, 0);
    while (remaining > 0) {
        const ZoCellData& cd = *step->celldata;
        const ZoCell* templ = _templates.Find(cd.prefabid);
        bool stop = false;
        if (countdown == 0 && cd.destinations && templ) {
            for (size_t i = 0; i < cd.destassets.size() && !stop; ++i) {
                if (cd.destassets[i] < 0) continue;
                if (i >= templ->Destinations.size()) break;
                const ZoDestination* d = templ->Destinations[i].Get();
                stop = d && d->Matches(type, step->entry);
            }
        }
        Path stopPath;
        if (stop) {
            stopPath = std::move(path);
            // The new path begins with the stop's own node, shared by both paths, so the exit set
            // on it further down also reaches the stop's path.
            path = {stopPath.back()};
            countdown = minDestDistance;
            sinceStop = 0;
            --remaining;
        }
        // The last stop, too, is left by a side: the way the tour would go on.
        RouteStep next = templ ? GetNextRouteCell(*step, *templ, random) : nullptr;
        // The record is copied only after `GetNextRouteCell` has filled in the step's exit. The
        // step itself stays in `_routeVisited`, and a later visit overwrites that exit.
        if (stop) {
            // A stop is a record of its own: a cell that the tour stops at twice keeps both paths.
            auto record = std::make_shared<ZoRouteData>(*step);
            record->type = type;
            record->path = std::move(stopPath);
            stops.push_back(std::move(record));
        }
        if (remaining > 0 && (!next || ++sinceStop > patience)) {
            Log::Error("ZoManager: the tour ends in {} with {} of {} stops", step->key, stops.size(), destinationCount);
            break;
        }
        // Only a last stop with no way on ends the loop here, which is no error.
        if (!next) break;
        path.back()->exit = step->exit;
        auto node = std::make_shared<ZoPathData>(next->x, next->y, next->entry, next->celldata);
        node->prev = path.back();
        path.push_back(std::move(node));
        step = std::move(next);
        if (countdown > 0) --countdown;
    }
    _routeVisited.clear();
    if (Log::IsVerbose()) {
        std::string text;
        for (const RouteStep& stop : stops) text += (text.empty() ? "" : ",\n") + stop->Text();
        Log::Debug("{}", text);
    }
    return stops;
}

ZoDirection RouteSearch::GetExitDirection(int fromX, int fromY, int toX, int toY) {
    // Y is compared first, so a diagonal move yields a north or south side: (0, 0) to (3, 1) gives
    // ZoNorth. Growing x means ZoWest, as from (2, 5) to (3, 5).
    if (fromY < toY) return ZoDirection::ZoNorth;
    if (toY < fromY) return ZoDirection::ZoSouth;
    if (fromX < toX) return ZoDirection::ZoWest;
    if (toX < fromX) return ZoDirection::ZoEast;
    return ZoDirection::None;
}

}  // namespace bly
