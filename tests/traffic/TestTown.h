#pragma once

#include <vector>

#include "traffic/RoadFixture.h"

namespace bly {

/// A small town of lanes for whole-traffic runs: a two-way ring road 200 m by 120 m with slow corners, a two-way
/// avenue across its middle meeting the ring at two priority junctions, and a signalled crossing on the south side.
struct TestTown {
    RoadFixture Road;
    std::vector<int> Clockwise, CounterClockwise, East, West;
    std::vector<int> SignalNodes;  ///< Stop-line nodes of the crossing, both directions.

    TestTown();
    /// The road with the crossing's signal controller.
    std::string Json() const;
};

}  // namespace bly
