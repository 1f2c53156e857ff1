#include "world/WorldComponents.h"

#include "platform/scene/ComponentRegistry.h"
#include "world/ZoAsset.h"
#include "world/ZoCell.h"
#include "world/ZoDestination.h"
#include "world/ZoFacilityCells.h"
#include "world/ZoIntersection.h"
#include "world/ZoJunctions.h"
#include "world/ZoManager.h"
#include "world/ZoPlayer.h"
#include "world/ZoVehicle.h"

namespace bly {

void RegisterWorldComponents(ComponentRegistry& registry) {
    registry.Add<ZoManager, ZoCell, ZoCustomOriginCell, ZoAsset, ZoDestination, ZoPlayer, ZoVehicle>();
    registry.Add<ZoIntersection, ZoHospitalCell, Zo4LineRTIntersection, ZoRTIntersection, ZoOverpassIntersection,
                 ZoRoundabout, ZoDepotCell, ZoFireDepotCell, ZoFuelStationCell>();
}

}  // namespace bly
