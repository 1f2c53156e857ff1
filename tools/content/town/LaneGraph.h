#pragma once

// The lanes of a cell template: the road graph's nodes with their links, right of way and triggers, the lane
// entries and exits of each side, and the destination markers. Made from a `CellDesign` alone.

#include <array>
#include <string>
#include <vector>

#include "town/CellDesign.h"

namespace bly::town {

enum class Turn { None = 0, Left = 1, Right = 2 };

struct LaneNode {
    std::string Name;
    Vec2 At;           ///< Plan frame.
    float Height = 0;  ///< Above the cell's altitude.
    Vec2 Heading{0, 1};
    std::vector<std::string> Next;
    std::vector<std::string> Priorities;  ///< Approaches that go first.
    std::string Opposite;
    /// The node of the same lane at the same place, whose opposite this one shares; empty for most.
    std::string Twin;
    float SpeedLimit = 50;  ///< km/h
    Turn Turning = Turn::None;
    /// The trigger's width across the lane, metres. Lane entries span the whole road, pavements included.
    float TriggerWidth = LaneWidth;
    /// Inside a junction's box, past the stop lines: a car set down here would be in the way of those already
    /// crossing, having given way to nobody.
    bool InsideBox = false;
};

struct Marker {
    int Type = 1;  ///< 1 patient site, 3 hospital, 4 fuel station.
    std::string Waypoint;
    int AccessFrom = 0;  ///< Side flags.
};

struct LaneGraph {
    std::vector<LaneNode> Nodes;
    std::array<std::vector<std::string>, 4> Entries, Exits;  ///< Per side, lane 0 first.
    std::vector<Marker> Markers;
    /// Nodes where the signals stop the traffic, per side; empty without signals.
    std::array<std::vector<std::string>, 4> StopNodes;

    const LaneNode* Find(const std::string& name) const;
    LaneNode* Find(const std::string& name);
};

/// The width of a side's road from kerb to kerb, metres.
float CarriagewayWidth(int lanes);
/// The road with its pavements.
float CorridorWidth(int lanes);
/// How far from the centre a junction's stop lines lie.
float JunctionMouth(const CellDesign& design);

LaneGraph BuildLanes(const CellDesign& design);

}  // namespace bly::town
