#include "traffic/TrafficComponents.h"

#include "platform/scene/ComponentRegistry.h"
#include "traffic/TrafficWaypoint.h"

namespace bly {

void RegisterTrafficComponents(ComponentRegistry& registry) {
    registry.Add<TrafficWaypoint>();
}

}  // namespace bly
