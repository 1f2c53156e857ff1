#pragma once

#include <chrono>
#include <cstdint>

namespace bly {

/// The time outside the game: `Shared<Clock>()`.
class Clock {
public:
    using Instant = std::chrono::sys_time<std::chrono::duration<double>>;

    virtual ~Clock() = default;
    /// Seconds since the game started; never goes back.
    virtual double RealSeconds() const = 0;
    virtual Instant Utc() const = 0;
    /// What the wall clock in the player's room reads.
    virtual Instant Local() const = 0;
    /// Called by the frame loop before it reads the time.
    virtual void BeginFrame() {}
};

class SystemClock final : public Clock {
public:
    double RealSeconds() const override;
    Instant Utc() const override;
    Instant Local() const override;

private:
    std::chrono::steady_clock::time_point _start = std::chrono::steady_clock::now();
};

/// Moves on by one fixed interval each frame. Its time zone is UTC.
class VirtualClock final : public Clock {
public:
    double FrameSeconds = 1. / 30;
    Instant Start{std::chrono::sys_days{std::chrono::year{2026} / 1 / 5} + std::chrono::hours{9}};

    double RealSeconds() const override { return _elapsed; }
    Instant Utc() const override { return Start + Instant::duration{_elapsed}; }
    Instant Local() const override { return Utc(); }
    void BeginFrame() override { _elapsed += FrameSeconds; }

private:
    double _elapsed = 0;
};

/// The game's time, in seconds. The frame loop advances it; the game sets only `Scale`.
struct GameTime {
    static constexpr float Step = .02f;     ///< One physics step.
    static constexpr float MaxFrame = .1f;  ///< A longer frame counts as this long.

    float Scale = 1;          ///< 0 stops physics, timers and waits in seconds.
    float Delta = 0;          ///< Length of this frame, scaled; inside a physics step, `Step`.
    float UnscaledDelta = 0;  ///< Length of this frame whatever the scale.
    double Now = 0;           ///< Scaled time since the game started.
    double Real = 0;          ///< `Clock::RealSeconds` at the start of this frame.
    double SceneStart = 0;    ///< `Now` when the scene was loaded.
    float StepFraction = 0;   ///< How far this frame lies past the last physics step, 0..1.
    int64_t FrameCount = 0;

    float SinceSceneStart() const { return static_cast<float>(Now - SceneStart); }
};

GameTime& Time();

}  // namespace bly
