#pragma once

#include "platform/scene/Component.h"

namespace bly {

class TrafficWaypoint;
class ZoCell;

/// Sits on the player's vehicle and stands for the player in the world: the cells stream around its object. It
/// follows the lane node the vehicle is on and tells the world manager when the vehicle has moved into another
/// cell, holding the report back while that cell is still spawning neighbours.
class ZoPlayer : public Component {
public:
    static void Describe(Schema&) {}

    /// The tracker enabled last; none once it is disabled.
    static ZoPlayer* Instance();

    ZoCell* Cell() const { return _cell.Get(); }
    TrafficWaypoint* Waypoint() const { return _waypoint.Get(); }
    /// Takes the spawn cell and node where none are known yet, and reports the cell.
    void Initialize(ZoCell* cell, TrafficWaypoint* spawnWaypoint);
    void Reset();

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    Ref<ZoCell> _cell;
    Ref<TrafficWaypoint> _waypoint;
    bool _updated = true;  ///< False while a cell change waits for its cell to finish loading.
};

}  // namespace bly
