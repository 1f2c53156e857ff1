/*
 * Carries the player from the intro into the menu, between scenes and out of the game. The intro
 * leaves for the loader when both its animation and the services' sign-in are done; the loader
 * shows a hint over an accident scene, then opens the scene named in `Globals::NextLevelName`.
 * Whoever starts the loader must therefore set that name first, or it opens the menu. The two
 * sheets at the end silence the menu as they fade in and act when the fade is complete.
 */
#include "menus/StartupScenes.h"

#include <cmath>

#include "data/Globals.h"
#include "data/LocalPlayer.h"
#include "data/StaticInterop.h"
#include "menus/MenuState.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/host/GameServices.h"
#include "platform/input/Input.h"
#include "platform/render/Light.h"
#include "platform/render/Window.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Schema.h"
#include "platform/ui/Tweens.h"
#include "platform/ui/UILabel.h"
#include "session/DepotConfigurator.h"
#include "session/ZoPatient.h"
#include "vehicle/AmbulanceVehicle.h"

namespace bly {
namespace {
constexpr int IntroFrameRate = 30;
constexpr float MenuFadeSeconds = 1;
}  // namespace

void IntroManager::Describe(Schema& s) {
    s.Field("BlyTween", &IntroManager::BlyTween)
        .Method("OnIntroFinished", &IntroManager::OnIntroFinished)
        .Method("OnBLYFinished", &IntroManager::OnBLYFinished);
}

void IntroManager::OnCreate() {
    Application& app = Shared<Application>();
    app.TargetFrameRate = IntroFrameRate;
    app.KeepScreenAwake = true;
    ConnectDesktopServices();
}

// The answer is bound to this object's lifetime, so one that arrives after the intro has gone is
// dropped.
void IntroManager::OnStart() {
    _local = &LocalPlayer::Instance();
    Shared<GameServices>().Authenticate(WhileAlive(*this, [this](bool success) { OnAuthenticated(success); }));
}

void IntroManager::OnAuthenticated(bool success) {
    LocalPlayer& local = LocalPlayer::Instance();
    local.Services = success;
    Log::Debug("Authenticate {}", success);
    // Set on failure too: the intro waits for an answer, not for success, and would otherwise stay
    // on the logo.
    local.ServiceInitializeCompleted = true;
    if (!success) return;
    const GameServices& services = Shared<GameServices>();
    Log::Debug("Authenticated: {}, ID: {}, userName: {}, State: {}", services.Authenticated(), services.UserId(),
               services.UserName(), services.State());
}

// With the sign-in pending, the logo tween plays forward to fill the wait; otherwise, or without a
// tween, the intro is ready to leave.
void IntroManager::OnIntroFinished() {
    if (!LocalPlayer::Instance().ServiceInitializeCompleted && BlyTween)
        BlyTween->PlayForward();
    else
        _canLoadLevel = true;
}

// Called at both ends of the logo tween. The first finish means the logo is up and starts the
// wait; `OnUpdate` then reverses the tween after the sign-in, and the second finish allows the
// load.
void IntroManager::OnBLYFinished() {
    if (_waiting) {
        _canLoadLevel = true;
        _waiting = false;
    } else {
        _waiting = true;
    }
}

void IntroManager::OnUpdate() {
    if (Shared<Input>().KeyDown("Escape")) return Shared<Application>().Quit();
    const bool signedIn = _local && _local->ServiceInitializeCompleted;
    if (signedIn && _canLoadLevel) {
        // Disabled before the load, so that a further update can't ask for it twice.
        SetEnabled(false);
        Globals::Instance().NextLevelName = "Menu";
        LoadScene("LevelLoader");
        return;
    }
    // The enabled test keeps the reverse from being started again while the tween is running.
    if (_waiting && signedIn && BlyTween && !BlyTween->IsEnabled()) BlyTween->PlayReverse();
}

void LevelLoader::Describe(Schema& s) {
    s.Field("ProgressLabel", &LevelLoader::ProgressLabel)
        .Field("HintTexts", &LevelLoader::HintTexts)
        .Field("Hint", &LevelLoader::Hint)
        .Field("LoadingLight", &LevelLoader::LoadingLight)
        .Field("Emergency", &LevelLoader::Emergency)
        .Field("Ambulance", &LevelLoader::Ambulance);
}

// Keeps the aspect ratio: 1920x1080 becomes 1280x720, and 1366x768 is returned as it is. The
// division is done in double, since whole numbers would cut 1920 / 1080 down to 1.
IVec2 LevelLoader::LowQualitySize(IVec2 screen) {
    if (screen.y < 1080) return screen;
    const int width = static_cast<int>(std::nearbyint(static_cast<double>(screen.x) / screen.y * LowQualityLines));
    return {width, LowQualityLines};
}

void LevelLoader::OnCreate() {
    _local = &LocalPlayer::Instance();
    if (LoadingLight) {
        // The scene's intensity is kept as the target before the light goes dark; `OnUpdate`
        // raises it from zero.
        _lightIntensity = LoadingLight->Intensity;
        LoadingLight->Intensity = 0;
    }
    Window& window = Shared<Window>();
    if (_local->GameQuality == Quality::eLow && window.Size().y >= 1080)
        window.SetResolution(LowQualitySize(window.Size()), true);
    _loadStart = Time().Now + LoadDelay;
    _local->LoadAdOnLevelLoad = false;
    if (Emergency) {
        Emergency->CreateVehicleColorData();
        Emergency->SetPatientMaterials();
    }
}

void LevelLoader::OnStart() {
    // At start, when the ambulance has rigged its doors.
    if (Ambulance) {
        Ambulance->SetEnabled(false);
        Ambulance->OpenDoors();
        Ambulance->ShowPatient(true);
        if (Ambulance->InteriorLight) Ambulance->InteriorLight->SetActive(true);
        // The patient now lies in the ambulance, so the one at the accident site is hidden to
        // avoid showing both.
        if (Emergency) Emergency->HidePatient();
    }
    Log::Debug("Loader: at {} loads {}", _loadStart, Globals::Instance().NextLevelName);
    if (Hint && !HintTexts.empty()) Hint->Text = HintTexts[Random().Range(0, static_cast<int>(HintTexts.size()))];
}

void LevelLoader::OnUpdate() {
    if (ProgressLabel) ProgressLabel->Text = "加载中... 0%";
    // The accident scene lights up while the hint shows.
    if (LoadingLight)
        LoadingLight->Intensity =
            std::min(_lightIntensity, LoadingLight->Intensity + _lightIntensity * 4 * Time().Delta);
    // `_loadStart` doubles as the pending mark: zero after the load means that it isn't requested
    // again.
    if (_loadStart > 0 && Time().Now >= _loadStart) {
        Globals& globals = Globals::Instance();
        // A copy, because the global name is cleared below. Clearing it keeps a later load that
        // sets no name from reopening this scene.
        const std::string next = globals.NextLevelName.empty() ? "Menu" : globals.NextLevelName;
        LoadScene(next);
        globals.NextLevelName.clear();
        _loadStart = 0;
    }
}

void LoadLevelSheet::Describe(Schema& s) {
    MenuSheet::Describe(s);
    s.Field("MenuVolume", &LoadLevelSheet::MenuVolume).Field("DepConf", &LoadLevelSheet::DepConf);
}

// The music fades over one second, while the depot's sound is cut at once.
void LoadLevelSheet::OnFadeInStarted() {
    MenuSheet::OnFadeInStarted();
    if (MenuVolume) {
        MenuVolume->Duration = MenuFadeSeconds;
        MenuVolume->PlayReverse();
    }
    if (DepConf) DepConf->SetSoundVolume(0);
}

void LoadLevelSheet::OnFadeInCompleted() {
    MenuSheet::OnFadeInCompleted();
    LoadScene("Levelloader");
}

void ExitGameSheet::Describe(Schema& s) {
    MenuSheet::Describe(s);
    s.Field("MenuVolume", &ExitGameSheet::MenuVolume).Field("DepConf", &ExitGameSheet::DepConf);
}

void ExitGameSheet::OnFadeInStarted() {
    MenuSheet::OnFadeInStarted();
    if (MenuVolume) {
        // The reverse run starts from `To`, so it is set to the volume now playing; otherwise the
        // music could jump before fading.
        if (auto* source = MenuVolume->Object().Get<AudioSource>()) MenuVolume->To = source->Volume;
        MenuVolume->Duration = MenuFadeSeconds;
        MenuVolume->PlayReverse();
    }
    if (DepConf) DepConf->SetSoundVolume(0);
}

void ExitGameSheet::OnFadeInCompleted() {
    MenuSheet::OnFadeInCompleted();
    Shared<Application>().Quit();
}

}  // namespace bly
