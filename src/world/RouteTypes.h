#pragma once

#include <memory>
#include <string>
#include <vector>

#include "world/ZoTypes.h"

namespace bly {

struct ZoCellData;

/// A node of a route's path: a cell with the sides by which the path enters and leaves it.
struct ZoPathData {
    int X = 0;
    int Y = 0;
    /// Priority in the open list: Manhattan distance to the target, or hops from the start.
    int distance = 0;
    std::string key;
    std::shared_ptr<ZoCellData> cd;
    std::shared_ptr<ZoPathData> prev;
    /// None for a start node whose entry side is unknown.
    ZoDirection entry = ZoDirection::None;
    /// None on the last node.
    ZoDirection exit = ZoDirection::None;

    ZoPathData() = default;
    ZoPathData(int x, int y, ZoDirection ent, std::shared_ptr<ZoCellData> c)
        : X(x), Y(y), key(Grid::Key(x, y)), cd(std::move(c)), entry(ent) {}

    /// "3_4_North->West", for the debug log.
    std::string Text() const;
    /// Equal cells; the sides do not count.
    bool SameCell(const ZoPathData& other) const { return X == other.X && Y == other.Y; }
};

using PathNode = std::shared_ptr<ZoPathData>;
using Path = std::vector<PathNode>;

/// A route step: a target cell, the sides it may be entered from, and the path to it. Handed to callers and shared
/// with the world manager, whose guidance keeps using the active step.
struct ZoRouteData {
    std::string key;
    int x = 0;
    int y = 0;
    int visitcount = 0;
    ZoDirection exit = ZoDirection::None;
    /// The sides the target may be entered from; All accepts every side.
    ZoDirection entry = ZoDirection::None;
    ZoDestinationType type = ZoDestinationType::None;
    std::shared_ptr<ZoCellData> celldata;
    /// From the start cell to the target cell, both included; empty when no path was found.
    Path path;
    /// The node the player is in.
    int pathidx = 0;

    ZoRouteData() = default;
    ZoRouteData(int xx, int yy, ZoDirection ent) : key(Grid::Key(xx, yy)), x(xx), y(yy), entry(ent) {}

    std::string RouteKey() const;
    std::string Text() const;
};

using RouteStep = std::shared_ptr<ZoRouteData>;

}  // namespace bly
