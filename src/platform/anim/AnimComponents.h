#pragma once

namespace bly {

class ComponentRegistry;

/// Lets scenes and templates name the animation, camera-path and navigation components.
void RegisterAnimComponents(ComponentRegistry& registry);

}  // namespace bly
