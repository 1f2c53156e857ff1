/*
 * Binds a store product's two id lists to their authored field names.
 */
#include "data/IAPData.h"

#include "platform/scene/Schema.h"

namespace bly {

void IAPData::Describe(Schema& s) {
    Component::Describe(s);
    s.Field("Vehicles", &IAPData::Vehicles).Field("Items", &IAPData::Items);
}

}  // namespace bly
