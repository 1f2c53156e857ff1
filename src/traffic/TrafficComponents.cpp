/*
 * Adds the component types of traffic and pedestrians to the registry the caller passes in, and
 * keeps no state of its own.
 */
#include "traffic/TrafficComponents.h"

#include "platform/scene/ComponentRegistry.h"
#include "traffic/NPCAgent.h"
#include "traffic/NPCMovement.h"
#include "traffic/NPCMovementTarget.h"
#include "traffic/PedestrianRig.h"
#include "traffic/RagdollHelper.h"
#include "traffic/SimpleTraffic.h"
#include "traffic/TrafficLogic.h"
#include "traffic/TrafficManager.h"
#include "traffic/TrafficRig.h"
#include "traffic/TrafficSystem.h"
#include "traffic/TrafficWaypoint.h"

namespace bly {

// `TrafficCar` is left out because its pure virtual steps make it abstract;
// `TrafficLogic::Describe` calls `TrafficCar::Describe` to add the shared fields.
void RegisterTrafficComponents(ComponentRegistry& registry) {
    registry.Add<TrafficWaypoint>();
    registry.Add<SimpleTraffic>();
    registry.Add<SimpleTrafficHelper>();
    registry.Add<TrafficLogic>();
    // Finds its `TrafficLogic` on the same object in `OnCreate`; without one it still steps, with
    // the brake fully on.
    registry.Add<TrafficLogicController>();
    registry.Add<TrafficSystem>();
    registry.Add<TrafficLight>();
    registry.Add<TrafficManager>();
    registry.Add<TrafficRig>();
    registry.Add<NPCMovementTarget>();
    registry.Add<ZoNPCTarget>();
    registry.Add<NPCMovement>();
    registry.Add<ZoNPCMovement>();
    registry.Add<NPCHelper>();
    registry.Add<NPCAgent>();
    registry.Add<NPCAgentTarget>();
    registry.Add<NPCAgentGroup>();
    registry.Add<RagdollHelper>();
    registry.Add<PedestrianRig>();
}

}  // namespace bly
