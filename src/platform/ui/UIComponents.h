#pragma once

namespace bly {

class ComponentRegistry;

/// The widget toolkit's components, under the names that scene data writes.
void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace bly
