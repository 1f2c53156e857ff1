/*
 * Keeps a listener on the audio system's list while enabled; `Find` avoids making a system just to
 * leave it.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"

namespace bly {

void AudioListener::OnEnable() {
    Shared<AudioSystem>().Add(*this);
}

void AudioListener::OnDisable() {
    if (AudioSystem* system = SharedStore::Find<AudioSystem>()) system->Remove(*this);
}

}  // namespace bly
