/*
 * Adds the fire, depot, hydrant and overlay components to the given registry in a single call.
 */
#include "session/freight/FreightComponents.h"

#include "platform/scene/ComponentRegistry.h"
#include "session/freight/FireUI.h"
#include "session/freight/ZoFire.h"

namespace bly {

void RegisterFreightComponents(ComponentRegistry& registry) {
    registry.Add<ZoFire, FireTriggerHelper, WaterParticles, ZoFireDepot, ZoWaterHydrant, FireUI, FollowTarget>();
}

}  // namespace bly
