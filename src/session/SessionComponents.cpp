#include "session/SessionComponents.h"

#include "platform/scene/ComponentRegistry.h"

namespace bly {

void RegisterSessionComponents([[maybe_unused]] ComponentRegistry& registry) {}

}  // namespace bly
