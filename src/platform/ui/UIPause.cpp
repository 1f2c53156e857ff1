/*
 * Freezes the game by setting the shared time scale to 0, and restores it later.
 */
#include "platform/ui/UIPause.h"

#include "platform/core/Clock.h"
#include "platform/scene/Schema.h"

namespace bly {

void UIPause::Describe(Schema& schema) {
    schema.Method("Pause", &UIPause::Pause).Method("Resume", &UIPause::Resume);
}

void UIPause::Pause() {
    // A second Pause would otherwise store 0 as the scale to resume.
    if (_pausing || !IsRunning()) return;
    _resumeScale = Time().Scale;
    Time().Scale = 0;
    _pausing = true;
}

void UIPause::Resume() {
    if (!_pausing) return;
    _pausing = false;
    Time().Scale = _resumeScale;
}

void UIPause::OnDisable() {
    Resume();
}

}  // namespace bly
