/*
 * Adds the two audio components to the registry, which makes their types known to scene data.
 */
#include "platform/audio/AudioComponents.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/ComponentRegistry.h"

namespace bly {

void RegisterAudioComponents(ComponentRegistry& registry) {
    registry.Add<AudioSource, AudioListener>();
}

}  // namespace bly
