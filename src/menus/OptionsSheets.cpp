/*
 * Lets the player change settings on three pages: the main options, the advanced options and the
 * controls page shown before a drive. Each page fills its widgets from the LocalPlayer when it
 * opens, and its handlers write changes straight back to that object and set `_changed`. Saving
 * waits until the page is left through its buttons, and some settings, such as render quality and
 * shadows, are applied only then. The toggle groups work through Tag components: the integer is
 * the stored setting, the string the text shown for it.
 */
#include "menus/OptionsSheets.h"

#include <fmt/format.h>

#include "data/GameDataProperties.h"
#include "data/Globals.h"
#include "data/LocalPlayer.h"
#include "menus/MenuSheetManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/host/UrlLauncher.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Schema.h"
#include "platform/ui/Tag.h"
#include "platform/ui/Tweens.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UISprite.h"
#include "platform/ui/UIToggle.h"
#include "session/DepotConfigurator.h"
#include "session/ui/MessageManager.h"

namespace bly {
namespace {

// Null when the toggle's object has no Tag; such a toggle can never match a value or store one.
Tag* TagOf(const UIToggle& toggle) {
    return toggle.Object().Get<Tag>();
}

// One state of a mode button. A row's position in its array is the value stored in the player, so
// reordering rows changes the meaning of saved settings.
struct Mode {
    const char* Sprite;
    // Also the button's caption when ShowMode is given an empty one.
    const char* Toast;
    bool Queued;
};

// The four mode buttons: what each value shows and says.
constexpr Mode DayNightModes[] = {
    {"时间自动", "动态昼夜循环", true}, {"白天的时间", "总是白天", true}, {"晚上的时间", "总是黑夜", true}};
// The row count must agree with the clamp in ShowModes and the modulus in OnRain, here 0 to 1 and
// 2. The other mode arrays are tied to their handlers in the same way.
constexpr Mode RainModes[] = {{"雨按钮", "动态雨雪", true}, {"乌云按钮", "无雨无雪", true}};
constexpr Mode ShadowModes[] = {
    {"默认阴影", "默认阴影", false}, {"阴影开启", "强制阴影", false}, {"阴影关闭", "强制阴影消失", false}};
constexpr Mode MirrorModes[] = {
    {"默认镜像", "默认镜像", false}, {"镜像开启", "强制镜像", false}, {"镜像关闭", "强制镜像关闭", false}};

/// The button shows its mode by its icon: the mode sprite when the skin has it, else its own icon stays.
void ShowMode(UIButton* button, const Mode& mode, const std::string& caption) {
    if (!button) return;
    // Both children are optional: a button without a "Label" or "Mode" object just skips that
    // part.
    if (SceneObject* label = button->Object().Find("Label"))
        if (auto* text = label->Get<UILabel>()) text->Text = caption.empty() ? mode.Toast : caption;
    if (SceneObject* icon = button->Object().Find("Mode"))
        if (auto* sprite = icon->Get<UISprite>()) sprite->Sprite = mode.Sprite;
}

}  // namespace

void SettingsSheet::Describe(Schema& s) {
    MenuSheet::Describe(s);
    s.Field("SelectedColor", &SettingsSheet::SelectedColor).Field("DeSelectedColor", &SettingsSheet::DeSelectedColor);
}

// Returns the toggle's state, so a handler can repaint it and drop the one being switched off in a
// single test.
bool SettingsSheet::Colour(UIToggle& toggle) const {
    // The row's first picture is the part that shows the state.
    for (SceneObject* child : toggle.Object().Children())
        if (auto* sprite = child->Get<UISprite>()) {
            sprite->Tint = toggle.Value ? SelectedColor : DeSelectedColor;
            break;
        }
    return toggle.Value;
}

// Turns on the toggle whose tag holds `value` and turns off the rest. If several match, the last
// wins; if none does, the first in the list is used. With tags 0, 1 and 2, a value of 1 picks the
// second and -1 the first. The result is null for an empty list, or when nothing matches and the
// first entry is null.
UIToggle* SettingsSheet::SwitchOn(const std::vector<Ref<UIToggle>>& toggles, int value) {
    UIToggle* chosen = nullptr;
    for (const auto& toggle : toggles)
        if (toggle && TagOf(*toggle) && TagOf(*toggle)->IntValue == value) chosen = toggle.Get();
    if (!chosen && !toggles.empty()) chosen = toggles.front().Get();
    for (const auto& toggle : toggles)
        if (toggle) {
            toggle->Set(toggle.Get() == chosen);
            Colour(*toggle);
        }
    return chosen;
}

void SettingsSheet::Toast(const std::string& text, bool queue) {
    if (RuNotification* note = Notes()) note->Add(text, queue);
}

// Does nothing unless both the player and the game data are set.
void SettingsSheet::SavePlayer() {
    if (_local && _data) _local->Save(_data);
}

// Options.

void OptionsSheet::Describe(Schema& s) {
    SettingsSheet::Describe(s);
    s.Field("Music", &OptionsSheet::Music)
        .Field("SoundFx", &OptionsSheet::SoundFx)
        .Field("PlayerInput", &OptionsSheet::PlayerInput)
        .Field("Quality", &OptionsSheet::Quality)
        .Field("Gearbox", &OptionsSheet::Gearbox)
        .Field("Traffic", &OptionsSheet::Traffic)
        .Field("Development", &OptionsSheet::Development)
        .Field("DepConf", &OptionsSheet::DepConf)
        .Field("MenuMusic", &OptionsSheet::MenuMusic)
        .Method("OnMusicChanged", &OptionsSheet::OnMusicChanged)
        .Method("OnSoundFxChanged", &OptionsSheet::OnSoundFxChanged)
        .Method("OnInputChanged", &OptionsSheet::OnInputChanged)
        .Method("OnQualityChanged", &OptionsSheet::OnQualityChanged)
        .Method("OnGearboxChanged", &OptionsSheet::OnGearboxChanged)
        .Method("OnTrafficChanged", &OptionsSheet::OnTrafficChanged);
}

void OptionsSheet::OnStart() {
    // Development content is shown in beta builds only.
    if (Development) Development->SetActive(Globals::Instance().Beta);
}

void OptionsSheet::ActivateSheet() {
    SettingsSheet::ActivateSheet();
    if (!_local) return;
    if (Music) Music->SetValue(_local->MusicVolume);
    if (SoundFx) SoundFx->SetValue(_local->SoundFxVolume);
    SwitchOn(PlayerInput, static_cast<int>(_local->InputMode));
    SwitchOn(Quality, static_cast<int>(_local->GameQuality));
    // -1 stands for no choice yet: unless a toggle carries that tag, SwitchOn shows the first one,
    // while the player's own value stays eNone.
    SwitchOn(Gearbox, _local->Gearbox == GearboxType::eNone ? -1 : static_cast<int>(_local->Gearbox));
    // Kept for OnPrevButton, which compares it with the quality chosen by then.
    _quality = _local->GameQuality;
    if (Traffic) {
        // The toggle means "no traffic", so it is the inverse of the stored flag, here and in
        // OnTrafficChanged.
        Traffic->Set(!_local->Traffic);
        Colour(*Traffic);
    }
}

// The new volume is heard at once in the menu music but saved only on leaving the page.
void OptionsSheet::OnMusicChanged() {
    if (!_sheetVisible || !Music || !_local) return;
    _changed = true;
    _local->MusicVolume = Music->Value();
    if (MenuMusic) MenuMusic->Volume = _local->MusicVolume;
}

void OptionsSheet::OnSoundFxChanged() {
    if (!_sheetVisible || !SoundFx || !_local) return;
    _changed = true;
    _local->SoundFxVolume = SoundFx->Value();
    if (DepConf) DepConf->SetSoundVolume(_local->SoundFxVolume);
}

// Shared by the three toggle groups; `which` selects the setting: 0 input, 1 quality, 2 gearbox.
// Changing a choice involves one toggle going off and one going on, and only the one that is on
// gets past the Colour test, so a choice is stored and announced once.
void OptionsSheet::OnSetting(int which) {
    if (!_sheetVisible || !_local) return;
    UIToggle* toggle = UIToggle::Current();
    if (!toggle || !Colour(*toggle)) return;
    Tag* tag = TagOf(*toggle);
    if (!tag) return;
    if (which == 0) _local->InputMode = static_cast<InputMode>(tag->IntValue);
    // Qualified because inside this class `Quality` is the list of toggles.
    if (which == 1) _local->GameQuality = static_cast<bly::Quality>(tag->IntValue);
    if (which == 2) _local->Gearbox = static_cast<GearboxType>(tag->IntValue);
    Toast(tag->StringValue);
    _changed = true;
}

void OptionsSheet::OnInputChanged() {
    // OnSetting returns before painting while the sheet is not visible, so a toggle going off is
    // repainted here in any case.
    if (UIToggle* t = UIToggle::Current(); t && !t->Value) Colour(*t);
    OnSetting(0);
}
void OptionsSheet::OnQualityChanged() {
    if (UIToggle* t = UIToggle::Current(); t && !t->Value) Colour(*t);
    OnSetting(1);
}
void OptionsSheet::OnGearboxChanged() {
    if (UIToggle* t = UIToggle::Current(); t && !t->Value) Colour(*t);
    OnSetting(2);
}

void OptionsSheet::OnTrafficChanged() {
    if (!_sheetVisible || !Traffic || !_local) return;
    // The result is ignored, since switching this toggle off is as much a choice as switching it
    // on.
    Colour(*Traffic);
    _changed = true;
    _local->Traffic = !Traffic->Value;
    Toast(_local->Traffic ? "交通“开启”" : "交通“关闭”");
}

void OptionsSheet::OnPrevButton() {
    SettingsSheet::OnPrevButton();
    if (!_changed || !_local) return;
    // Quality is applied once, on leaving, and only if it differs from the value at activation:
    // trying another level and going back costs nothing. Every level except eLow maps to High.
    if (_local->GameQuality != _quality)
        Shared<Renderer>().SetQuality(_local->GameQuality == Quality::eLow ? QualityLevel::Low : QualityLevel::High);
    // Keeps the start value of the music's volume tween in step with the new setting, so that
    // playing it again does not begin at the old volume.
    if (MenuMusic)
        if (auto* tween = MenuMusic->Object().Get<TweenVolume>()) tween->From = _local->MusicVolume;
    SavePlayer();
}

// Advanced options.

void AdvOptionsSheet::Describe(Schema& s) {
    MenuSheet::Describe(s);
    s.Field("SteeringSensitivity", &AdvOptionsSheet::SteeringSensitivity)
        .Field("SensitivityLbl", &AdvOptionsSheet::SensitivityLbl)
        .Field("DayNightBtn", &AdvOptionsSheet::DayNightBtn)
        .Field("RainBtn", &AdvOptionsSheet::RainBtn)
        .Field("ShadowsBtn", &AdvOptionsSheet::ShadowsBtn)
        .Field("MirrorsBtn", &AdvOptionsSheet::MirrorsBtn)
        .Field("MainLight", &AdvOptionsSheet::MainLight)
        .Field("ExitGame", &AdvOptionsSheet::ExitGame)
        .Field("DeleteCloudSave", &AdvOptionsSheet::DeleteCloudSave)
        .Field("PrivacyBtn", &AdvOptionsSheet::PrivacyBtn)
        .Field("Card", &AdvOptionsSheet::Card)
        .Method("OnSensitivityChanged", &AdvOptionsSheet::OnSensitivityChanged)
        .Method("OnDayNight", &AdvOptionsSheet::OnDayNight)
        .Method("OnRain", &AdvOptionsSheet::OnRain)
        .Method("OnShadows", &AdvOptionsSheet::OnShadows)
        .Method("OnMirrors", &AdvOptionsSheet::OnMirrors)
        .Method("OnPrivacyPolicyButton", &AdvOptionsSheet::OnPrivacyPolicyButton)
        .Method("OnDeleteCloudButton", &AdvOptionsSheet::OnDeleteCloudButton);
}

// Expects a value already in percent: 50 gives "50.00%".
std::string AdvOptionsSheet::Percent(float value) {
    return fmt::format("{:.2f}%", value);
}

void AdvOptionsSheet::Toast(const std::string& text, bool queue) {
    if (RuNotification* note = Notes()) note->Add(text, queue);
}

// Clamping keeps a stored value outside the arrays from reading past them: a DayNightType of 7
// shows the last row. The stored value is left alone. `_local` must be set.
void AdvOptionsSheet::ShowModes() {
    ShowMode(DayNightBtn, DayNightModes[std::clamp(_local->DayNightType, 0, 2)], "");
    ShowMode(RainBtn, RainModes[std::clamp(_local->RainMode, 0, 1)], "");
    ShowMode(ShadowsBtn, ShadowModes[std::clamp(_local->ShadowMode, 0, 2)], "");
    ShowMode(MirrorsBtn, MirrorModes[std::clamp(_local->MirrorMode, 0, 2)], "");
}

// The manager calls this right after ActivateSheet, with the overlay still opaque, so the widgets
// are filled before the page can be seen.
void AdvOptionsSheet::OnFadeInStarted() {
    MenuSheet::OnFadeInStarted();
    if (!_local) return;
    // The slider works at half the stored scale: a sensitivity of 1 puts it at .5 and the label at
    // "100.00%".
    if (SteeringSensitivity) SteeringSensitivity->SetValue(_local->SSensitivity * .5f);
    if (SensitivityLbl) SensitivityLbl->Text = Percent(_local->SSensitivity * 100);
    ShowModes();
    if (DeleteCloudSave) DeleteCloudSave->SetInteractable(_local->Services);
    const bool privacy = !Globals::Instance().PRIVACY_URL.empty();
    if (PrivacyBtn) PrivacyBtn->SetActive(privacy);
    if (Card) {
        // Without the privacy row the card is a row shorter, its top edge where it was.
        constexpr float FullHeight = 1.2f, ShortHeight = .96f;
        Card->Size.y = privacy ? FullHeight : ShortHeight;
        // Raising the centre by half the lost height, (1.2 - .96) / 2 = .12, keeps the top at .12
        // + .48 = .6, the same as 1.2 / 2 for the full card.
        Card->Object().SetLocalPosition({0, privacy ? 0.f : (FullHeight - ShortHeight) / 2, 0});
    }
    // Reset last, so that a change reported while the slider is being filled in does not count as
    // the player's.
    _changed = false;
}

void AdvOptionsSheet::OnSensitivityChanged() {
    if (!SteeringSensitivity || !_local) return;
    const float v = SteeringSensitivity->Value();
    // The same number as the stored value times 100: a slider at .25 stores .5 and shows "50.00%".
    if (SensitivityLbl) SensitivityLbl->Text = Percent(v * 200);
    _local->SSensitivity = v * 2;
    _changed = true;
}

void AdvOptionsSheet::OnDayNight() {
    // Steps through the rows and wraps round: 0, 1, 2, then (2 + 1) % 3 = 0.
    _local->DayNightType = (_local->DayNightType + 1) % 3;
    const Mode& mode = DayNightModes[_local->DayNightType];
    ShowModes();
    Toast(mode.Toast, mode.Queued);
    _changed = true;
}

void AdvOptionsSheet::OnRain() {
    _local->RainMode = (_local->RainMode + 1) % 2;
    const Mode& mode = RainModes[_local->RainMode];
    ShowModes();
    Toast(mode.Toast, mode.Queued);
    _changed = true;
}

// The choice is only recorded and shown here; the light follows when the page is left.
void AdvOptionsSheet::OnShadows() {
    _local->ShadowMode = (_local->ShadowMode + 1) % 3;
    const Mode& mode = ShadowModes[_local->ShadowMode];
    ShowModes();
    Toast(mode.Toast, mode.Queued);
    _changed = true;
}

void AdvOptionsSheet::OnMirrors() {
    _local->MirrorMode = (_local->MirrorMode + 1) % 3;
    const Mode& mode = MirrorModes[_local->MirrorMode];
    ShowModes();
    Toast(mode.Toast, mode.Queued);
    _changed = true;
}

void AdvOptionsSheet::OnPrevButton() {
    if (_changed && _local) {
        // IsShadows() is used because the mode has three states and the light needs a plain on or
        // off.
        if (MainLight) MainLight->Shadows = _local->IsShadows();
        if (_data) _local->Save(_data);
    }
    MenuSheet::OnPrevButton();
}

void AdvOptionsSheet::OnPrivacyPolicyButton() {
    const std::string& url = Globals::Instance().PRIVACY_URL;
    // Does nothing without a URL, in keeping with the privacy button, which is hidden then.
    if (!url.empty()) Shared<UrlLauncher>().Open(url);
}

void AdvOptionsSheet::OnDeleteCloudButton() {
    // The question is asked, and its answer deletes nothing.
    Message("删除本地和云存储游戏?", "删除并退出游戏");
}

// Controls.

void ControlsSheet::Describe(Schema& s) {
    SettingsSheet::Describe(s);
    s.Field("PlayerInput", &ControlsSheet::PlayerInput)
        .Field("Gearbox", &ControlsSheet::Gearbox)
        .Field("SteeringLbl", &ControlsSheet::SteeringLbl)
        .Field("GearboxLbl", &ControlsSheet::GearboxLbl)
        .Field("StartEngine", &ControlsSheet::StartEngine)
        .Field("Loadlevel", &ControlsSheet::Loadlevel)
        .Method("OnInputChanged", &ControlsSheet::OnInputChanged)
        .Method("OnGearboxChanged", &ControlsSheet::OnGearboxChanged);
}

void ControlsSheet::ActivateSheet() {
    SettingsSheet::ActivateSheet();
    if (!_local) return;
    // The label is taken from the toggle that SwitchOn really chose, so it matches the lit one
    // even when the stored mode has no toggle.
    if (UIToggle* on = SwitchOn(PlayerInput, static_cast<int>(_local->InputMode)); on && SteeringLbl && TagOf(*on))
        SteeringLbl->Text = TagOf(*on)->StringValue;
    // A drive needs a definite gearbox, so "none" becomes automatic here, where the options page
    // leaves it as it is. This does not set `_changed`.
    if (_local->Gearbox == GearboxType::eNone) _local->Gearbox = GearboxType::eAutomatic;
    if (UIToggle* on = SwitchOn(Gearbox, static_cast<int>(_local->Gearbox)); on && GearboxLbl && TagOf(*on))
        GearboxLbl->Text = TagOf(*on)->StringValue;
}

void ControlsSheet::OnInputChanged() {
    UIToggle* toggle = UIToggle::Current();
    // Colour comes last in the test: nothing is repainted until the page is visible, and the
    // toggle going off is repainted and then dropped.
    if (!_sheetVisible || !toggle || !_local || !Colour(*toggle)) return;
    Tag* tag = TagOf(*toggle);
    if (!tag) return;
    _local->InputMode = static_cast<InputMode>(tag->IntValue);
    if (SteeringLbl) SteeringLbl->Text = tag->StringValue;
    _changed = true;
}

void ControlsSheet::OnGearboxChanged() {
    UIToggle* toggle = UIToggle::Current();
    if (!_sheetVisible || !toggle || !_local || !Colour(*toggle)) return;
    Tag* tag = TagOf(*toggle);
    if (!tag) return;
    _local->Gearbox = static_cast<GearboxType>(tag->IntValue);
    if (GearboxLbl) GearboxLbl->Text = tag->StringValue;
    _changed = true;
}

// Starts the drive. It does not call the base version; the target is always `Loadlevel`.
void ControlsSheet::OnNextButton() {
    if (_changed) SavePlayer();
    if (StartEngine) {
        StartEngine->Volume = .5f;
        StartEngine->Play();
    }
    // Set before the switch, so the level name is in place by the time the loading page is
    // activated.
    Globals::Instance().NextLevelName = "Zo_World";
    // Fades through black; a time of 0 selects the manager's default.
    if (_manager) _manager->ActivateSheet(Loadlevel, true, 0);
}

}  // namespace bly
