#pragma once

namespace bly {

class ComponentRegistry;

/// The fire-fighting and freight parts that no drive reaches yet.
void RegisterFreightComponents(ComponentRegistry& registry);

}  // namespace bly
