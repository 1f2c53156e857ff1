/*
 * Turns drags on a knob into two axis values for aiming and tracks whether the water button is
 * held. Show resets the knob and connects the drag handlers, each drag moves the knob within its
 * radius, and OnUpdate slides it back once it is released. OnClose disconnects the handlers and
 * calls the owner back, while Hide takes the overlay off the screen. UpdateValues has to follow
 * every change of the knob, since it derives the axes and moves the widget.
 */
#include "session/freight/FireUI.h"

#include <cmath>

#include "platform/core/Clock.h"
#include "platform/core/Shared.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Schema.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIEventListener.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWidget.h"

namespace bly {

void FollowTarget::Describe(Schema& s) {
    s.Field("Target", &FollowTarget::Target);
}

void FireUI::Describe(Schema& s) {
    s.Field("JoyKnob", &FireUI::JoyKnob)
        .Field("WaterBtn", &FireUI::WaterBtn)
        .Field("HealthTarget", &FireUI::HealthTarget)
        .Field("HealthText", &FireUI::HealthText)
        .Field("ProgressLbl", &FireUI::ProgressLbl);
    s.Method("OnClose", &FireUI::OnClose).Method("Hide", &FireUI::Hide);
}

void FireUI::OnStart() {
    if (!JoyKnob) return;
    const SceneObject* parent = JoyKnob->Object().Parent();
    const UIWidget* frame = parent ? parent->Get<UIWidget>() : nullptr;
    // A frame 0.5 units wide is 180 pixels, which gives a radius of 90. Without a frame the radius
    // is 0 and OnDrag sets no limit.
    const int width = frame ? static_cast<int>(frame->Size.x * PixelsPerUnit) : 0;
    _radius = width / 2;
    _radiusSq = _radius * _radius;
    const Vec3 p = JoyKnob->Object().LocalPosition();
    _rest = Vec2{p.x, p.y} * PixelsPerUnit;
    _knob = _rest;
    if (WaterBtn)
        UIEventListener::On(WaterBtn->Object()).OnPress.Connect(*this, [this](bool down) { OnWaterPress(down); });
}

void FireUI::Listen(bool on) {
    // Asking for the present state does nothing, so repeated Show calls do not connect the
    // handlers twice.
    if (!JoyKnob || on == _listening) return;
    _listening = on;
    UIEventListener& listener = UIEventListener::On(JoyKnob->Object());
    if (!on) {
        listener.OnDragStart.Disconnect(*this);
        listener.OnDragEnd.Disconnect(*this);
        listener.OnDrag.Disconnect(*this);
        return;
    }
    listener.OnDragStart.Connect(*this, [this] { OnDragStart(); });
    listener.OnDragEnd.Connect(*this, [this] { OnDragEnd(); });
    listener.OnDrag.Connect(*this, [this](Vec2 delta) { OnDrag(delta); });
}

void FireUI::Show(RuTools::Callback callback) {
    _done = false;
    _closeCallback = std::move(callback);
    Object().SetActive(true);
    _knob = _rest;
    UpdateValues();
    Listen(true);
}

// Does not hide the overlay itself. Until Hide is called, each further call runs the callback
// again.
void FireUI::OnClose() {
    if (_done) return;
    Listen(false);
    if (_closeCallback) _closeCallback();
}

void FireUI::Hide() {
    _done = true;
    Object().SetActive(false);
}

void FireUI::OnDragStart() {
    _drag = true;
}

void FireUI::OnDragEnd() {
    _drag = false;
}

void FireUI::OnDrag(Vec2 delta) {
    _knob += delta * PixelsPerUnit;
    const Vec2 offset = _knob - _rest;
    // Pulls the knob back onto the circle along its own direction: with radius 90, an offset of
    // (120, 160) becomes (54, 72).
    if (glm::dot(offset, offset) > static_cast<float>(_radiusSq) && _radius > 0) {
        const Vec2 pulled = offset / std::sqrt(glm::dot(offset, offset)) * static_cast<float>(_radius);
        _knob = _rest + Vec2{std::nearbyint(pulled.x), std::nearbyint(pulled.y)};
    }
    UpdateValues();
}

void FireUI::OnWaterPress(bool down) {
    _waterPressed = down;
}

void FireUI::UpdateValues() {
    const Vec2 d = _knob - _rest;
    const float r2 = _radiusSq > 0 ? static_cast<float>(_radiusSq) : 1.f;
    // Squaring loses the sign, so it is copied back from the offset. Half the radius to the left
    // gives -0.25.
    _valueX = std::copysign(d.x * d.x / r2, d.x);
    _valueY = std::copysign(d.y * d.y / r2, d.y);
    if (JoyKnob) {
        const Vec3 p = JoyKnob->Object().LocalPosition();
        // The widget keeps its own z, so its depth does not change.
        JoyKnob->Object().SetLocalPosition(Vec3{_knob / PixelsPerUnit, p.z});
    }
}

void FireUI::OnUpdate() {
    if (_drag) return;
    const std::vector<Touch>& touches = Shared<Input>().Touches();
    if (!touches.empty()) _touch = touches.front().Position;
    const Vec2 d = _knob - _rest;
    const float length = glm::length(d);
    // A knob at rest stops here, before the division by its length below.
    if (length == 0) return;
    // Two radii a second brings the knob home from the rim in half a second, in unscaled time, so
    // slowed or paused game time does not hold it up.
    const float step = 2.f * static_cast<float>(_radius) * Time().UnscaledDelta;
    // When the rest point is within one step, the knob lands on it exactly instead of
    // overshooting.
    _knob = length <= step ? _rest : _knob - d / length * step;
    UpdateValues();
}

bool FireUI::IsTouch() const {
    return !_drag && !Shared<Input>().Touches().empty();
}

void FireUI::SetProgress(float current, float max) {
    // A maximum of 0 would divide by zero, so the old text stays.
    if (!ProgressLbl || max == 0) return;
    ProgressLbl->Text = std::to_string(static_cast<int>(std::nearbyint(current / max * 100))) + "%";
}

}  // namespace bly
