/*
 * Adds the three component types to the given registry in one call and keeps nothing itself.
 */
#include "data/DataComponents.h"

#include "data/APIManager.h"
#include "data/GameDataProperties.h"
#include "data/IAPData.h"
#include "platform/scene/ComponentRegistry.h"

namespace bly {

void RegisterDataComponents(ComponentRegistry& registry) {
    registry.Add<GameDataProperties, APIManager, IAPData>();
}

}  // namespace bly
