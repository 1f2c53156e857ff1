/*
 * Moves a factor between 0 and 1 and hands its eased value to `Apply` on each update. The delay is
 * used up first, then the direction and duration move the factor, and the style decides what
 * happens at the ends. `Play` and `ResetToBeginning` only set this state; `OnUpdate` advances it,
 * and a tween that runs once ends in `Finish`.
 */
#include "platform/ui/UITweener.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Clock.h"
#include "platform/core/Shared.h"
#include "platform/scene/Schema.h"

namespace bly {
namespace {

/// The tween whose finish handlers run now; one a game.
struct FinishingTween {
    UITweener* Tween = nullptr;
};

// At 0.5 the second arc applies: 0.5 less 1.5 / 2.75 is about -0.045, which gives 0.7656. The last
// arc ends at exactly 1.
float BounceOut(float t) {
    // Four arcs of falling height, each a parabola.
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) return t -= 1.5f / d, n * t * t + .75f;
    if (t < 2.5f / d) return t -= 2.25f / d, n * t * t + .9375f;
    return t -= 2.625f / d, n * t * t + .984375f;
}

}  // namespace

void UITweener::Describe(Schema& s) {
    s.Field("Duration", &UITweener::Duration)
        .Field("Delay", &UITweener::Delay)
        .Field("Style", &UITweener::Style)
        .Field("Curve", &UITweener::Curve)
        .Field("CurvePoints", &UITweener::CurvePoints)
        .Field("IgnoreTimeScale", &UITweener::IgnoreTimeScale)
        .Field("OnFinished", &UITweener::OnFinished)
        .Method("PlayForward", &UITweener::PlayForward)
        .Method("PlayReverse", &UITweener::PlayReverse)
        .Method("Toggle", &UITweener::Toggle)
        .Method("ResetToBeginning", &UITweener::ResetToBeginning);
}

UITweener* UITweener::Current() {
    return Shared<FinishingTween>().Tween;
}

void UITweener::OnEnable() {
    // Only the first enabling loads the delay, and not if `Play` or a reset already did. Switching
    // the tween off and on again goes on with what was left.
    if (!_started) {
        _started = true;
        _delayLeft = Delay;
    }
}

void UITweener::Play(bool forward) {
    // The factor stays as it is, so a tween reversed half way runs back from there.
    _direction = forward ? 1.f : -1.f;
    _delayLeft = Delay;
    _started = true;
    SetEnabled(true);
}

void UITweener::ResetToBeginning() {
    // The beginning depends on the direction: a tween playing in reverse starts from 1.
    _factor = _direction < 0 ? 1.f : 0.f;
    _delayLeft = Delay;
    _started = true;
    Sample(_factor, false);
}

void UITweener::Sample(float factor, bool finished) {
    Apply(Eased(Clamp01(factor)), finished);
}

float UITweener::Eased(float t) const {
    // Two or more points replace `Curve`. They must be sorted by x, as the first one at or past
    // `t` ends the segment. With (0, 0), (0.5, 1), (1, 0), a `t` of 0.75 gives 0.5.
    if (CurvePoints.size() >= 2) {
        const auto after =
            std::find_if(CurvePoints.begin(), CurvePoints.end(), [&](const Vec2& p) { return p.x >= t; });
        if (after == CurvePoints.begin()) return after->y;
        if (after == CurvePoints.end()) return CurvePoints.back().y;
        const Vec2 a = *(after - 1), b = *after;
        return b.x > a.x ? a.y + (b.y - a.y) * (t - a.x) / (b.x - a.x) : b.y;
    }
    switch (Curve) {
        case Ease::Linear:
            return t;
        case Ease::EaseIn:
            return 1 - std::cos(t * Pi * .5f);
        case Ease::EaseOut:
            return std::sin(t * Pi * .5f);
        case Ease::EaseInOut:
            return t * t * (3 - 2 * t);
        case Ease::BounceIn:
            return 1 - BounceOut(1 - t);
        case Ease::BounceOut:
            return BounceOut(t);
        case Ease::BackOut: {
            constexpr float overshoot = 1.70158f;
            const float u = t - 1;
            // Goes past the end and comes back: at 0.5 the result is about 1.09, so `Apply` has to
            // cope with values above 1.
            return 1 + u * u * ((overshoot + 1) * u + overshoot);
        }
    }
    return t;
}

void UITweener::OnUpdate() {
    float dt = IgnoreTimeScale ? Time().UnscaledDelta : Time().Delta;
    if (_delayLeft > 0) {
        _delayLeft -= dt;
        if (_delayLeft > 0) return;
        // With 0.01 s of delay left and a frame of 0.016 s, the tween moves by 0.006 s.
        dt = -_delayLeft;  // What is left of this frame after the delay.
        _delayLeft = 0;
    }
    const float speed = Duration > 0 ? 1 / Duration : 1e6f;
    _factor += dt * speed * _direction;
    if (Style == TweenStyle::Loop) {
        // Keeps the surplus, so the loop does not lose time: 1.25 goes on at 0.25, and in reverse
        // -0.25 goes on at 0.75.
        if (_factor > 1) _factor -= std::floor(_factor);
        if (_factor < 0) _factor -= std::floor(_factor);
    } else if (Style == TweenStyle::PingPong) {
        // Mirrors the surplus at the end: 1.2 becomes 0.8, now running backwards.
        if (_factor > 1) _factor = 1 - (_factor - 1), _direction = -1;
        if (_factor < 0) _factor = -_factor, _direction = 1;
        _factor = Clamp01(_factor);
    }
    const bool done = Style == TweenStyle::Once && (_factor >= 1 || _factor <= 0);
    _factor = Clamp01(_factor);
    Sample(_factor, done);
    if (done) Finish();
}

void UITweener::Finish() {
    // Comes before the handlers, so one that plays the tween again leaves it enabled.
    SetEnabled(false);
    FinishingTween& current = Shared<FinishingTween>();
    // A handler may finish another tween, so the outer one is put back afterwards.
    UITweener* outer = current.Tween;
    current.Tween = this;
    const Lifetime self = Life();
    OnFinished.Fire();
    // Only those registered when the finish came run, and none that was removed meanwhile.
    std::vector<HandlerId> due;
    for (const Handler& handler : _handlers) due.push_back(handler.Id);
    for (const HandlerId id : due) {
        if (!self.IsAlive()) break;
        const auto found =
            std::find_if(_handlers.begin(), _handlers.end(), [&](const Handler& h) { return h.Id == id; });
        if (found == _handlers.end()) continue;
        // Copied out of the list, because the erase below, or the handler itself, may remove the
        // entry while it is still needed.
        const std::function<void()> action = found->Action;
        const Lifetime owner = found->Owner;
        if (found->OneShot) _handlers.erase(found);
        if (owner.IsAlive()) action();
    }
    // The handlers may have cleared the shared store, and `current` with it.
    if (SharedStore::Find<FinishingTween>()) current.Tween = outer;
}

UITweener::HandlerId UITweener::AddOnFinished(const Tracked& owner, std::function<void()> handler, bool oneShot) {
    std::erase_if(_handlers, [](const Handler& h) { return !h.Owner.IsAlive(); });
    _handlers.push_back({_nextId, owner.Life(), std::move(handler), oneShot});
    return _nextId++;
}

UITweener::HandlerId UITweener::SetOnFinished(const Tracked& owner, std::function<void()> handler) {
    // Replaces only the handlers added in code; `OnFinished` keeps its own.
    _handlers.clear();
    return AddOnFinished(owner, std::move(handler));
}

void UITweener::RemoveOnFinished(HandlerId id) {
    std::erase_if(_handlers, [&](const Handler& h) { return h.Id == id; });
}

void UITweener::ClearOnFinished() {
    _handlers.clear();
    OnFinished.Clear();
}

bool UITweener::HasOnFinished() const {
    if (!OnFinished.IsEmpty() && !OnFinished.Bindings.empty()) return true;
    return std::any_of(_handlers.begin(), _handlers.end(), [](const Handler& h) { return h.Owner.IsAlive(); });
}

}  // namespace bly
