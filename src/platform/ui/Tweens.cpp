/*
 * Turns the eased progress given to `Apply` into a value on the tween's object or on a component
 * beside it. Most of the work is a blend of `From` and `To` by `Mix`, clamped where the target is
 * an alpha or a volume. Where a class has `Value` and `SetValue`, the two use the same target,
 * which lets `BeginTween` start from what is there now. Each `Describe` calls the base's first, so
 * the shared tween fields come before its own.
 */
#include "platform/ui/Tweens.h"

#include "platform/audio/AudioSource.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Schema.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/UIWidget.h"

namespace bly {
namespace {

/// Unclamped, so that overshooting curves overshoot.
template <class T>
T Mix(const T& from, const T& to, float t) {
    // From 10 to 20, a `t` of 1.1 gives 21.
    return from + (to - from) * t;
}

// Alpha is held to 0..1, while red, green and blue may overshoot.
Color Mix(const Color& from, const Color& to, float t) {
    return {Mix(from.R, to.R, t), Mix(from.G, to.G, t), Mix(from.B, to.B, t), Clamp01(Mix(from.A, to.A, t))};
}

}  // namespace

void TweenAlpha::Describe(Schema& s) {
    UITweener::Describe(s);
    s.Field("From", &TweenAlpha::From).Field("To", &TweenAlpha::To);
}

// A panel wins over a widget on the same object, here and in `SetValue`, so both speak of the same
// alpha. With neither, it reads as opaque.
float TweenAlpha::Value() const {
    if (const UIPanel* panel = Get<UIPanel>()) return panel->Alpha;
    if (const UIWidget* widget = Get<UIWidget>()) return widget->Alpha;
    return 1;
}

void TweenAlpha::SetValue(float alpha) {
    if (UIPanel* panel = Get<UIPanel>())
        panel->Alpha = alpha;
    else if (UIWidget* widget = Get<UIWidget>())
        widget->Alpha = alpha;
}

void TweenAlpha::Apply(float eased, bool) {
    SetValue(Clamp01(Mix(From, To, eased)));
}

void TweenColor::Describe(Schema& s) {
    UITweener::Describe(s);
    s.Field("From", &TweenColor::From).Field("To", &TweenColor::To);
}

Color TweenColor::Value() const {
    const UIWidget* widget = Get<UIWidget>();
    // The widget keeps its alpha apart from its tint, so the two are joined here and split again
    // in `SetValue`.
    return widget ? widget->Tint.WithAlpha(widget->Alpha) : Color::White;
}

void TweenColor::SetValue(const Color& color) {
    if (UIWidget* widget = Get<UIWidget>()) {
        // The tint is stored opaque, as the alpha goes into `Alpha` alone.
        widget->Tint = color.WithAlpha(1);
        widget->Alpha = color.A;
    }
}

void TweenColor::Apply(float eased, bool) {
    SetValue(Mix(From, To, eased));
}

void TweenScale::Describe(Schema& s) {
    UITweener::Describe(s);
    s.Field("From", &TweenScale::From).Field("To", &TweenScale::To);
}

Vec3 TweenScale::Value() const {
    return Object().LocalScale();
}

void TweenScale::SetValue(const Vec3& scale) {
    Object().SetLocalScale(scale);
}

void TweenScale::Apply(float eased, bool) {
    SetValue(Mix(From, To, eased));
}

void TweenPosition::Describe(Schema& s) {
    UITweener::Describe(s);
    s.Field("From", &TweenPosition::From).Field("To", &TweenPosition::To).Field("World", &TweenPosition::World);
}

Vec3 TweenPosition::Value() const {
    // `World` picks the space for reading and writing alike, so it must be set before `Value` is
    // taken as a start.
    return World ? Object().Position() : Object().LocalPosition();
}

void TweenPosition::SetValue(const Vec3& position) {
    if (World)
        Object().SetPosition(position);
    else
        Object().SetLocalPosition(position);
}

void TweenPosition::Apply(float eased, bool) {
    SetValue(Mix(From, To, eased));
}

void TweenRotation::Describe(Schema& s) {
    UITweener::Describe(s);
    s.Field("From", &TweenRotation::From).Field("To", &TweenRotation::To);
}

void TweenRotation::Apply(float eased, bool) {
    // The angles are blended as plain numbers: from 0 to 360, halfway is 180. Blending quaternions
    // would see no turn at all, as both ends are the same rotation.
    Object().SetLocalEulerAngles(Mix(From, To, eased));
}

void TweenTransform::Describe(Schema& s) {
    UITweener::Describe(s);
    s.Field("From", &TweenTransform::From).Field("To", &TweenTransform::To);
}

void TweenTransform::Apply(float eased, bool) {
    const SceneObject* to = To.Get();
    // Without a target the object stays as it is, and no start is recorded.
    if (!to) return;
    SceneObject& self = Object();
    Vec3 position = _startPosition, scale = _startScale;
    Quat rotation = _startRotation;
    if (const SceneObject* from = From.Get()) {
        // Read again at each call, as `To` is, so the tween follows both objects if they move.
        position = from->Position(), rotation = from->Rotation(), scale = from->LocalScale();
    } else if (!_haveStart) {
        // The start is recorded once and kept for later plays; taking it anew at each call would
        // blend from a pose already on its way.
        _haveStart = true;
        position = _startPosition = self.Position();
        rotation = _startRotation = self.Rotation();
        scale = _startScale = self.LocalScale();
    }
    // Position may overshoot with the curve, but the rotation stops at either end.
    self.SetPose(Mix(position, to->Position(), eased), Slerp(rotation, to->Rotation(), Clamp01(eased)));
    // Scale is blended from local values, unlike the position and rotation above, which are in
    // world space.
    self.SetLocalScale(Mix(scale, to->LocalScale(), eased));
}

void TweenVolume::Describe(Schema& s) {
    UITweener::Describe(s);
    s.Field("From", &TweenVolume::From).Field("To", &TweenVolume::To);
}

void TweenVolume::Apply(float eased, bool) {
    // Does nothing on an object without an audio source.
    if (AudioSource* source = Get<AudioSource>()) source->Volume = Clamp01(Mix(From, To, eased));
}

}  // namespace bly
