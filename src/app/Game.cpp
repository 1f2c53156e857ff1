#include "app/Game.h"

#include "data/DataComponents.h"
#include "menus/MenuComponents.h"
#include "platform/scene/ComponentRegistry.h"
#include "session/SessionComponents.h"
#include "traffic/TrafficComponents.h"
#include "vehicle/VehicleComponents.h"
#include "world/WorldComponents.h"

namespace bly {
namespace {

void RegisterComponents(ComponentRegistry& registry) {
    RegisterDataComponents(registry);
    RegisterTrafficComponents(registry);
    RegisterWorldComponents(registry);
    RegisterVehicleComponents(registry);
    RegisterSessionComponents(registry);
    RegisterMenuComponents(registry);
}

}  // namespace

Game::Game(GameOptions options) : Runtime(std::move(options.Runtime)) {
    RegisterComponents(Shared<ComponentRegistry>());
}

}  // namespace bly
