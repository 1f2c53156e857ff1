/*
 * Gives the session one current HUD object through which to reach the widgets, and adds rows of
 * widgets and a running light of network dots. A single macro list names the HUD's fields, and
 * both the schema and the table of names and objects are expanded from it, so a field added there
 * reaches both. The HUD registers itself on creation and withdraws on destruction.
 */
#include <nlohmann/json.hpp>

#include "session/ui/GameMenuHelper.h"

#include "platform/core/Clock.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Schema.h"
#include "platform/ui/Tweens.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UISprite.h"
#include "session/ui/PatientUI.h"
#include "session/ui/RewardUI.h"
#include "session/ui/SimpleGPSUI.h"

namespace bly {

// clang-format off
#define BLY_HUD_FIELDS(X) \
    X(UIBase) \
    X(ExitButton) \
    X(QuitYes) \
    X(QuitNo) \
    X(HelpButton) \
    X(DriverCamera) \
    X(DevCompleteMission) \
    X(QuitConfirm) \
    X(CameraName) \
    X(Headlights) \
    X(GPS) \
    X(MinimapBtn) \
    X(Debug) \
    X(RouteDistance) \
    X(Funds) \
    X(Fuel) \
    X(FuelBtn) \
    X(BuyFuel) \
    X(Help) \
    X(Reward) \
    X(Network) \
    X(CruiseControl) \
    X(Wipers) \
    X(HeadlightBeam) \
    X(TollBtn) \
    X(Toll) \
    X(Speed) \
    X(CarwashBtn) \
    X(Carwash) \
    X(LifeSupportAmount) \
    X(LifeSupport) \
    X(SimpleGPS) \
    X(BeaconsBtn) \
    X(DepotBtn) \
    X(PatientBtn) \
    X(PatientUI) \
    X(HospitalBtn) \
    X(TWFunds) \
    X(TWPatient)
// clang-format on

void GameMenuHelper::Describe(Schema& s) {
// The member's own name becomes its name in the schema, so renaming a member renames the field for
// the scene data too.
#define BLY_DESCRIBE(name) s.Field(#name, &GameMenuHelper::name);
    BLY_HUD_FIELDS(BLY_DESCRIBE)
#undef BLY_DESCRIBE
}

namespace {
// Preferred over the template for a plain object, so Named can treat fields that hold objects and
// fields that hold components alike.
SceneObject* ObjectOf(SceneObject* object) {
    return object;
}
template <class T>
SceneObject* ObjectOf(T* component) {
    return component ? &component->Object() : nullptr;
}
}  // namespace

// Unset fields stay in the list with a null object, so callers have to check the second value.
std::vector<std::pair<const char*, SceneObject*>> GameMenuHelper::Named() const {
    std::vector<std::pair<const char*, SceneObject*>> all;
#define BLY_NAME(name) all.emplace_back(#name, ObjectOf(name.Get()));
    BLY_HUD_FIELDS(BLY_NAME)
#undef BLY_NAME
    return all;
}

GameMenuHelper* GameMenuHelper::Instance() {
    return Current<GameMenuHelper>().Get();
}

void GameMenuHelper::OnCreate() {
    // The session binds its own handlers to these.
    for (UIButton* button :
         {ExitButton.Get(), QuitNo.Get(), QuitYes.Get(), DriverCamera.Get(), DevCompleteMission.Get()})
        if (button) button->OnClick.Clear();
    Current<GameMenuHelper>() = Ref<GameMenuHelper>(this, Life());
}

void GameMenuHelper::OnDestroy() {
    // If another helper has registered since, destroying this one must leave that entry alone.
    if (Current<GameMenuHelper>().Get() == this) Current<GameMenuHelper>() = {};
}

// A row

void WidgetHelper::Describe(Schema& s) {
    s.Field("Objects", &WidgetHelper::Objects).Field("Widgets", &WidgetHelper::Widgets);
}

// An index past the end gives null just as an unset widget does, so callers need one check for
// both.
UIWidget* WidgetHelper::Widget(size_t i) const {
    return i < Widgets.size() ? Widgets[i].Get() : nullptr;
}

// Network dots

void NetworkUI::Describe(Schema& s) {
    s.Field("Dots", &NetworkUI::Dots).Field("CycleSize", &NetworkUI::CycleSize);
}

void NetworkUI::OnStart() {
    for (const Ref<SceneObject>& dot : Dots)
        if (dot) dot->SetActive(false);
    _nextUpdate = Time().Now + StepSeconds;
}

void NetworkUI::OnUpdate() {
    if (Time().Now < _nextUpdate) return;
    // Counted from now and not from the time that was due, so a long frame leads to one step and
    // not to a burst of them.
    _nextUpdate = Time().Now + StepSeconds;
    Step();
}

// Moves a window of CycleSize dots to the end and back, one dot a call. Five dots with a window of
// 2 light 0-1, 1-2, 2-3, 3-4, then 3-2, 2-1, and start over at 0-1.
void NetworkUI::Step() {
    const int count = static_cast<int>(Dots.size());
    for (const Ref<SceneObject>& dot : Dots)
        if (dot) dot->SetActive(false);
    const auto light = [&](int i) {
        if (i >= 0 && i < count && Dots[i]) Dots[i]->SetActive(true);
    };
    if (!_reverse) {
        for (int i = _idx; i < _idx + CycleSize && i < count; ++i) light(i);
        ++_idx;
        if (_idx > count - CycleSize) {
            _reverse = true;
            // The backward window is named by its upper dot. Starting it at the last dot would
            // show the end position twice, so it starts one lower.
            _idx = count - 2;
        }
    } else {
        for (int i = _idx; i > _idx - CycleSize && i >= 0; --i) light(i);
        const int old = _idx--;
        // This window reached down to dot 1. The next one down is the starting position, which the
        // forward run lights itself.
        if (old == CycleSize) {
            _reverse = false;
            _idx = 0;
        }
    }
}

std::vector<bool> NetworkUI::Lit() const {
    std::vector<bool> lit;
    // A missing dot counts as unlit, so the positions match those in `Dots`.
    for (const Ref<SceneObject>& dot : Dots) lit.push_back(dot && dot->IsActiveSelf());
    return lit;
}

}  // namespace bly
