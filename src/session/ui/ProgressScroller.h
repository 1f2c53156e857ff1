#pragma once

#include <functional>

#include "platform/scene/Component.h"

namespace bly {

class TweenScale;
class UILabel;
class UIProgressBar;

/// A number that counts up on its label in steps, with a pulse of the label's scale at each, and an optional bar.
/// Counting takes `Duration`, in steps of `StepDuration`.
class ProgressScroller : public Component {
public:
    Ref<UILabel> ActiveValue;  ///< The label on this object when unset.
    Ref<UIProgressBar> Progress;
    int ProgressBegin = 0, ProgressEnd = 0;
    int ValueBegin = 0, ValueEnd = 0;
    bool ShowSign = false;
    float Duration = 5;         ///< s
    float StepDuration = .25f;  ///< s

    static void Describe(Schema& s);
    /// Counts from `ValueBegin` to `ValueEnd`; `completed` runs once at the end, or never when there is nothing to
    /// count.
    void PlayProgress(std::function<void()> completed);
    void Reset();
    virtual void UpdateProgress();
    int CurrentValue() const { return _current; }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void Init();
    void OnStepCompleted();
    void Write();

    Ref<TweenScale> _tws;
    std::function<void()> _onCompleted;
    int _current = 0;
    int _step = 1;
    Timer _timer;
    bool _init = false;
};

/// The frame-rate meter with the version label. It reports 0 until about 6 s into the scene (the reading at 5 s
/// only takes the baseline), then a new value about once a second.
class PerformanceStats : public Component {
public:
    static constexpr float FirstSecond = 4;  ///< s into the scene before the first reading is due.

    bool ShowStats = false;
    Ref<UILabel> StatsLabel;

    static void Describe(Schema& s);
    float FPS() const { return _fps; }
    float Lowfps() const { return _lowfps; }
    float Highfps() const { return _highfps; }
    float Averagefps() const;
    float Duration() const;

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    float _fps = 0, _lowfps = 10000, _highfps = 0;
    double _startTime = 0;
    int64_t _startFrames = 0, _lastFrameCount = 0;
    double _lastSecond = 0;
};

}  // namespace bly
