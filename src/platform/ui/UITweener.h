#pragma once

#include <functional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/EnumNames.h"
#include "platform/scene/Signal.h"

namespace bly {

enum class TweenStyle { Once, Loop, PingPong };
enum class Ease { Linear, EaseIn, EaseOut, EaseInOut, BounceIn, BounceOut, BackOut };

inline EnumNames<TweenStyle> NamesOf(TweenStyle) {
    return {{"Once", TweenStyle::Once}, {"Loop", TweenStyle::Loop}, {"PingPong", TweenStyle::PingPong}};
}
inline EnumNames<Ease> NamesOf(Ease) {
    return {{"Linear", Ease::Linear},       {"EaseIn", Ease::EaseIn},     {"EaseOut", Ease::EaseOut},
            {"EaseInOut", Ease::EaseInOut}, {"BounceIn", Ease::BounceIn}, {"BounceOut", Ease::BounceOut},
            {"BackOut", Ease::BackOut}};
}

/// Moves one value from `From` to `To` over `Duration`, after `Delay`, along an easing curve. It runs while enabled:
/// playing enables it, and a `Once` tween disables itself at either end and then runs its finish handlers. UI tweens
/// run on unscaled time, so they go on at time scale 0.
///
/// Finish handlers may add, remove or replace handlers, the running one too: a change counts from the next finish,
/// and a handler removed during a finish is not called later in it.
class UITweener : public Component {
public:
    using HandlerId = uint64_t;

    float Duration = 1;  ///< Seconds from one end to the other.
    float Delay = 0;     ///< Seconds before each play starts moving.
    TweenStyle Style = TweenStyle::Once;
    Ease Curve = Ease::Linear;
    /// Replaces `Curve` when given: [t, value] points, t rising from 0 to 1.
    std::vector<Vec2> CurvePoints;
    bool IgnoreTimeScale = true;
    Signal<> OnFinished;  ///< Bindings from scene data; they run before the handlers.

    static void Describe(Schema& schema);
    void OnEnable() override;
    void OnUpdate() override;

    /// The tween whose finish handlers run now, or none.
    static UITweener* Current();

    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    /// From where it stands now, towards `To` (forward) or `From`.
    void Play(bool forward);
    /// Plays the other way.
    void Toggle() { Play(_direction < 0); }
    /// Back to the end it starts from in its present direction, applied now, with the delay to run again.
    void ResetToBeginning();
    /// Applies the value at `factor` (0..1, before easing) without moving the play position.
    void Sample(float factor, bool finished = false);
    /// The play position, 0 at `From` and 1 at `To`.
    float Factor() const { return _factor; }
    bool IsForward() const { return _direction > 0; }

    HandlerId AddOnFinished(const Tracked& owner, std::function<void()> handler, bool oneShot = false);
    /// Makes this the only finish handler; the bindings stay.
    HandlerId SetOnFinished(const Tracked& owner, std::function<void()> handler);
    void RemoveOnFinished(HandlerId id);
    /// Drops every handler and binding.
    void ClearOnFinished();
    bool HasOnFinished() const;

protected:
    /// Applies the eased value, 0..1 (beyond for curves that overshoot).
    virtual void Apply(float eased, bool finished) = 0;

private:
    struct Handler {
        HandlerId Id;
        Lifetime Owner;
        std::function<void()> Action;
        bool OneShot;
    };

    float Eased(float t) const;
    void Finish();

    std::vector<Handler> _handlers;
    HandlerId _nextId = 1;
    float _factor = 0;
    float _direction = 1;
    float _delayLeft = 0;
    bool _started = false;
};

}  // namespace bly
