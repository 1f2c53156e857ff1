/*
 * Runs the menu scene from creation to teardown. OnCreate finds or instantiates the game data,
 * OnStart loads the save and hands the player record, data and API to the sheets, and OnUpdate
 * opens the first sheet, then handles keys and sound levels. Server replies come back through
 * callbacks that update the player record and save it, and where funds change they refresh the
 * sheet on show. Two timers, one for statistics uploads and one for offers, belong to this
 * component and are cancelled in OnDestroy.
 */
#include <nlohmann/json.hpp>

#include "menus/MenuGameManager.h"

#include "data/APIManager.h"
#include "data/GameDataProperties.h"
#include "data/Globals.h"
#include "data/LocalPlayer.h"
#include "data/RuTools.h"
#include "menus/GarageSheet.h"
#include "menus/MenuDialogs.h"
#include "menus/MenuSheet.h"
#include "menus/MenuSheetManager.h"
#include "menus/MenuState.h"
#include "menus/WelcomeSheet.h"
#include "platform/audio/AudioSource.h"
#include "platform/car/CarSound.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Settings.h"
#include "platform/host/HostActivity.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Schema.h"
#include "platform/ui/Tag.h"
#include "platform/ui/Tweens.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UIHelper.h"
#include "session/ui/MessageManager.h"
#include "vehicle/AlarmBeacons.h"
#include "vehicle/VehicleInputManager.h"

namespace bly {
namespace {

constexpr float NarrowScreenFieldOfView = 75;  ///< Degrees, for screens squarer than 3:2.
constexpr float StatsInterval = 1;             ///< Seconds between two statistics uploads.

}  // namespace

void MenuGameManager::Describe(Schema& s) {
    s.Field("GameDataPrefab", &MenuGameManager::GameDataPrefab)
        .Field("SheetManager", &MenuGameManager::SheetManager)
        .Field("Sheets", &MenuGameManager::Sheets)
        .Field("WelcomeSheet", &MenuGameManager::Welcome)
        .Field("GarageSheet", &MenuGameManager::Garage)
        .Field("MainLight", &MenuGameManager::MainLight)
        .Field("Offer", &MenuGameManager::Offer)
        .Field("OfferBtns", &MenuGameManager::OfferBtns)
        .Field("MenuAudio", &MenuGameManager::MenuAudio)
        .Field("RadioChatter", &MenuGameManager::RadioChatter)
        .Field("UIBase", &MenuGameManager::UIBase)
        .Field("Dialogs", &MenuGameManager::Dialogs)
        .Method("OnOfferBtn", &MenuGameManager::OnOfferBtn)
        .Method("AddMoney", &MenuGameManager::AddMoney);
}

MenuGameManager* MenuGameManager::Instance() {
    return Current<MenuGameManager>().Get();
}

void MenuGameManager::OnCreate() {
    Shared<UIHelper>().Clear();
    ConnectDesktopServices();
    SceneObject* gameData = FindObject("_GameData_");
    // The data object is kept across scenes and found again by name, so a second visit to the menu
    // reuses it. The name set here must match the one searched for, or each visit would
    // instantiate another copy.
    if (!gameData && GameDataPrefab) {
        gameData = &Instantiate(*GameDataPrefab);
        gameData->Name = "_GameData_";
        KeepAcrossScenes(*gameData);
    }
    _data = gameData ? gameData->Get<GameDataProperties>() : nullptr;
    const IVec2 screen = Shared<Window>().Size();
    // Long side over short side, so orientation does not matter: 1024x768 gives 1.33 and gets the
    // wider view, 1920x1080 gives 1.78 and keeps the camera's own. The lower bound of 1 avoids
    // dividing by zero when the window reports no size.
    const float ratio = static_cast<float>(std::max(screen.x, screen.y)) / std::max(1, std::min(screen.x, screen.y));
    if (ratio < 1.5f)
        if (Camera* cam = Camera::Main()) cam->FieldOfView = NarrowScreenFieldOfView;
    Current<MenuGameManager>() = this;
}

void MenuGameManager::OnStart() {
    _local = &LocalPlayer::Instance();
    _api = APIManager::Instance();
    if (Sheets)
        for (MenuSheet* sheet : Sheets->GetAllInChildren<MenuSheet>(true)) _sheets.push_back(sheet);
    MenuState& state = Shared<MenuState>();
    // The flag lives in shared state, not in this component, so it tells the first menu of a run
    // from a later return to it. Only a return schedules the statistics upload below.
    const bool firstStart = !state.MenuStarted;
    state.MenuStarted = true;
    // Guards the record in memory: on a later visit to the menu, loading again would overwrite
    // progress that has not been written to disk.
    if (!_local->SaveGameLoaded) {
        if (!_local->Load(_data)) {
            Log::Debug("Unable to load saved data!");
            // With no save to read, the defaults follow the device: low memory turns off traffic
            // and shadows and lowers the quality, anything else starts at high quality.
            if (Globals::Instance().IsLowMemory()) {
                _local->GameQuality = Quality::eLow;
                _local->Traffic = false;
                _local->ShadowMode = 2;
                if (MainLight) MainLight->Shadows = false;
                Shared<Renderer>().SetQuality(QualityLevel::Low);
            } else {
                Shared<Renderer>().SetQuality(QualityLevel::High);
            }
            // A fresh record already names a vehicle, but the data does not yet count it as owned.
            if (VehicleProperties* vp = _data ? _data->GetVehicle(_local->VehicleID) : nullptr) vp->SetOwned(true);
        }
        // Set after a failed load too, since the fresh record is then the valid one and OnQuit may
        // write it.
        _local->SaveGameLoaded = true;
    }
    _local->RealGameplay = true;
    if (auto* volume = Object().Get<TweenVolume>()) volume->To = _local->MusicVolume;
    if (MenuAudio) MenuAudio->Volume = _local->MusicVolume;
    // Sheets need these pointers before they open. The first one is activated from OnUpdate some
    // frames later, so every collected sheet is set up by then.
    for (const auto& sheet : _sheets)
        if (sheet) sheet->Initialize(SheetManager, _api, _local, _data);
    _firstSheet = Welcome.Get();
    if (Garage) Garage->SpawnVehicle(_local->VehicleID);
    if (!firstStart) _syncStatsTimer = After(StatsInterval, [this] { SyncronizeStats(); });
    ArmOffer(5, 10);
}

void MenuGameManager::OnUpdate() {
    // -1 means not yet scheduled. The count starts at the first update, not at creation: a first
    // update on frame 120 opens the sheet on frame 125.
    if (_initFrame < 0) _initFrame = Time().FrameCount + FirstSheetDelayFrames;
    if (!_initialized && Time().FrameCount >= _initFrame) {
        _initialized = true;
        if (SheetManager) SheetManager->ActivateSheet(_firstSheet, true, 0);
    }
    Input& input = Shared<Input>();
    SceneObject* dialog = OpenDialog();
    // Runs on every frame, with or without a dialog, because the call without one is what gives
    // the page its keys back.
    KeepKeysTo(dialog);
    const bool modal = Shared<HostActivity>().Busy() || dialog;
    // The Escape that closes a video or a dialog is not also the menu's: the host may have let go of it already.
    const bool heldBack = modal || _wasModal;
    _wasModal = modal;
    if (input.KeyDown("Escape") && !heldBack && SheetManager) {
        MenuSheet* active = SheetManager->ActiveSheet();
        // On the welcome sheet Escape leaves the game. Elsewhere it goes back, but only if the
        // sheet has a previous or return sheet to go to.
        if (active && active == Welcome.Get())
            Welcome->OnExitGame();
        else if (auto* ru = dynamic_cast<RuMenuSheet*>(active); ru && (ru->PrevSheet || ru->ReturnSheet()))
            ru->OnPrevButton();
    }
    if (input.KeyDown("L") && Garage)
        if (VehicleInputManager* vim = Garage->VIM())
            if (AlarmBeacons* beacons = vim->Beacons()) beacons->Activate(true);
    // Followed every frame so that the chatter keeps to half the music level while that level
    // changes: .8 gives .4.
    if (MenuAudio && RadioChatter) RadioChatter->Volume = MenuAudio->Volume * .5f;
    // The van on the stand idles at the effect volume, which the options may change at any time.
    if (VehicleInputManager* vim = Garage ? Garage->VIM() : nullptr; vim && _local)
        if (CarSound* sound = vim->Sound()) sound->Volume = _local->SoundFxVolume;
}

// A visible message from MessageManager comes first, then the first active entry of `Dialogs` in
// list order. The result decides both which controls keep their keys and whether Escape reaches
// the page.
SceneObject* MenuGameManager::OpenDialog() const {
    if (MessageManager* messages = MessageManager::Instance(); messages && messages->Message) {
        SceneObject& message = messages->Message->Object();
        if (message.IsActive()) return &message;
    }
    for (const Ref<SceneObject>& dialog : Dialogs)
        if (dialog && dialog->IsActive()) return dialog.Get();
    return nullptr;
}

void MenuGameManager::KeepKeysTo(SceneObject* dialog) {
    // Nothing to do while the same dialog stays open. Without a dialog the held list must be empty
    // as well: if `_keysTo` already reads as null while keys are still held, the loop below must
    // still return them.
    if (dialog == _keysTo.Get() && (dialog || _heldKeys.empty())) return;
    // Keys go back before new ones are taken, even when one dialog follows another directly. The
    // second dialog's own controls may have lost their keys under the first, and would otherwise
    // stay without them.
    for (auto& [control, key] : _heldKeys)
        if (control) control->Key = key;
    _heldKeys.clear();
    _keysTo = dialog;
    if (!dialog || !UIBase) return;
    // A key presses a visible control even under a dialog, so the page's Return would start a drive behind the fuel
    // dialog's own Return. The page's controls give up their keys until the dialog has gone.
    for (UIControl* control : UIBase->GetAllInChildren<UIControl>(true))
        if (!control->Key.empty() && !control->Object().IsWithin(dialog)) {
            _heldKeys.emplace_back(control, control->Key);
            control->Key.clear();
        }
}

void MenuGameManager::SaveNow() {
    if (_local && _data) _local->Save(_data);
}

// Uploads one statistics record per call. The success callback schedules the next call a second
// later, so three waiting records go out as three requests in turn, and a fourth call finds none
// and ends the chain. Sending them one at a time matters because each request carries the serial
// returned by the one before.
void MenuGameManager::SyncronizeStats() {
    if (!_local || !_api) return;
    Profile& profile = _local->ActiveProfile();
    if (profile.UniqueId().value_or("").empty() || !_local->Online()) return;
    const std::optional<Stats> next = profile.GetNextStats();
    if (!next) return;
    Json request = Json::object();
    request["id"] = profile.ID();
    request["serial"] = profile.StatSerial();
    request["stats"] = next->StatDict();
    // The whole save travels along only while the server has no current copy; a successful reply
    // sets the flag and later requests carry statistics alone.
    if (!_local->ServerSaved) {
        const std::string save = _local->GetSaveForServer(_data);
        request["save"] = save;
        // Computed from the very string placed in the request. Building the save a second time
        // could yield different text that no longer fits this value.
        request["ru"] = LocalPlayer::GetSaveSerial(save, profile.SaveKey().value_or(""), _api->Offset);
    }
    // Copied into the callback by value, because `next` is gone by the time a later reply arrives
    // and the record is still needed to remove it from the profile.
    const Stats record = *next;
    _api->SendRequest("/stats/", request, *this, [this, record](APIResponse& r) {
        Profile& p = _local->ActiveProfile();
        if (!r.IsResponseSuccess()) {
            if (r.Error() == "errSerial" || r.Error() == "errNoVehicle") _local->ServerSaved = true;
            p.RemoveStats(record);
            return SaveNow();
        }
        _local->TotalMileage += record.Distance();
        // The server's serial replaces the local one and goes out with the next record.
        p.SetStatSerial(RuTools::GetDictInt("serial", r.Dict()));
        p.RemoveStats(record);
        _local->ServerSaved = true;
        // Saved after the removal, so that a restart does not find the uploaded record still
        // waiting and send it twice.
        SaveNow();
        _syncStatsTimer = After(StatsInterval, [this] { SyncronizeStats(); });
    });
}

// Cancelling first keeps at most one offer timer pending, whichever path arms it. The delay is
// drawn at random between the two bounds, in seconds.
void MenuGameManager::ArmOffer(float low, float high) {
    _offerTimer.Cancel();
    _offerTimer = After(Random().Range(low, high), [this] { OnOfferTimer(); });
}

void MenuGameManager::OnOfferTimer() {
    if (SceneObject* offer = _currentOffer.Get()) {
        offer->SetActive(false);
        return ArmOffer(20, 40);
    }
    ArmOffer(15, 30);
}

// One handler serves several buttons: the pressed button's Tag carries the offer type, which is
// passed through the dialog to OnOfferOk. A button without a Tag does nothing.
void MenuGameManager::OnOfferBtn() {
    UIButton* button = UIButton::Current();
    Tag* tag = button ? button->Object().Get<Tag>() : nullptr;
    if (!tag || !Offer || !_local) return;
    // A running booster doubles the advertised reward: an `AdValue` of 500 is shown as 1000.
    const bool booster = _api && _api->GetLedger().Booster();
    Offer->Show(
        tag->IntValue, _local->AdValue * (booster ? 2 : 1), [this](int type) { OnOfferOk(type); },
        [this] { OnOfferCancel(); });
}

void MenuGameManager::OnOfferOk(int type) {
    // Stops the offer timer while the request is under way; OnOfferReceived arms it again after a
    // successful reply.
    _offerTimer.Cancel();
    if (!_api || !_local) return;
    Json request = Json::object();
    request["id"] = _local->ActiveProfile().ID();
    request["type"] = type;
    _api->SendRequest("/offer/", request, *this, [this](APIResponse& r) { OnOfferReceived(r); });
}

void MenuGameManager::RefreshActiveFunds() {
    // The cast gives null for a missing sheet and for a sheet that is not a RuMenuSheet, so those
    // cases are skipped without a separate test.
    if (auto* ru = dynamic_cast<RuMenuSheet*>(SheetManager ? SheetManager->ActiveSheet() : nullptr)) ru->UpdateFunds();
}

void MenuGameManager::OnOfferReceived(APIResponse& r) {
    if (!r.IsResponseSuccess()) return;
    const Json& d = r.Dict();
    // The reply holds the new balance, not the amount won, so it is set and not added. With 1000
    // in hand and a reward of 500, it reads 1500.
    const int64_t funds = RuTools::GetDictLong("funds", d);
    Log::Debug("Offer: funds {}", funds);
    if (RuTools::GetDictInt("type", d) == 3 && Garage) Garage->WashVehicle();
    // An unchanged balance, as after a wash, skips the refresh and with it the pulse of the funds
    // label.
    if (funds != _local->Funds()) {
        _local->SetFunds(funds);
        RefreshActiveFunds();
    }
    SaveNow();
    if (SceneObject* offer = _currentOffer.Get()) offer->SetActive(false);
    _currentOffer = nullptr;
    ArmOffer(50, 120);
}

void MenuGameManager::AddMoney() {
    if (!_local || !_api) return;
    Log::Debug("Funds {}", _local->Funds());
    _local->SetFunds(_local->Funds() + 500);
    Log::Debug("Funds {}", _local->Funds());
    _api->SendRequest("/offer/", Json::object(), *this, [this](APIResponse& r) { OnReceived(r); });
}

void MenuGameManager::OnReceived(APIResponse& r) {
    if (!r.IsResponseSuccess()) return;
    const Json& d = r.Dict();
    if (RuTools::GetDictInt("type", d) == 3 && Garage) Garage->WashVehicle();
    const int64_t funds = RuTools::GetDictLong("funds", d);
    if (funds != _local->Funds()) {
        _local->SetFunds(funds + 500);
        RefreshActiveFunds();
    }
    SaveNow();
}

void MenuGameManager::OnIAPServerCompleted(APIResponse& r) {
    if (!_local) return;
    RuNotification* note = SheetManager ? SheetManager->Notification.Get() : nullptr;
    if (!r.IsResponseSuccess()) {
        const std::string error = r.Error().value_or("");
        // This error ends without a message to the player.
        if (error == "errIAPReceipt") return;
        if (error == "errFreeIAP") {
            MenuSheet::Message("对不起，本次免费促销活动已经结束.\n\nOrvanta团队");
            // The promotion is over, so the local free-purchase state is dropped along with
            // telling the player.
            _local->ClearFreeIap();
            return;
        }
        const std::string mail = Shared<Settings>().GetString("supportMail", "support@orvanta.example");
        MenuSheet::Message(
            "抱歉，接收您的购买时出现问题。别担心，确保你已连接到Insternet并重新启动游戏！欲了解更多信息，请写信"
            "至" +
            mail + "\n\nOrvanta团队");
        return;
    }
    const Json& d = r.Dict();
    if (auto iap = RuTools::GetDictString("iapid", d)) _local->AddIap(*iap);
    _local->SetFunds(RuTools::GetDictLong("funds", d));
    SaveNow();
    if (d.contains("items") && d["items"].is_array())
        for (const Json& id : d["items"]) _local->AddItem(RuTools::ToInt(id));
    if (d.contains("vehicles") && d["vehicles"].is_array() && _data)
        for (const Json& entry : d["vehicles"]) {
            // An entry is either a bare id or an array that starts with it: 7 and [7, 2] both mark
            // vehicle 7 as owned. Ids that the game data does not know are skipped.
            const Json& id = entry.is_array() && !entry.empty() ? entry[0] : entry;
            if (VehicleProperties* vp = _data->GetVehicle(RuTools::ToInt(id))) vp->SetOwned(true);
        }
    if (note) note->Add("Thank you!\nPurchase Successful!", true);
    // Comes last, so the sheet's own handler already sees the new funds, items and vehicles.
    if (auto* ru = dynamic_cast<RuMenuSheet*>(SheetManager ? SheetManager->ActiveSheet() : nullptr)) {
        ru->UpdateFunds();
        ru->OnBuyIAPCompleted(r);
    }
}

void MenuGameManager::OnQuit() {
    // Closing the window saves, but never before the save was loaded: a fresh record must not replace it.
    if (_local && _local->SaveGameLoaded) SaveNow();
}

void MenuGameManager::OnDestroy() {
    if (SheetManager && SheetManager->Notification) SheetManager->Notification->CancelActiveMessage(true);
    // Both timer callbacks capture this component and must not fire once it is gone.
    _syncStatsTimer.Cancel();
    _offerTimer.Cancel();
    // Clears the entry only if it is still this one, so a manager that registered in the meantime
    // stays reachable.
    if (Current<MenuGameManager>().Get() == this) Current<MenuGameManager>() = nullptr;
}

}  // namespace bly
