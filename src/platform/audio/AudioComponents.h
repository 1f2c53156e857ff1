#pragma once

namespace bly {

class ComponentRegistry;

/// `AudioSource` and `AudioListener`, for scene data.
void RegisterAudioComponents(ComponentRegistry& registry);

}  // namespace bly
