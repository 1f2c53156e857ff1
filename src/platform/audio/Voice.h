#pragma once

#include <memory>

#include "platform/core/Math.h"

namespace bly {

class AudioClip;
class AudioDevice;

/// One sound playing through one mixer source. With no mixer it keeps time alone, so that a game without a sound
/// card sees sounds start, run for their length and end.
class Voice {
public:
    enum class State { Stopped, Playing, Paused };

    explicit Voice(std::shared_ptr<AudioDevice> device);
    ~Voice();
    Voice(const Voice&) = delete;

    /// Starts `clip` from its beginning.
    void Play(std::shared_ptr<AudioClip> clip);
    void Stop();
    /// The game's own pause: only `Resume` goes on.
    void Pause();
    void Resume();
    /// The pause of all sound, over and above the game's own.
    void Hold(bool held);

    State GetState() const { return _state; }
    const std::shared_ptr<AudioClip>& Clip() const { return _clip; }
    /// Seconds into the clip.
    float Time() const;
    void SetTime(float seconds);

    void SetLoop(bool loop);
    void SetPitch(float pitch);
    /// `gain` is linear, 0..; `direction` is where the sound comes from in the listener's space (x right, y up,
    /// z forward), or zero for straight ahead.
    void SetMix(float gain, const Vec3& direction);

    /// Notices a clip that ended, and moves the silent clock on by `seconds` of real time.
    void Update(float seconds);

private:
    void Apply();  ///< Brings the mixer's play state in line with `_state` and `_held`.

    std::shared_ptr<AudioDevice> _device;
    std::shared_ptr<AudioClip> _clip;
    unsigned _source = 0;
    State _state = State::Stopped;
    bool _held = false;
    bool _loop = false;
    float _pitch = 1;
    float _silentTime = 0;  ///< Seconds into the clip, while there is no mixer.
};

}  // namespace bly
