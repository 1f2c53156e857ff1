#include "vehicle/VehicleComponents.h"

#include "platform/scene/ComponentRegistry.h"

namespace bly {

void RegisterVehicleComponents([[maybe_unused]] ComponentRegistry& registry) {}

}  // namespace bly
