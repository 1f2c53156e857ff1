#pragma once

namespace bly {

class ComponentRegistry;

/// Lets scenes and templates name the components of this folder.
void RegisterCarComponents(ComponentRegistry& registry);

}  // namespace bly
