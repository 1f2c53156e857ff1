/*
 * Registers the destination marker's fields with the schema by name; the private access sides
 * appear as `AccessFrom`, without the member's underscore.
 */
#include "world/ZoDestination.h"

#include "platform/scene/Schema.h"
#include "traffic/TrafficWaypoint.h"
#include "world/ZoAsset.h"

namespace bly {

void ZoDestination::Describe(Schema& s) {
    s.Field("Type", &ZoDestination::Type)
        .Field("Waypoint", &ZoDestination::Waypoint)
        .Field("Asset", &ZoDestination::Asset)
        .Field("AccessFrom", &ZoDestination::_accessFrom);
}

}  // namespace bly
