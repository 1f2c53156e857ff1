/*
 * Registers the component types of the world: the manager, cells, placed objects and effects.
 */
#include "world/WorldComponents.h"

#include "platform/scene/ComponentRegistry.h"
#include "world/ZoAsset.h"
#include "world/ZoCell.h"
#include "world/ZoClimate.h"
#include "world/ZoDestination.h"
#include "world/ZoEffectManager.h"
#include "world/ZoFacilityCells.h"
#include "world/ZoIntersection.h"
#include "world/ZoJunctions.h"
#include "world/ZoManager.h"
#include "world/ZoMinimap.h"
#include "world/ZoPlayer.h"
#include "world/ZoStreetLight.h"
#include "world/ZoText.h"
#include "world/ZoVehicle.h"

namespace bly {

// A type is registered here only if it is listed by name. ZoCell does not bring its subclasses
// along, which is why ZoCustomOriginCell stands beside it; a new component kind needs its own
// entry.
void RegisterWorldComponents(ComponentRegistry& registry) {
    registry.Add<ZoManager, ZoCell, ZoCustomOriginCell, ZoAsset, ZoDestination, ZoPlayer, ZoVehicle>();
    registry.Add<ZoClimate, ZoEffectManager, ZoEffectTrigger, ZoStreetLight, ZoXmasTree, ZoText, ZoTextManager,
                 ZoMinimap>();
    registry.Add<ZoIntersection, ZoHospitalCell, Zo4LineRTIntersection, ZoRTIntersection, ZoOverpassIntersection,
                 ZoRoundabout, ZoDepotCell, ZoFireDepotCell, ZoFuelStationCell>();
}

}  // namespace bly
