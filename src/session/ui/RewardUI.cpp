/*
 * Runs two modal dialogs: one counts up what a delivery earned, the other offers routes while game
 * time stands still. In both, Show resets the state, fills the widgets, fades the dialog in and
 * registers its object with the shared UIHelper; closing sets _done, unregisters and fades out,
 * and the object is switched off when the fade ends. _done is what makes late presses harmless
 * during that fade. In the reward dialog, money from an ad waits in _admoney until the count-up is
 * free to show it, and OnOk reports the sum of both parts.
 */
#include <nlohmann/json.hpp>

#include "session/ui/RewardUI.h"

#include "data/PatientObjectData.h"
#include "data/RuTools.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Clock.h"
#include "platform/core/Shared.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Schema.h"
#include "platform/ui/HexColor.h"
#include "platform/ui/Tweens.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIHelper.h"
#include "platform/ui/UILabel.h"
#include "session/ZoGameManager.h"
#include "session/ui/EmergencyButton.h"
#include "session/ui/OverlayManager.h"
#include "session/ui/ProgressScroller.h"

namespace bly {

namespace {

void FadeIn(Component& dialog) {
    if (TweenAlpha* tween = dialog.Get<TweenAlpha>()) {
        // The same tween serves FadeOut, whose end handler switches the object off. Left in place,
        // it would do so when this fade-in ends.
        tween->ClearOnFinished();
        tween->SetValue(0);
        tween->PlayForward();
        tween->ResetToBeginning();
    }
}

/// Fades the dialog out and switches it off at the end; `closed` runs then.
void FadeOut(Component& dialog, std::function<void()> closed = {}) {
    SceneObject& object = dialog.Object();
    // The handler keeps the object by reference, so it may only run while the object exists. It
    // deactivates first, so `closed` already finds the dialog off.
    const auto end = [&object, closed = std::move(closed)] {
        object.SetActive(false);
        if (closed) closed();
    };
    TweenAlpha* tween = dialog.Get<TweenAlpha>();
    // Without a tween the dialog closes at once, and `closed` has run before this function
    // returns.
    if (!tween) {
        end();
        return;
    }
    tween->SetOnFinished(dialog, end);
    tween->PlayReverse();
}

void ClearCaption() {
    if (OverlayManager* fader = OverlayManager::Instance()) fader->ClearCaption();
}

}  // namespace

// The reward dialog

void RewardUI::Describe(Schema& s) {
    // Show uses the three required scrollers without a null test, so the scene has to bind them.
    // The plain fields may stay unset, and each use tests them.
    s.Field("AdLbl", &RewardUI::AdLbl)
        .Required("Reward", &RewardUI::Reward)
        .Required("Unlocks", &RewardUI::Unlocks)
        .Required("Bonus", &RewardUI::Bonus)
        .Field("ActiveBooster", &RewardUI::ActiveBooster)
        .Field("BoosterReward", &RewardUI::BoosterReward)
        .Field("Emergency", &RewardUI::Emergency);
    s.Method("OnOk", &RewardUI::OnOk).Method("OnNavigateEmergency", &RewardUI::OnNavigateEmergency);
    s.Method("OnBonus", &RewardUI::OnBonus);
}

// A booster just won takes precedence over the time left on a running one. With nbooster 0,
// activebooster 1000 and now 940, FormatTime gets the remaining 60 seconds.
std::string RewardUI::BoosterText(int nbooster, int64_t activebooster, int64_t now) {
    if (nbooster > 0) return "[ff0000]奖金![-][FFFF00] " + std::to_string(nbooster) + " 收到分钟信用助推器![-]";
    return "[FFFF00]剩余信贷助推器 " + RuTools::FormatTime(activebooster - now) + "![-]";
}

void RewardUI::Show(const RewardData& data, std::function<void(int)> okCallback, std::function<void()> adCallback) {
    _done = false;
    // Must be false before the count starts: it makes UpdateAdStatus hold back ad money until the
    // first count has ended.
    _animDone = false;
    _baseReward = data.Reward;
    _admoney = 0;
    _onOkCallback = std::move(okCallback);
    _onAdCallback = std::move(adCallback);
    Object().SetActive(true);

    Reward->ValueBegin = 0;
    Reward->ValueEnd = data.Reward;
    // Only this count has a follow-up; the other two run with an empty callback. WhileAlive ties
    // the captured `this` to the component's lifetime, since the count can end long after this
    // call.
    Reward->PlayProgress(WhileAlive(*this, [this] { OnRewardCompleted(); }));
    Unlocks->ValueBegin = 0;
    Unlocks->ValueEnd = std::max(0, data.Unlocks);  // fewer affordable items than before reads as none new
    Unlocks->PlayProgress({});
    Bonus->ValueBegin = 0;
    Bonus->ValueEnd = data.Bonus;
    Bonus->PlayProgress({});

    // The running-booster objects give way when this delivery won a booster itself, so the player
    // sees one message and not both.
    const bool running = data.ActiveBooster > 0 && data.NBooster == 0;
    for (const Ref<SceneObject>& object : ActiveBooster)
        if (object) object->SetActive(running);
    const int64_t now = RuTools::Seconds();
    if (BoosterReward) {
        // When no booster was won, the line shows only if the end lies in the future, so
        // BoosterText has a positive time to format.
        const bool show = data.NBooster > 0 || now < data.ActiveBooster;
        BoosterReward->Object().SetActive(show);
        if (show) BoosterReward->Text = BoosterText(data.NBooster, data.ActiveBooster, now);
    }
    // Next may be null. OnNavigateEmergency later reads the patient back from this button, so the
    // dialog keeps no copy of its own.
    if (Emergency) EmergencyButton::Fill(*Emergency, data.Next);
    if (AdLbl) AdLbl->Text = data.Ads ? "查看要接收的广告 $" + std::to_string(data.AdValue) : "免费信用卡不可用！";
    FadeIn(*this);
    Shared<UIHelper>().AddAll(Object(), true);
}

void RewardUI::OnOk() {
    ClearCaption();
    if (_done) return;
    // Ad money counts even if its count-up has not started. With a base of 500 and an ad worth 200
    // this reports 500 + 200 before OnRewardCompleted moves the amount, and 700 + 0 after it.
    if (_onOkCallback) _onOkCallback(_baseReward + _admoney);
    Hide();
}

// Closes without calling the OK callback; a caller that wants the reward reported goes through
// OnOk. _done is set before the fade, so presses during it are ignored.
void RewardUI::Hide() {
    _done = true;
    Shared<UIHelper>().RemoveAll(Object());
    FadeOut(*this);
}

void RewardUI::OnNavigateEmergency() {
    ClearCaption();
    if (_done) return;
    // When no button is being handled, the dialog's single emergency button stands in for the
    // pressed one.
    const UIButton* pressed = UIButton::Current() ? UIButton::Current() : Emergency.Get();
    PatientObjectData* patient = pressed ? EmergencyButton::Patient(*pressed) : nullptr;
    if (patient)
        if (ZoGameManager* session = ZoGameManager::Instance()) session->OnNavigateToEmergency(patient);
    // Choosing a route also accepts the reward. The session gets the navigation request first,
    // then the reward callback runs and the dialog closes, even when no patient was found.
    OnOk();
}

// This only passes the request on. The money is credited by UpdateAdStatus when it is called with
// `reward` set.
void RewardUI::OnBonus() {
    if (_onAdCallback) _onAdCallback();
}

void RewardUI::UpdateAdStatus(bool ads, int adValue, bool reward) {
    if (AdLbl) AdLbl->Text = ads ? "查看要接收的广告 $" + std::to_string(adValue) : "免费信用卡不可用！";
    if (!reward) return;
    _admoney += adValue;
    // While the first count still runs, the amount stays in _admoney and the end of that count
    // picks it up. Afterwards nothing else would, so the next count is started here.
    if (_animDone) OnRewardCompleted();
}

void RewardUI::OnRewardCompleted() {
    if (_done) return;
    // Moves the waiting money into the base and counts on from the old total. With a base of 500
    // and 200 waiting, the label runs from 500 to 700; _admoney is cleared so that OnOk does not
    // add the 200 twice.
    if (_admoney > 0) {
        Reward->ValueBegin = _baseReward;
        Reward->ValueEnd = _baseReward + _admoney;
        _baseReward += _admoney;
        _admoney = 0;
        Reward->PlayProgress(WhileAlive(*this, [this] { OnRewardCompleted(); }));
    }
    // Set even when a further count has just begun, so a later ad reward starts its own count at
    // once.
    _animDone = true;
}

// The GPS dialog

void SimpleGPSUI::Describe(Schema& s) {
    s.Field("Emergencies", &SimpleGPSUI::Emergencies).Field("NewItems", &SimpleGPSUI::NewItems);
    s.Method("OnNavigateEmergency", &SimpleGPSUI::OnNavigateEmergency)
        .Method("OnNavigateFuel", &SimpleGPSUI::OnNavigateFuel)
        .Method("OnNavigateDepot", &SimpleGPSUI::OnNavigateDepot)
        .Method("OnCancel", &SimpleGPSUI::OnCancel);
}

// Looks the session up again whenever the cached reference is empty. The result can still be null,
// so each caller tests it.
ZoGameManager* SimpleGPSUI::Session() {
    if (!_ggm) _ggm = ZoGameManager::Instance();
    return _ggm.Get();
}

// The number has its own colour and the words another. 1 gives "1 new item available!", 2 gives "2
// new items available!".
std::string SimpleGPSUI::NewItemsText(int newitems) {
    return "[ff0000]" + std::to_string(newitems) + "[-] " + ColorCode(RuTools::orange, true) + " new item" +
           (newitems >= 2 ? "s" : "") + " available![-]";
}

// Takes the vehicle camera, the game time and the sound away from the drive; OnCancel gives all
// three back, so every way out of the dialog has to pass through it.
void SimpleGPSUI::Show(const std::vector<PatientObjectData*>& patients, int newitems) {
    _done = false;
    if (ZoGameManager* session = Session()) session->EnableVehicleCamera(false);
    // Goes by the buttons, not the patients: with three buttons and two patients the third is
    // filled with null, and patients beyond the last button are not shown.
    for (size_t i = 0; i < Emergencies.size(); ++i)
        if (Emergencies[i]) EmergencyButton::Fill(*Emergencies[i], i < patients.size() ? patients[i] : nullptr);
    if (NewItems) {
        NewItems->Object().SetActive(newitems > 0);
        if (newitems > 0) NewItems->Text = NewItemsText(newitems);
    }
    Object().SetActive(true);
    FadeIn(*this);
    Time().Scale = 0;
    if (AudioSystem* audio = SharedStore::Find<AudioSystem>()) audio->PauseAll();
    Shared<UIHelper>().AddAll(Object(), true);
}

void SimpleGPSUI::OnNavigateEmergency() {
    if (_done) return;
    const UIButton* pressed = UIButton::Current();
    PatientObjectData* patient = pressed ? EmergencyButton::Patient(*pressed) : nullptr;
    // A button without a patient starts no route but still closes the dialog, which also sets the
    // game going again.
    if (patient)
        if (ZoGameManager* session = Session()) session->OnNavigateToEmergency(patient);
    OnCancel();
}

void SimpleGPSUI::OnNavigateFuel() {
    if (_done) return;
    if (ZoGameManager* session = Session()) session->OnNavigateToFuel();
    OnCancel();
}

void SimpleGPSUI::OnNavigateDepot() {
    if (_done) return;
    if (ZoGameManager* session = Session()) session->OnNavigateToDepot();
    OnCancel();
}

void SimpleGPSUI::OnCancel() {
    if (_done) return;
    // Set before anything is undone, so a second press during the fade cannot restore time and
    // sound twice.
    _done = true;
    _timer.Cancel();
    if (ZoGameManager* session = Session()) session->EnableVehicleCamera(true);
    Shared<UIHelper>().RemoveAll(Object());
    // The camera is back at once, but time and sound wait until the dialog has faded out. The
    // handler captures nothing, so it does not depend on this component.
    FadeOut(*this, [] {
        Time().Scale = 1;
        if (AudioSystem* audio = SharedStore::Find<AudioSystem>()) audio->ResumeAll();
    });
}

}  // namespace bly
