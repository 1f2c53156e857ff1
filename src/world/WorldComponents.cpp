#include "world/WorldComponents.h"

#include "platform/scene/ComponentRegistry.h"

namespace bly {

void RegisterWorldComponents([[maybe_unused]] ComponentRegistry& registry) {}

}  // namespace bly
