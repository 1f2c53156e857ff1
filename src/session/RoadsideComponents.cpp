/*
 * Adds the roadside's component types to the given registry in three steps: placed objects with
 * their triggers and depot helpers, then dialogs and the video reward buttons, then the freight
 * types, whose list is kept by RegisterFreightComponents.
 */
#include "session/RoadsideComponents.h"

#include "platform/scene/ComponentRegistry.h"
#include "session/DepotConfigurator.h"
#include "session/ZoCarWash.h"
#include "session/ZoDepot.h"
#include "session/ZoFuelStation.h"
#include "session/ZoTollGate.h"
#include "session/freight/FreightComponents.h"
#include "session/ui/BuyFuelUI.h"
#include "session/ui/PayUI.h"
#include "session/ui/VideoRewardButtons.h"

namespace bly {

void RegisterRoadsideComponents(ComponentRegistry& registry) {
    registry.Add<ZoFuelStation, ZoTollGate, ZoCarWash, ZoDepot, FireDepotTrigger, DepotDoorTrigger, DepotDoorHelper,
                 DepotGrappleHelper, DepotConfigurator>();
    registry.Add<BuyFuelUI, TollUI, CarwashUI, HelpUI, VideoRewardButtons>();
    RegisterFreightComponents(registry);
}

}  // namespace bly
