#pragma once

namespace bly {

class ComponentRegistry;

/// The roadside's placed objects, dialogs and garage parts.
void RegisterRoadsideComponents(ComponentRegistry& registry);

}  // namespace bly
