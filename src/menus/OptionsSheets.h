#pragma once

#include <vector>

#include "data/GameEnums.h"
#include "menus/MenuSheet.h"
#include "platform/core/Color.h"

namespace bly {

class AudioSource;
class DepotConfigurator;
class Light;
class UIButton;
class UILabel;
class UISlider;
class UISprite;
class UIToggle;

/// What the option sheets share: toggles that carry their setting's value in `Tag.IntValue` and their notice in
/// `Tag.StringValue`, coloured by state.
class SettingsSheet : public MenuSheet {
public:
    Color SelectedColor = Color::White, DeSelectedColor = Color::White;

    static void Describe(Schema& s);

protected:
    /// Colours the toggle's first widget; true when it is on.
    bool Colour(UIToggle& toggle) const;
    /// Switches on the toggle whose value is `value`, or the first when none has it; that toggle, or none.
    UIToggle* SwitchOn(const std::vector<Ref<UIToggle>>& toggles, int value);
    void Toast(const std::string& text, bool queue = false);
    void SavePlayer();

    bool _changed = false;
};

/// Volumes, steering scheme, quality, gearbox and traffic.
class OptionsSheet : public SettingsSheet {
public:
    Ref<UISlider> Music, SoundFx;
    std::vector<Ref<UIToggle>> PlayerInput, Quality, Gearbox;
    Ref<UIToggle> Traffic;  ///< On: traffic off.
    Ref<SceneObject> Development;
    Ref<DepotConfigurator> DepConf;
    Ref<AudioSource> MenuMusic;

    static void Describe(Schema& s);
    void ActivateSheet() override;
    void OnPrevButton() override;

    void OnMusicChanged();
    void OnSoundFxChanged();
    void OnInputChanged();
    void OnQualityChanged();
    void OnGearboxChanged();
    void OnTrafficChanged();
    void ResetiOSAchievements() {}

private:
    void OnStart() override;
    void OnSetting(int which);

    bly::Quality _quality{};
};

/// Steering sensitivity, day and night, weather, shadows, mirrors, the privacy policy and the delete-save question.
class AdvOptionsSheet : public MenuSheet {
public:
    Ref<UISlider> SteeringSensitivity;
    Ref<UILabel> SensitivityLbl;
    Ref<UIButton> DayNightBtn, RainBtn, ShadowsBtn, MirrorsBtn;
    Ref<Light> MainLight;
    Ref<MenuSheet> ExitGame;
    Ref<UIButton> DeleteCloudSave;
    Ref<SceneObject> PrivacyBtn;  ///< Shown only when there is a privacy page to open.
    Ref<UISprite> Card;           ///< The sheet's card: it ends below the mode buttons when the privacy row is hidden.

    static void Describe(Schema& s);
    void OnFadeInStarted() override;
    void OnPrevButton() override;

    void OnSensitivityChanged();
    void OnDayNight();
    void OnRain();
    void OnShadows();
    void OnMirrors();
    void OnPrivacyPolicyButton();
    void OnDeleteCloudButton();
    void DeleteGameData(const std::string& /*filename*/) {}

    /// "150.00%".
    static std::string Percent(float value);

private:
    void ShowModes();
    void Toast(const std::string& text, bool queue);

    bool _changed = false;
};

/// Shown once before the first drive: the steering scheme and the gearbox, then the drive.
class ControlsSheet : public SettingsSheet {
public:
    std::vector<Ref<UIToggle>> PlayerInput, Gearbox;
    Ref<UILabel> SteeringLbl, GearboxLbl;
    Ref<AudioSource> StartEngine;
    Ref<MenuSheet> Loadlevel;

    static void Describe(Schema& s);
    void ActivateSheet() override;
    void OnNextButton() override;
    void OnInputChanged();
    void OnGearboxChanged();
};

}  // namespace bly
