#pragma once

#include <vector>

#include "platform/scene/Component.h"

namespace bly {

/// What one store product grants, on the shop's object of that product (the object is named by the product id).
/// Authored data: nothing in the game grants through these lists; a store that is wired in reads them.
class IAPData : public Component {
public:
    std::vector<int> Vehicles;  ///< Catalogue vehicle ids.
    std::vector<int> Items;     ///< Catalogue item ids.

    static void Describe(Schema& s);
};

}  // namespace bly
