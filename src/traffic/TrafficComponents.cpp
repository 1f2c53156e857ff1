#include "traffic/TrafficComponents.h"

#include "platform/scene/ComponentRegistry.h"

namespace bly {

void RegisterTrafficComponents([[maybe_unused]] ComponentRegistry& registry) {}

}  // namespace bly
