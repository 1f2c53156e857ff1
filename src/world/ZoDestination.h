#pragma once

#include "platform/scene/Component.h"
#include "world/ZoTypes.h"

namespace bly {

class TrafficWaypoint;
class ZoAsset;

/// A destination marker on a cell template: what the cell offers (a patient site, a hospital, a fuel station), on
/// which lane, and from which sides it can be reached. The map record names the placed object that belongs to it.
class ZoDestination : public Component {
public:
    ZoDestinationType Type = ZoDestinationType::ZoDestination1;
    Ref<TrafficWaypoint> Waypoint;
    /// Set while the cell is loaded, from the record's destination list.
    Ref<ZoAsset> Asset;

    static void Describe(Schema& s);

    ZoDirection AccessFrom() const { return _accessFrom; }
    void SetAccessFrom(ZoDirection sides) { _accessFrom = sides; }
    /// Whether it answers a search for `type` arriving through one of `sides`.
    bool Matches(ZoDestinationType type, ZoDirection sides) const { return Type == type && Shares(_accessFrom, sides); }

private:
    ZoDirection _accessFrom = ZoDirection::None;
};

}  // namespace bly
