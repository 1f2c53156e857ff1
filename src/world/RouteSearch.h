#pragma once

#include <functional>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "world/LaneWalk.h"
#include "world/RouteTypes.h"

namespace bly {

class CellTemplates;
class RandomSource;
class TrafficWaypoint;
class WorldMap;
class ZoCell;
struct ZoAssetData;

/// Routes through the grid of cells, at cell granularity. The searches work on the map's records and on the
/// templates of their cells, so they cover cells that are not loaded; only the start cell is the loaded one.
///
/// The path search is greedy best first on the Manhattan distance to the target (no path cost): of the open nodes
/// the one with the smallest distance goes first, and among equals the one added last. A cell may be reached once
/// per entry side. A neighbour without a map record is skipped; a start node whose entry side is unknown tries every
/// open side.
class RouteSearch {
public:
    /// Filters of the destination search: the destination's object record (null when the cell places none under
    /// that index), and the same with the cell record and the node it was found through.
    using AssetCheck = std::function<bool(const ZoAssetData* asset)>;
    using NodeCheck = std::function<bool(const ZoCellData& cell, const ZoAssetData* asset, const ZoPathData& node)>;

    RouteSearch(const WorldMap& map, const CellTemplates& templates) : _map(map), _templates(templates) {}

    /// From the cell that holds `source` to (tx, ty), entered from one of `targetentry`. Null when the source cell is
    /// the target, lies in no cell, or the target has no record; a step with an empty path when no route exists.
    RouteStep FindRouteToCell(int tx, int ty, ZoDirection targetentry, const TrafficWaypoint& source,
                              ZoDestinationType desttype);
    /// The same from cell `c` without a start node: every open side of `c` is a first step.
    RouteStep FindRouteToTarget(int tx, int ty, ZoDirection targetentry, ZoDestinationType desttype, const ZoCell& c);
    /// Up to `count` destinations of `desttype` nearest in cell hops, in the order found.
    std::vector<RouteStep> FindDestinationRoute(const ZoCell& srccell, const TrafficWaypoint* wp,
                                                ZoDestinationType desttype, int count, const AssetCheck& customCheck,
                                                const NodeCheck& advCheck);
    /// The neighbours reachable by lane from `w`, each one hop away.
    Path GetAdjacentCells(const ZoCell& c, const TrafficWaypoint& w);
    /// A random tour of `destinationCount` stops at destinations of `type`, starting from the lane node `start` of
    /// the loaded cell `cell`: at each cell it drives on to a neighbour its lanes lead to, the one it has entered
    /// that way least often (a uniform draw among ties), and a stop comes at least `minDestDistance` cells after the
    /// one before. Each stop is a record of its own whose path runs from the previous stop (from the start cell for the
    /// first). Fewer stops when the tour runs into a cell with no way on but back, or finds no destination of `type`
    /// for a long while.
    std::vector<RouteStep> BuildRoute(const ZoCell& cell, const TrafficWaypoint& start, int destinationCount,
                                      ZoDestinationType type, int minDestDistance, RandomSource& random);

    // The steps, for route guidance.
    /// Empties the open list and the visited set and aims at `target`.
    void BeginSearch(const ZoRouteData& target);
    /// Seeds the open list with the neighbours the lanes from `wp` lead to; returns the side `wp` was entered by.
    ZoDirection PreparePathPool(const TrafficWaypoint& wp, const ZoCell& c);
    /// Runs the search on the open list; the nodes from the first step to the target, or empty.
    Path FindPathToTarget();
    /// A path from cell `c` entered by `entry`: the node for `c`, then `found`.
    Path StartAt(const ZoCell& c, ZoDirection entry, const Path& found) const;

    LaneWalk& Lanes() { return _lanes; }
    static ZoDirection GetExitDirection(int fromX, int fromY, int toX, int toY);

private:
    struct Open {
        PathNode Node;
        uint64_t Order;  ///< Later additions win ties.
    };

    static bool TakenLater(const Open& a, const Open& b);
    void Push(PathNode node);
    PathNode Pop();
    bool IsVisited(int x, int y, ZoDirection entry) const;
    void AddVisited(int x, int y, ZoDirection entry);
    int DistanceToTarget(int x, int y) const;
    /// Adds the neighbour across `side`, entered from the facing side; false when the map has no record there.
    bool AddNeighbour(const PathNode& parent, Grid::Coord from, ZoDirection side, int distance);
    void SeedAllSides(const ZoCell& c, int fixedDistance);
    /// `hops` >= 0 gives every child that distance in place of the distance to the target.
    void Expand(const PathNode& parent, int hops = -1);
    /// Copies the chain that ends in `last` into a path, first node first, each exit set towards its successor.
    static Path Chain(const PathNode& last);
    /// The route builder's step for entering (x, y) by `ent`, made on first asking.
    RouteStep GetRouteData(int x, int y, ZoDirection ent);
    /// The step the tour moves on to from `rd` (whose template is `c`); null when its lanes lead nowhere but back.
    RouteStep GetNextRouteCell(ZoRouteData& rd, const ZoCell& c, RandomSource& random);
    /// The side of the first lane exit of `cell` that the lanes from `wp` reach, depth first; None when they reach
    /// none inside the cell.
    ZoDirection FindCellExit(const TrafficWaypoint& wp, const ZoCell& cell);
    ZoDirection FindCellExitFrom(const TrafficWaypoint* wp, const ZoCell& cell);
    /// Whether the lanes that enter the template `cell` by `entry` lead out by `exit`. Templates do not change, so
    /// each pair is walked once.
    bool TemplateExitAvailable(int id, const ZoCell& cell, ZoDirection entry, ZoDirection exit);

    /// Per template id, the entry and exit pairs walked so far and those found open, a bit each.
    struct TemplateExits {
        const ZoCell* Cell = nullptr;
        uint16_t Known = 0, Open = 0;
    };

    const WorldMap& _map;
    const CellTemplates& _templates;
    LaneWalk _lanes;
    std::vector<Open> _pathPool;                         ///< A heap.
    std::unordered_map<uint64_t, uint8_t> _pathVisited;  ///< Per cell, the entry sides reached.
    std::unordered_map<int, TemplateExits> _templateExits;
    std::map<std::string, RouteStep> _routeVisited;  ///< The route builder's steps by `RouteKey`.
    std::unordered_set<const TrafficWaypoint*> _exitSeen;
    uint64_t _order = 0;
    int _targetX = 0, _targetY = 0;
    std::string _targetKey;
    ZoDirection _targetEntry = ZoDirection::None;
};

}  // namespace bly
