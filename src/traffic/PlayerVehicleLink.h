#pragma once

#include "platform/scene/Ref.h"

namespace bly {

class SceneObject;
class TrafficWaypoint;

/// What the world and the traffic need of the player's vehicle. The vehicle layer implements it and makes itself the
/// scene's one: `Current<PlayerVehicleLink>() = Ref<PlayerVehicleLink>(this, Life());`.
class PlayerVehicleLink {
public:
    /// The vehicle's object; null while there is none.
    virtual SceneObject* PlayerVehicle() const = 0;
    /// The lane node the vehicle last entered; null before the first.
    virtual TrafficWaypoint* PlayerWaypoint() const = 0;
    /// The beacons are on: traffic pulls over.
    virtual bool NeedFreeRoad() const = 0;

protected:
    ~PlayerVehicleLink() = default;
};

}  // namespace bly
