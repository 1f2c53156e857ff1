/*
 * Counts a number up in a label, with an optional progress bar, and separately measures the frame
 * rate. PlayProgress turns the span and the durations into a step size and a number of timer
 * ticks, and each tick goes through OnStepCompleted, which updates label and bar and reports the
 * end. The meter compares frame counts about once a second and keeps the current, lowest and
 * highest rate.
 */
#include <nlohmann/json.hpp>

#include "session/ui/ProgressScroller.h"

#include <cmath>

#include "data/Globals.h"
#include "platform/core/Clock.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Schema.h"
#include "platform/ui/Tweens.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISlider.h"

namespace bly {

void ProgressScroller::Describe(Schema& s) {
    s.Field("ActiveValue", &ProgressScroller::ActiveValue)
        .Field("Progress", &ProgressScroller::Progress)
        .Field("ProgressBegin", &ProgressScroller::ProgressBegin)
        .Field("ProgressEnd", &ProgressScroller::ProgressEnd)
        .Field("ValueBegin", &ProgressScroller::ValueBegin)
        .Field("ValueEnd", &ProgressScroller::ValueEnd)
        .Field("ShowSign", &ProgressScroller::ShowSign)
        .Field("Duration", &ProgressScroller::Duration)
        .Field("StepDuration", &ProgressScroller::StepDuration);
}

void ProgressScroller::OnCreate() {
    Init();
}

void ProgressScroller::OnDestroy() {
    _timer.Cancel();
}

// PlayProgress and Reset call this as well, so they also work before OnCreate. The flag keeps a
// later call from clearing the label again.
void ProgressScroller::Init() {
    if (_init) return;
    _init = true;
    if (!ActiveValue) ActiveValue = Get<UILabel>();
    if (ActiveValue) {
        ActiveValue->Text.clear();
        _tws = ActiveValue->Object().Get<TweenScale>();
    }
}

void ProgressScroller::Write() {
    if (ActiveValue) ActiveValue->Text = (ShowSign ? "+" : "") + std::to_string(_current);
}

void ProgressScroller::PlayProgress(std::function<void()> completed) {
    Init();
    _timer.Cancel();
    _onCompleted = std::move(completed);
    // Rounded rather than cut off, so that a quotient just below 10 still gives 10 steps; the
    // lower bound of 1 keeps the division below valid.
    const int steps = std::max(1, static_cast<int>(std::nearbyint(Duration / StepDuration)));
    if (_tws) _tws->Duration = StepDuration;
    const int span = ValueEnd - ValueBegin;
    // Rounding up keeps the count within the planned steps. A span of 25 over 10 steps gives a
    // step of 3 and 9 ticks: 3, 6 and so on to 24, then 25. A span of 4 gives a step of 1 and 4
    // ticks.
    _step = std::max(1, static_cast<int>(std::ceil(static_cast<double>(span) / steps)));
    _current = ValueBegin;
    const int count = span > 0 ? static_cast<int>(std::ceil(static_cast<double>(span) / _step)) : 0;
    if (count == 0) {
        // Nothing to count (or counting down, which no caller asks for): the end value at once.
        _current = ValueEnd;
        Write();
        UpdateProgress();
        _onCompleted = {};
        return;
    }
    // The label is not written before the first tick, so the begin value itself is not shown.
    _timer = Every(
        StepDuration, StepDuration, [this] { OnStepCompleted(); }, count);
}

void ProgressScroller::OnStepCompleted() {
    // The last step may overshoot: 24 + 3 is cut to an end value of 25, which the completion check
    // below relies on.
    _current = std::min(_current + _step, ValueEnd);
    Write();
    UpdateProgress();
    if (_tws) {
        _tws->PlayForward();
        _tws->ResetToBeginning();
    }
    // The count ends at the end value; a begin value above 0 is reached by the last step as well.
    if (_current == ValueEnd && _onCompleted) std::exchange(_onCompleted, {})();
}

// The bar adds the counted value to ProgressBegin: 20 plus a count of 30, with a ProgressEnd of
// 200, fills a quarter. A ProgressEnd of 0 leaves the bar untouched, as it is the divisor.
void ProgressScroller::UpdateProgress() {
    if (Progress && ProgressEnd != 0)
        Progress->SetValue(std::clamp(static_cast<float>(ProgressBegin + _current) / ProgressEnd, 0.f, 1.f));
}

void ProgressScroller::Reset() {
    Init();
    _timer.Cancel();
    ValueBegin = ValueEnd = _current = 0;
    if (ActiveValue) ActiveValue->Text.clear();
    if (_tws) _tws->ResetToBeginning();
    // ProgressBegin and ProgressEnd are kept, so the bar returns to its share before the count.
    if (Progress && ProgressEnd != 0)
        Progress->SetValue(std::clamp(static_cast<float>(ProgressBegin) / ProgressEnd, 0.f, 1.f));
}

// The frame-rate meter

void PerformanceStats::Describe(Schema& s) {
    s.Field("ShowStats", &PerformanceStats::ShowStats).Field("StatsLabel", &PerformanceStats::StatsLabel);
}

void PerformanceStats::OnStart() {
    // Moves the first measurement back: OnUpdate passes its check only FirstSecond plus one second
    // after this point.
    _lastSecond = Time().SinceSceneStart() + FirstSecond;
    _startTime = Time().Real;
    _startFrames = Time().FrameCount;
}

void PerformanceStats::OnEnable() {
    if (StatsLabel) StatsLabel->Object().SetActive(true);
}

void PerformanceStats::OnDisable() {
    if (StatsLabel) StatsLabel->Object().SetActive(false);
}

void PerformanceStats::OnUpdate() {
    const double now = Time().SinceSceneStart();
    if (now - _lastSecond < 1) return;
    const int64_t frames = Time().FrameCount;
    const double fps = static_cast<double>(frames - _lastFrameCount) / (now - _lastSecond);
    // A stored count of 0 means there is no baseline yet. That first pass only records frame and
    // time, so the frames before it stay out of the lowest and highest rates.
    const bool first = _lastFrameCount == 0;
    _lastFrameCount = frames;
    _lastSecond = now;
    if (first) {
        _fps = 0;
        return;
    }
    // Keeps one decimal: 59.94 becomes 599.4, then 599, then 59.9.
    _fps = static_cast<float>(std::nearbyint(fps * 10) / 10);
    _highfps = std::max(_highfps, _fps);
    _lowfps = std::min(_lowfps, _fps);
    // The rates above are kept up even without a label.
    if (!StatsLabel) return;
    std::string text = "BLY " + Globals::Instance().VERSION();
    if (ShowStats) text += fmt::format("\nFPS {:.1f} | {:.1f} | {:.1f}", _fps, _lowfps, _highfps);
    StatsLabel->Text = text;
}

// The mean since OnStart in real time, not a mean of the samples: 1800 frames in 30 seconds give
// 60. It is 0 while no time has passed.
float PerformanceStats::Averagefps() const {
    const double seconds = Time().Real - _startTime;
    return seconds > 0 ? static_cast<float>((Time().FrameCount - _startFrames) / seconds) : 0;
}

float PerformanceStats::Duration() const {
    return static_cast<float>(Time().Real - _startTime);
}

}  // namespace bly
