/*
 * Provides the base for menu pages: switching their objects on and off, moving to the next or
 * previous page with a camera flight, and, in RuMenuSheet, funds, the shop and paid requests.
 * Navigation goes through the sheet manager, which may refuse a switch, so the camera moves only
 * after it accepts. A visit to the shop is a detour: the shop remembers its caller, and going back
 * returns there with the camera set at once instead of flown.
 */
#include <nlohmann/json.hpp>

#include "menus/MenuSheet.h"

#include "data/APIManager.h"
#include "data/GameDataProperties.h"
#include "data/Globals.h"
#include "data/LocalPlayer.h"
#include "data/RuTools.h"
#include "menus/MenuDialogs.h"
#include "menus/MenuSheetManager.h"
#include "menus/ShopSheet.h"
#include "menus/WelcomeSheet.h"
#include "platform/anim/CameraPath.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/scene/Schema.h"
#include "platform/ui/Tweens.h"
#include "platform/ui/UILabel.h"
#include "session/ui/MessageManager.h"

namespace bly {

void MenuSheet::Describe(Schema& s) {
    s.Field("Objs", &MenuSheet::Objs)
        .Field("NextSheet", &MenuSheet::NextSheet)
        .Field("PrevSheet", &MenuSheet::PrevSheet)
        .Field("NextAnim", &MenuSheet::NextAnim)
        .Field("PrevAnim", &MenuSheet::PrevAnim)
        .Field("ReverseNextAnim", &MenuSheet::ReverseNextAnim)
        .Field("ReversePrevAnim", &MenuSheet::ReversePrevAnim)
        .Method("OnNextButton", &MenuSheet::OnNextButton)
        .Method("OnPrevButton", &MenuSheet::OnPrevButton);
}

void MenuSheet::OnCreate() {
    _manager = Object().GetInParents<MenuSheetManager>();
    // Pages start hidden, until the manager activates one.
    DeactivateSheet();
}

void MenuSheet::Initialize(MenuSheetManager* manager, APIManager* api, LocalPlayer* local, GameDataProperties* data) {
    _manager = manager;
    _api = api;
    _local = local;
    _data = data;
}

void MenuSheet::ActivateSheet() {
    for (const auto& obj : Objs)
        if (obj) obj->SetActive(true);
}

void MenuSheet::DeactivateSheet() {
    for (const auto& obj : Objs)
        if (obj) obj->SetActive(false);
    // Hiding clears the flag at once, while showing sets it only in OnFadeInCompleted, so it stays
    // false during a fade in.
    _sheetVisible = false;
}

void MenuSheet::OnFadeInCompleted() {
    _sheetVisible = true;
}

bool MenuSheet::SwitchWithFlight(MenuSheet* target, CameraPath* flight, bool reverse, float time, bool black) {
    if (!target || !_manager) return false;
    // Asked before the flight starts: if the manager refuses, the camera must stay with the page
    // that is still on show.
    if (!_manager->ActivateSheet(target, black, time)) return false;
    if (flight) reverse ? flight->PlayBackwards() : flight->Play();
    return true;
}

bool MenuSheet::BoosterRunning() const {
    return _api && _api->GetLedger().Booster();
}

RuNotification* MenuSheet::Notes() const {
    // May be null, so callers test it before adding a toast.
    return _manager ? _manager->Notification.Get() : nullptr;
}

void MenuSheet::Message(const std::string& text, const std::string& oktext) {
    if (MessageManager* messages = MessageManager::Instance()) messages->AddMessage(text, {}, {}, oktext);
}

void MenuSheet::OnNextButton() {
    if (!NextSheet) return;
    // The fade lasts as long as the flight: with a 1.5 second flight the page changes over 1.5
    // seconds. Without a flight the time is 0 here, whereas RuMenuSheet uses `TransitionTime`.
    SwitchWithFlight(NextSheet, NextAnim, ReverseNextAnim, NextAnim ? NextAnim->Duration() : 0);
}

void MenuSheet::OnPrevButton() {
    if (!PrevSheet) return;
    SwitchWithFlight(PrevSheet, PrevAnim, ReversePrevAnim, PrevAnim ? PrevAnim->Duration() : 0);
}

void RuMenuSheet::Describe(Schema& s) {
    MenuSheet::Describe(s);
    s.Field("Shop", &RuMenuSheet::Shop)
        .Field("Funds", &RuMenuSheet::Funds)
        .Field("AddFunds", &RuMenuSheet::AddFunds)
        .Field("BuyIAP", &RuMenuSheet::BuyIAP)
        .Field("Locked", &RuMenuSheet::Locked)
        .Field("TransitionTime", &RuMenuSheet::TransitionTime)
        .Method("OnOpenShop", &RuMenuSheet::OnOpenShop)
        .Method("OnAddFundsBtn", &RuMenuSheet::OnAddFundsBtn)
        .Method("DoBuyAd", &RuMenuSheet::DoBuyAd);
}

void RuMenuSheet::ActivateSheet() {
    MenuSheet::ActivateSheet();
    // While the welcome sheet's first show is pending, the funds label is neither filled nor
    // pulsed.
    if (!WelcomeSheet::FirstShowPending()) UpdateFunds();
    // Set for a single activation and cleared here, so later ones leave the camera to the flights.
    // A sheet with a `PrevAnim` takes that path's end pose; one without it uses the pose kept by
    // SaveCamera.
    if (_snapcamera) {
        _snapcamera = false;
        if (PrevAnim)
            PrevAnim->JumpToEnd();
        else
            RestoreCamera();
    }
    if (Locked) Locked->SetActive(false);
    if (BuyIAP) BuyIAP->SetActive(false);
}

void RuMenuSheet::UpdateFunds() {
    if (!Funds || !_local) return;
    Funds->Text = "$" + std::to_string(_local->Funds());
    if (auto* pulse = Funds->Object().Get<TweenScale>()) {
        // Rewound first, so a second change during a running pulse starts it afresh.
        pulse->ResetToBeginning();
        pulse->PlayForward();
    }
}

void RuMenuSheet::OnNextButton() {
    if (!NextSheet) return;
    SwitchWithFlight(NextSheet, NextAnim, ReverseNextAnim, NextAnim ? NextAnim->Duration() : TransitionTime);
}

void RuMenuSheet::OnPrevButton() {
    // A return sheet takes precedence over `PrevSheet`. It serves once and is then cleared, so the
    // next press follows the normal order of pages.
    if (RuMenuSheet* back = _returnSheet.Get()) {
        // Must be set before the activation below, because ActivateSheet reads it to place the
        // camera.
        back->_snapcamera = true;
        if (_manager) _manager->ActivateSheet(back, true, 0);
        _returnSheet = nullptr;
        return;
    }
    if (!PrevSheet) return;
    SwitchWithFlight(PrevSheet, PrevAnim, ReversePrevAnim, PrevAnim ? PrevAnim->Duration() : TransitionTime);
}

std::string RuMenuSheet::ProductId(const std::string& suffix) {
    // The suffix brings its own dot: ".30k" after a package id of "com.example.game" gives
    // "com.example.game.30k".
    return Globals::Instance().PackageId + suffix;
}

std::string RuMenuSheet::GetActiveIAPItem() {
    return ProductId(".30k");
}

void RuMenuSheet::SaveCamera() {
    if (Camera* cam = Camera::Main()) {
        _campos = cam->Object().Position();
        _camrot = cam->Object().Rotation();
    }
}

void RuMenuSheet::RestoreCamera() {
    if (Camera* cam = Camera::Main()) cam->Object().SetPose(_campos, _camrot);
}

void RuMenuSheet::OnOpenShop() {
    if (!Shop || !_manager) return;
    // Matches the choice in ActivateSheet: only a sheet without a `PrevAnim` needs its camera pose
    // stored for the way back.
    if (!PrevAnim) SaveCamera();
    // The shop's camera flag, return sheet and default item are all set before it is activated, so
    // they are in place when it opens.
    Shop->SetSnapCamera(true);
    Shop->SetReturnSheet(this);
    Shop->DefaultItem = GetActiveIAPItem();
    _manager->ActivateSheet(Shop, true, 0);
}

void RuMenuSheet::OnAddFundsBtn() {
    Log::Debug("11");
    if (!AddFunds || !_local) return;
    const int value = _local->AdValue * (BoosterRunning() ? 2 : 1);
    AddFunds->Show(
        value, false, [](const std::string&) {}, [] {}, {});
}

void RuMenuSheet::DoBuyAd() {
    if (!_api || !_local) return;
    Json request = Json::object();
    request["id"] = _local->ActiveProfile().ID();
    // The token goes out with the request, and a successful reply may bring a new one, which
    // replaces it for the next purchase.
    request["token"] = _local->Token;
    _api->SendRequest("/ad/", request, *this, [this](APIResponse& r) { OnBuyAdCompleted(r); });
}

void RuMenuSheet::OnBuyAdCompleted(APIResponse& r) {
    RuNotification* note = Notes();
    if (r.IsResponseSuccess()) {
        const int64_t funds = RuTools::GetDictLong("funds", r.Dict());
        // The reply holds the new balance, so the gain must be worked out before SetFunds
        // overwrites the old one: 1500 against 1000 shows "500 added!".
        if (note) note->Add(std::to_string(funds - _local->Funds()) + " added!", true);
        _local->SetFunds(funds);
        if (auto token = RuTools::GetDictString("token", r.Dict())) _local->Token = *token;
        UpdateFunds();
    } else if (r.Error() == "errToken") {
        if (note) note->Add("Transaction failed! Please restart the game!", true);
    } else if (note) {
        // Any other error is shown to the player as the server's own text.
        note->Add(r.Error().value_or(""), true);
    }
}

}  // namespace bly
