#pragma once

namespace bly {

class ComponentRegistry;

/// Lets scenes and templates name the components of this folder.
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace bly
