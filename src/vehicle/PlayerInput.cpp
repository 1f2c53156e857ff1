/*
 * Links the HUD's shared driving controls with the vehicle in both directions. Presses on D, R or
 * a numbered gear become a GearRequest for GearboxAction, while turn-signal and horn presses go to
 * the bound callbacks. In return, SetGearbox picks the panel and stores the layout, and SetGear
 * repaints that panel. SetGear does nothing before the first SetGearbox, because gear indexes mean
 * nothing without a layout. OnUpdate watches the clutch and starts Blink, the two sharing
 * _clutchWarningTime as their state.
 */
#include "vehicle/PlayerInput.h"

#include "data/LocalPlayer.h"
#include "data/RuTools.h"
#include "platform/core/Clock.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Schema.h"
#include "platform/ui/Tag.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIEventListener.h"
#include "platform/ui/UIHelper.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISprite.h"

namespace bly {

namespace {
constexpr const char* KnobSprite = "Ring";  // round the number of the gear engaged
constexpr const char* EmptySprite = "Empty";

UILabel* LabelOf(UIButton* button) {
    return button ? button->Object().GetInChildren<UILabel>(true) : nullptr;
}

void Register(UIButton* button) {
    if (!button) return;
    if (UIWidget* widget = button->TouchArea()) Shared<UIHelper>().AddWidget(widget, true);
}

void Highlight(UIButton* button, bool on) {
    if (!button) return;
    if (UILabel* label = LabelOf(button)) label->Tint = on ? Color::Green : Color::White;
    if (UISprite* sprite = button->Get<UISprite>()) sprite->Sprite = on ? KnobSprite : EmptySprite;
}
}  // namespace

float Ramp(float value, float target, float rate, float dt) {
    return MoveTowards(value, target, rate * dt);
}

void PlayerInput::Describe(Schema& s) {
    s.Field("DirLeft", &PlayerInput::DirLeft)
        .Field("DirRight", &PlayerInput::DirRight)
        .Field("Horn", &PlayerInput::Horn)
        .Field("Gearboxes", &PlayerInput::Gearboxes)
        .Field("Gears", &PlayerInput::Gears)
        .Field("SemiautoDrive", &PlayerInput::SemiautoDrive)
        .Field("SemiautoReverse", &PlayerInput::SemiautoReverse);
    s.Method("OnDrive", &PlayerInput::OnDrive)
        .Method("OnReverse", &PlayerInput::OnReverse)
        .Method("OnGear", &PlayerInput::OnGear)
        .Method("OnDirLeft", &PlayerInput::OnDirLeft)
        .Method("OnDirRight", &PlayerInput::OnDirRight);
}

float PlayerInput::Sensitivity() const {
    return LocalPlayer::Instance().SSensitivity;
}

// The buttons' own colours are taken here, before SetDirLights paints them green; a later reading
// could keep the lit colour as the unlit one.
void PlayerInput::OnStart() {
    if (DirLeft) _dirLeftOff = DirLeft->DefaultColor();
    if (DirRight) _dirRightOff = DirRight->DefaultColor();
    if (Horn) UIEventListener::On(Horn->Object()).OnPress.Connect(*this, [this](bool down) { OnHornPress(down); });
}

void PlayerInput::Initialize() {
    for (UIButton* button : {DirLeft.Get(), DirRight.Get(), Horn.Get(), SemiautoDrive.Get(), SemiautoReverse.Get()})
        Register(button);
    for (const Ref<UIButton>& button : Gears) Register(button.Get());
}

void PlayerInput::BindCallbacks(std::function<void()> dirLeft, std::function<void()> dirRight,
                                std::function<void(bool)> horn) {
    _dirLeftAction = std::move(dirLeft);
    _dirRightAction = std::move(dirRight);
    _hornAction = std::move(horn);
}

void PlayerInput::OnHornPress(bool pressed) {
    if (_hornAction) _hornAction(pressed);
}

void PlayerInput::OnDrive() {
    if (GearboxAction) GearboxAction({false, 1});
}

void PlayerInput::OnReverse() {
    if (GearboxAction) GearboxAction({false, -1});
}

void PlayerInput::OnGear() {
    const UIButton* button = UIButton::Current();
    // A press without a current button or a Tag is dropped. ApplyWindow writes tag and label from
    // the same slot, so a button asks for the gear it shows.
    const Tag* tag = button ? button->Get<Tag>() : nullptr;
    if (tag) OnGearValue(tag->IntValue);
}

void PlayerInput::OnGearValue(int value) {
    if (!GearboxAction) return;
    // A negative value stands for reverse, the others count up from the first gear. With FirstGear
    // 2, a value of 3 asks for index 5.
    GearboxAction({true, value < 0 ? _layout.FirstReverse : value + _layout.FirstGear});
}

void PlayerInput::OnDirLeft() {
    if (_dirLeftAction) _dirLeftAction();
}

void PlayerInput::OnDirRight() {
    if (_dirRightAction) _dirRightAction();
}

void PlayerInput::SetGearbox(int box, const GearLayout& layout, std::function<bool()> burningClutch) {
    _layout = layout;
    _hasDrivetrain = true;
    _burningClutch = std::move(burningClutch);
    _box = box;
    for (size_t i = 0; i < Gearboxes.size(); ++i)
        if (Gearboxes[i]) Gearboxes[i]->SetActive(static_cast<int>(i) == box);
    _window.SetLayout(layout);
    if (box == static_cast<int>(GearboxType::eManual)) {
        _window.Restart();
        ApplyWindow();
    }
}

void PlayerInput::ApplyWindow() {
    for (size_t i = 0; i < Gears.size() && i < _window.Slots().size(); ++i) {
        UIButton* button = Gears[i].Get();
        if (!button) continue;
        const GearSlot& slot = _window.Slots()[i];
        if (UILabel* label = LabelOf(button)) label->Text = slot.Label;
        // R too: without its tag its button would ask for no gear.
        button->Object().GetOrAdd<Tag>().IntValue = slot.IntValue;
        button->SetInteractable(slot.Enabled);
        Highlight(button, slot.Highlighted);
    }
}

void PlayerInput::ShowSemiauto(bool reverse, int gear) {
    // First gear shows a plain D, higher ones their number: with FirstGear 2, gear 2 gives "D" and
    // gear 4 gives "D3".
    _driveLabel = reverse || gear <= _layout.FirstGear ? "D" : "D" + std::to_string(gear - _layout.FirstGear + 1);
    Highlight(SemiautoDrive.Get(), !reverse);
    Highlight(SemiautoReverse.Get(), reverse);
    if (UILabel* label = LabelOf(SemiautoDrive.Get())) label->Text = _driveLabel;
}

void PlayerInput::SetGear(int gear) {
    // Neutral is skipped, so while the drivetrain passes through it the panel and _gear keep the
    // last real gear.
    if (!_hasDrivetrain || gear == _layout.Neutral) return;
    const bool reverse = gear == _layout.FirstReverse;
    if (_box == static_cast<int>(GearboxType::eSemiAuto)) {
        ShowSemiauto(reverse, gear);
    } else if (_box == static_cast<int>(GearboxType::eManual)) {
        // The window needs the new gear and the previous one, so _gear may be overwritten only
        // after this call.
        _window.ShowGear(gear, _gear);
        ApplyWindow();
    }
    _gear = gear;
}

void PlayerInput::SetDirLights(bool left, bool right, bool on) {
    if (DirLeft && DirLeft->Object().IsActive()) DirLeft->SetDefaultColor(left && on ? Color::Green : _dirLeftOff);
    if (DirRight && DirRight->Object().IsActive()) DirRight->SetDefaultColor(right && on ? Color::Green : _dirRightOff);
}

void PlayerInput::Show(bool show) {
    Object().SetActive(show);
}

void PlayerInput::ShowDirections(bool show) {
    if (DirLeft) DirLeft->Object().SetActive(show);
    if (DirRight) DirRight->Object().SetActive(show);
}

void PlayerInput::ShowHorn(bool show) {
    if (Horn) Horn->Object().SetActive(show);
}

void PlayerInput::OnUpdate() {
    // _burningClutch must be known to be set before it is called, since calling an empty
    // std::function throws. First gear and anything below it raise no warning.
    const bool burning = _hasDrivetrain && _gear > _layout.FirstGear && _burningClutch && _burningClutch();
    if (!burning) {
        // A blink that runs finishes on its own; only a warning not yet shown is taken back.
        if (_clutchWarningTime != 0) _clutchWarningTime = -1;
        return;
    }
    const double now = Time().Now;
    // The time is negative when idle, a deadline when positive and 0 while Blink runs. A clutch
    // that starts burning at 20 s sets it to 21; if it still burns then, one Blink starts, and the
    // 0 keeps later frames from starting another.
    if (_clutchWarningTime < 0) {
        _clutchWarningTime = now + ClutchWarnDelay;
    } else if (_clutchWarningTime > 0 && now >= _clutchWarningTime) {
        _clutchWarningTime = 0;
        StartRoutine(Blink(_gear));
    }
}

Routine PlayerInput::Blink(int gear) {
    for (int i = 0; i < ClutchBlinks; ++i) {
        // A gear change ends the blinking early and rearms the warning; in the manual box SetGear
        // has repainted the labels by then.
        if (_gear != gear) {
            _clutchWarningTime = -1;
            co_return;
        }
        // The panel shows a moving range of gears, so the button is found from the window's start:
        // gear 6 with FirstGear 2 and a start of 1 is slot 3.
        const int slot = gear - _layout.FirstGear - _window.Start();
        if (slot >= 0 && slot < static_cast<int>(Gears.size()))
            if (UILabel* label = LabelOf(Gears[slot].Get())) label->Tint = i % 2 == 0 ? Color::Red : Color::Green;
        co_await WaitSeconds{ClutchBlinkSeconds};
    }
    // Even if the clutch burns on, the blinking has breaks: ten passes of .1 s, this .5 s of rest,
    // then a fresh delay of 1 s.
    co_await WaitSeconds{ClutchRestSeconds};
    _clutchWarningTime = -1;
}

}  // namespace bly
