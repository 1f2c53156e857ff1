#pragma once

#include <any>
#include <vector>

#include "platform/scene/Component.h"

namespace bly {

class NetworkUI;
class PatientUI;
class RewardUI;
class SimpleGPSUI;
class TweenScale;
class UIButton;
class UILabel;
class UIProgressBar;
class UISprite;
class UIWidget;

/// The drive's HUD, by name: the session and the vehicle reach its buttons, labels, gauges and dialogs through it.
/// One a scene: `Instance()`. The playtest's finger finds these widgets by their field names.
class GameMenuHelper : public Component {
public:
    Ref<SceneObject> UIBase;
    Ref<UIButton> ExitButton, QuitYes, QuitNo, HelpButton, DriverCamera, DevCompleteMission;
    Ref<SceneObject> QuitConfirm;
    Ref<UILabel> CameraName;
    Ref<UIButton> Headlights, GPS, MinimapBtn;
    Ref<UILabel> Debug, RouteDistance, Funds;
    Ref<UISprite> Fuel;
    Ref<UIButton> FuelBtn;
    Ref<SceneObject> BuyFuel, Help;
    Ref<RewardUI> Reward;
    Ref<NetworkUI> Network;
    Ref<UIButton> CruiseControl, Wipers, HeadlightBeam, TollBtn;
    Ref<SceneObject> Toll;
    Ref<UILabel> Speed;
    Ref<UIButton> CarwashBtn;
    Ref<SceneObject> Carwash;
    Ref<UILabel> LifeSupportAmount;
    Ref<UIProgressBar> LifeSupport;
    Ref<SimpleGPSUI> SimpleGPS;
    Ref<UIButton> BeaconsBtn, DepotBtn, PatientBtn;
    Ref<bly::PatientUI> PatientUI;
    Ref<UIButton> HospitalBtn;
    Ref<TweenScale> TWFunds, TWPatient;

    static void Describe(Schema& s);
    static GameMenuHelper* Instance();
    /// Every field with the name it has here, for the playtest and the checks.
    std::vector<std::pair<const char*, SceneObject*>> Named() const;

protected:
    void OnCreate() override;
    void OnDestroy() override;
};

/// A row of the UI: its objects and widgets, and a tag object. The first widget is the one that option sheets colour
/// and garage sheets fill.
class WidgetHelper : public Component {
public:
    std::vector<Ref<SceneObject>> Objects;
    std::vector<Ref<UIWidget>> Widgets;
    std::any Tag;

    static void Describe(Schema& s);
    UIWidget* Widget(size_t i) const;
};

/// Animated dots that show that the game waits for an answer.
class NetworkUI : public Component {
public:
    static constexpr float StepSeconds = .2f;

    std::vector<Ref<SceneObject>> Dots;
    int CycleSize = 3;

    static void Describe(Schema& s);
    /// Which dots are lit now.
    std::vector<bool> Lit() const;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void Step();

    int _idx = 0;
    double _nextUpdate = 0;
    bool _reverse = false;
};

}  // namespace bly
