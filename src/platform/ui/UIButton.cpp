/*
 * Turns the press, hover and click calls of a control into a visible state on a target widget and
 * a click signal. Pressed and Hovered only store a flag, then Refresh derives the state from the
 * flags and Interactable, and Show writes it to the target's tint and sprite. OnCreate must settle
 * the target and the normal colour first, because Show works out the other states from that colour
 * and changes nothing without it.
 */
#include "platform/ui/UIButton.h"

#include "platform/core/Shared.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Schema.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISkin.h"
#include "platform/ui/UISprite.h"

namespace bly {
namespace {

/// How a keyboard's key is written on its cap.
std::string KeyCap(const std::string& key) {
    static const std::pair<const char*, const char*> caps[] = {{"Return", "Enter"}, {"Escape", "Esc"}, {"Left", "←"},
                                                               {"Right", "→"},      {"Up", "↑"},       {"Down", "↓"}};
    // A key outside the table is written as it is: "Return" becomes "Enter", "W" stays "W".
    for (const auto& [name, cap] : caps)
        if (key == name) return cap;
    return key;
}

// Clamping matters when brightening: a channel of .95 times 1.1 would be 1.045 and becomes 1.
// Alpha is left alone.
Color Scaled(const Color& color, float k) {
    return {Clamp01(color.R * k), Clamp01(color.G * k), Clamp01(color.B * k), color.A};
}

/// Grey of the same lightness, paler: a control that cannot be used.
Color Greyed(const Color& color) {
    const float grey = .3f * color.R + .59f * color.G + .11f * color.B;
    // Halfway from the grey to .75, so white ends at .875 and black at .375: the contrast halves.
    const float pale = Lerp(grey, .75f, .5f);
    return {pale, pale, pale, color.A * .8f};
}

}  // namespace

void UIButton::Describe(Schema& s) {
    UIControl::Describe(s);
    s.Field("Target", &UIButton::Target)
        .Field("KeyHint", &UIButton::KeyHint)
        .Field("NormalColor", &UIButton::NormalColor)
        .Field("HoverColor", &UIButton::HoverColor)
        .Field("PressedColor", &UIButton::PressedColor)
        .Field("DisabledColor", &UIButton::DisabledColor)
        .Field("NormalSprite", &UIButton::NormalSprite)
        .Field("HoverSprite", &UIButton::HoverSprite)
        .Field("PressedSprite", &UIButton::PressedSprite)
        .Field("DisabledSprite", &UIButton::DisabledSprite)
        .Field("Interactable", &UIButton::Interactable)
        .Field("OnClick", &UIButton::OnClick);
}

void UIButton::OnCreate() {
    if (UILabel* hint = KeyHint.Get(); hint && hint->Text.empty()) {
        // Keys "Return W" give the hint "Enter/W". A hint that already has text is not touched.
        for (const std::string& key : Keys()) hint->Text += (hint->Text.empty() ? "" : "/") + KeyCap(key);
    }
    if (!Target) Target = Get<UIWidget>();
    // A colour set beforehand, by scene data or SetDefaultColor, wins over the target's own.
    if (!NormalColor) {
        // The target may be a child whose palette colour is not in yet.
        NormalColor = Target ? Target->Tint : Color::White;
        // The palette gives the colour, but the alpha still comes from the target's tint.
        if (Target && !Target->Palette.empty())
            if (const std::optional<Color> color = Shared<UISkin>().PaletteColor(Target->Palette))
                NormalColor = color->WithAlpha(Target->Tint.A);
    }
    // Remembers the sprite the target starts with, so that Show can put it back after a hover or
    // pressed sprite.
    if (auto* sprite = dynamic_cast<UISprite*>(Target.Get()); sprite && NormalSprite.empty())
        NormalSprite = sprite->Sprite;
    Refresh();
}

void UIButton::OnEnable() {
    UIControl::OnEnable();
    Refresh();
}

void UIButton::OnDisable() {
    UIControl::OnDisable();
    // A press or hover cut short by disabling must not linger: the Refresh in OnEnable would show
    // it again.
    _down = _over = false;
}

UIButton* UIButton::Current() {
    return UIEvent::Sender<UIButton>();
}

void UIButton::SetInteractable(bool interactable) {
    Interactable = interactable;
    Refresh();
}

void UIButton::SetDefaultColor(const Color& color) {
    NormalColor = color;
    Refresh();
}

void UIButton::Refresh() {
    // The order is the priority: disabled hides a press, and a press hides a hover.
    Show(!Interactable ? State::Disabled : _down ? State::Pressed : _over ? State::Hover : State::Normal);
}

void UIButton::Pressed(bool down) {
    // The flag is kept even while the button is not interactable, so enabling it under a held
    // finger shows Pressed at once.
    _down = down;
    Refresh();
}

void UIButton::Hovered(bool over) {
    _over = over;
    Refresh();
}

void UIButton::Clicked() {
    if (!Interactable) return;
    OnClick.Fire();
}

void UIButton::Show(State state) {
    // Stored before the early return, so CurrentState is right even with no target to colour.
    _state = state;
    UIWidget* target = Target.Get();
    if (!target || !NormalColor) return;
    const Color normal = *NormalColor;
    switch (state) {
        case State::Normal:
            target->Tint = normal;
            break;
        case State::Hover:
            // Worked out afresh from the normal colour at each call, so a new default colour
            // carries over to the states without a colour of their own.
            target->Tint = HoverColor.value_or(Scaled(normal, 1.1f));
            break;
        case State::Pressed:
            target->Tint = PressedColor.value_or(Scaled(normal, .75f));
            break;
        case State::Disabled:
            target->Tint = DisabledColor.value_or(Greyed(normal));
            break;
    }
    auto* sprite = dynamic_cast<UISprite*>(target);
    if (!sprite) return;
    // A state without its own sprite falls back to the normal one; if that is empty too, the
    // target keeps what it shows.
    const std::string* name = &NormalSprite;
    if (state == State::Hover && !HoverSprite.empty()) name = &HoverSprite;
    if (state == State::Pressed && !PressedSprite.empty()) name = &PressedSprite;
    if (state == State::Disabled && !DisabledSprite.empty()) name = &DisabledSprite;
    if (!name->empty()) sprite->Sprite = *name;
}

}  // namespace bly
