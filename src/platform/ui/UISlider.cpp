/*
 * Keeps a value between 0 and 1 and shows it through a foreground widget and a thumb. Touches on a
 * slider go through ValueAt, which turns a point into a value, then SetValue, which clamps, snaps,
 * shows and reports it. ShowValue also runs on creation, without firing OnChange. Positions are
 * measured along the widget that Track picks.
 */
#include "platform/ui/UISlider.h"

#include <cmath>

#include "platform/scene/SceneObject.h"
#include "platform/scene/Schema.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UISprite.h"

namespace bly {
namespace {

bool Horizontal(FillFrom from) {
    return from == FillFrom::Left || from == FillFrom::Right;
}

// For these directions the value grows against the axis: .25 from the right sits at .75 of the
// width.
bool Reversed(FillFrom from) {
    return from == FillFrom::Right || from == FillFrom::Top;
}

}  // namespace

void UIProgressBar::Describe(Schema& s) {
    UIControl::Describe(s);
    s.Field("Value", &UIProgressBar::_value)
        .Field("Foreground", &UIProgressBar::Foreground)
        .Field("Background", &UIProgressBar::Background)
        .Field("Thumb", &UIProgressBar::Thumb)
        .Field("From", &UIProgressBar::From)
        .Field("Steps", &UIProgressBar::Steps)
        .Field("OnChange", &UIProgressBar::OnChange);
}

void UIProgressBar::OnCreate() {
    // A value set earlier has already resized the foreground, so a size taken then must not be
    // overwritten.
    if (UIWidget* foreground = Foreground.Get(); foreground && !_fullSize) _fullSize = foreground->Size;
    _value = Clamp01(_value);
    ShowValue();
}

UIWidget* UIProgressBar::Track() const {
    if (UIWidget* background = Background.Get()) return background;
    if (UIWidget* own = Get<UIWidget>()) return own;
    return Foreground.Get();
}

void UIProgressBar::SetValue(float value) {
    value = Clamp01(value);
    // Steps counts the stops, both ends included. With 5 there are 4 gaps, so .3 becomes 1.2,
    // rounds to 1 and gives .25.
    if (Steps > 1) value = std::round(value * static_cast<float>(Steps - 1)) / static_cast<float>(Steps - 1);
    // Comparing after snapping means a drag within one step fires nothing.
    if (value == _value) return;
    _value = value;
    ShowValue();
    if (_firing) return;
    _firing = true;
    // The copy keeps the rest of the current event and names this control as its source for the
    // handlers.
    UIEvent event = UIEvent::Current();
    event.Control = this;
    {
        const UIEventScope scope(event);
        OnChange.Fire();
    }
    _firing = false;
}

float UIProgressBar::ValueAt(Vec2 uiPoint) const {
    const UIWidget* track = Track();
    if (!track) return _value;
    const Rect rect = track->UiRect();
    const float t =
        Horizontal(From) ? InverseLerp(rect.X, rect.Right(), uiPoint.x) : InverseLerp(rect.Y, rect.Top(), uiPoint.y);
    return Reversed(From) ? 1 - t : t;
}

void UIProgressBar::ShowValue() {
    if (UIWidget* foreground = Foreground.Get()) {
        if (!_fullSize) _fullSize = foreground->Size;
        if (auto* sprite = dynamic_cast<UISprite*>(foreground); sprite && sprite->Type == SpriteType::Filled) {
            sprite->FillAmount = _value;
            sprite->Fill = Horizontal(From) ? FillDirection::Horizontal : FillDirection::Vertical;
        } else if (Horizontal(From)) {
            // Scaling starts from the full size, not the current one, or repeated calls would
            // shrink the bar further each time.
            foreground->Size.x = _fullSize->x * _value;
        } else {
            foreground->Size.y = _fullSize->y * _value;
        }
        // A bar worn down to nothing would still show its rounded ends.
        foreground->Alpha = _value > 0 ? 1.f : 0.f;
    }
    SceneObject* thumb = Thumb.Get();
    const UIWidget* track = Track();
    if (!thumb || !track || !track->Object().Parent()) return;
    // Along the track's own rectangle, in the track's space, then into the thumb's parent's.
    const Rect local = track->LocalRect();
    const float t = Reversed(From) ? 1 - _value : _value;
    const Vec3 point = Horizontal(From) ? Vec3{local.X + local.Width * t, local.Y + local.Height * .5f, 0}
                                        : Vec3{local.X + local.Width * .5f, local.Y + local.Height * t, 0};
    const Vec3 world = track->Object().TransformPoint(point);
    const SceneObject* parent = thumb->Parent();
    const Vec3 at = parent ? parent->InverseTransformPoint(world) : world;
    // Only x and y follow the value; the thumb keeps its own depth.
    thumb->SetLocalPosition({at.x, at.y, thumb->LocalPosition().z});
}

void UISlider::Describe(Schema& s) {
    UIProgressBar::Describe(s);
}

UISlider* UISlider::Current() {
    return UIEvent::Sender<UISlider>();
}

void UISlider::Pressed(bool down) {
    // A press from KeyFinger leaves the value alone, since only other fingers set it from their
    // point.
    if (down && UIEvent::Current().Finger != UIEvent::KeyFinger) SetValue(ValueAt(UIEvent::Current().Point));
}

void UISlider::Dragged(Vec2) {
    SetValue(ValueAt(UIEvent::Current().Point));
}

}  // namespace bly
