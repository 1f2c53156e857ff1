#include "menus/MenuComponents.h"

#include "platform/scene/ComponentRegistry.h"

namespace bly {

void RegisterMenuComponents([[maybe_unused]] ComponentRegistry& registry) {}

}  // namespace bly
