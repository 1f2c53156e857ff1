#pragma once

namespace bly {

class ComponentRegistry;

/// Lets scenes and templates name the components of this folder.
void RegisterDataComponents(ComponentRegistry& registry);

}  // namespace bly
