#include "data/DataComponents.h"

#include "platform/scene/ComponentRegistry.h"

namespace bly {

void RegisterDataComponents([[maybe_unused]] ComponentRegistry& registry) {}

}  // namespace bly
