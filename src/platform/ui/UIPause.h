#pragma once

#include "platform/scene/Component.h"

namespace bly {

/// A modal dialog's pause, as scene data can write it: `Pause` stops the game's time (physics, timers, animation,
/// particles) while the UI's tweens and touches go on, and `Resume` gives back the time scale it found. Disabling or
/// destroying it resumes too, so a dialog that goes away never leaves the game frozen.
///     {"type": "UIPause"}  with  "OnFinished": ["#Dialog:UIPause.Pause"]  on a tween that brings the dialog in
class UIPause final : public Component {
public:
    static void Describe(Schema& schema);

    void Pause();
    void Resume();
    bool IsPausing() const { return _pausing; }

private:
    void OnDisable() override;

    float _resumeScale = 1;
    bool _pausing = false;
};

}  // namespace bly
