#pragma once

#include <string>
#include <vector>

#include "menus/MenuSheet.h"
#include "platform/core/Math.h"

namespace bly {

class AmbulanceVehicle;
class DepotConfigurator;
class Light;
class TweenVolume;
class UILabel;
class UITweener;
class ZoPatient;

/// The intro: the maker's and the game's logos while the game services sign in; then the loader into the menu. The
/// game's logo stays up while the sign-in is still pending and is played out once it has finished.
class IntroManager : public Component {
public:
    Ref<UITweener> BlyTween;

    static void Describe(Schema& s);

    void OnAuthenticated(bool success);
    /// The intro animation has finished.
    void OnIntroFinished();
    /// The logo tween has finished, either way.
    void OnBLYFinished();

private:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

    LocalPlayer* _local = nullptr;
    bool _canLoadLevel = false;
    bool _waiting = false;
};

/// The loader between scenes: a hint that teaches the game over a night-time accident, then, half a second in, the
/// scene that `Globals::NextLevelName` names. The accident's patient lies on the ambulance's stretcher behind its
/// open rear doors; the crashed car stays by the road.
class LevelLoader : public Component {
public:
    Ref<UILabel> ProgressLabel;
    std::vector<std::string> HintTexts;
    Ref<UILabel> Hint;
    Ref<Light> LoadingLight;
    Ref<ZoPatient> Emergency;         ///< The accident site.
    Ref<AmbulanceVehicle> Ambulance;  ///< Parked: its controller is off and its body does not fall.

    static constexpr float LoadDelay = .5f;      ///< Seconds of hint before the load.
    static constexpr int LowQualityLines = 720;  ///< Screen lines on low quality.

    static void Describe(Schema& s);
    /// The screen size that low quality asks for on a screen of `screen` pixels: 720 lines from 1080 up.
    static IVec2 LowQualitySize(IVec2 screen);

private:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

    LocalPlayer* _local = nullptr;
    double _loadStart = 0;
    float _lightIntensity = 0;
};

/// Fades the music and the depot out and goes driving.
class LoadLevelSheet : public MenuSheet {
public:
    Ref<TweenVolume> MenuVolume;
    Ref<DepotConfigurator> DepConf;

    static void Describe(Schema& s);
    void OnFadeInStarted() override;
    void OnFadeInCompleted() override;
};

/// Fades the music and the depot out and quits.
class ExitGameSheet : public MenuSheet {
public:
    Ref<TweenVolume> MenuVolume;
    Ref<DepotConfigurator> DepConf;

    static void Describe(Schema& s);
    void OnFadeInStarted() override;
    void OnFadeInCompleted() override;
};

}  // namespace bly
