/*
 * Connects menu objects to the host application through named calls. Requests go out by call name,
 * some with the object's name and a callback name, and answers arrive at methods registered in
 * Describe. Page buttons and the mail label ask again at each enable and hide on "-1", while the
 * coin callback sends a server request whose answer goes to the menu manager.
 */
#include <nlohmann/json.hpp>

#include "menus/HostHooks.h"

#include "data/APIManager.h"
#include "data/LocalPlayer.h"
#include "menus/MenuGameManager.h"
#include "platform/core/Log.h"
#include "platform/host/HostActivity.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Schema.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"

namespace bly {

void testMoney::Describe(Schema& s) {
    RuMenuSheet::Describe(s);
    s.Method("OnBtnCoinVideo", &testMoney::OnBtnCoinVideo)
        .Method("Coin_CallBack", &testMoney::Coin_CallBack)
        .Method("OnShowAD", &testMoney::OnShowAD);
}

void testMoney::OnStart() {
    _local = &LocalPlayer::Instance();
    Log::Debug("Funds {}", _local->Funds());
}

void testMoney::OnBtnCoinVideo() {
    if (APIManager* api = APIManager::Instance()) api->dictString = ProductId(".12k");
    Log::Debug("VideoCoin");
    Shared<HostActivity>().Call("VideoCoin");
}

// Does nothing without an APIManager. The request carries the current funds, and this sheet does
// not change them itself.
void testMoney::Coin_CallBack() {
    APIManager* api = APIManager::Instance();
    if (!api) return;
    api->dictString = ProductId(".12k");
    Json request = Json::object();
    request["status"] = "ok";
    request["funds"] = LocalPlayer::Instance().Funds();
    api->SendRequest("/iap/", request, *this, [](APIResponse& r) {
        // The menu manager is looked up when the answer arrives, not when the request is sent, as
        // it may be gone by then.
        if (MenuGameManager* menu = MenuGameManager::Instance()) menu->OnIAPServerCompleted(r);
    });
}

void testMoney::OnShowAD() {
    Log::Debug("AD");
    Shared<HostActivity>().Call("ShowAD");
}

void Show::Describe(Schema& s) {
    s.Field("isActive", &Show::isActive);
}

void Show::OnEnable() {
    // isActive starts false, so the advert is requested only where the scene data or other code
    // turns it on.
    if (!isActive) return;
    Log::Debug("AD");
    Shared<HostActivity>().Call(WindowAdvertCall);
}

void PageButtonManager::Describe(Schema& s) {
    s.Field("go", &PageButtonManager::go).Field("TestValue", &PageButtonManager::TestValue);
}

// The host is asked at every enable, but the click handler is attached once. FirstEnable turns
// true after the first pass and so means "already wired". If no object is called buttonName, go is
// used as the button.
void PageButtonManager::Enable(const char* setCall, const char* callback, const char* buttonName,
                               const char* openCall) {
    _openCall = openCall;
    Shared<HostActivity>().Call(setCall, {Object().Name, callback, TestValue});
    if (FirstEnable) return;
    FirstEnable = true;
    SceneObject* button = FindObject(buttonName);
    if (!button) button = go.Get();
    if (UIButton* click = button ? button->Get<UIButton>() : nullptr) click->OnClick.Set(*this, [this] { Open(); });
    Log::Debug("Host hook: {} on {}", buttonName, button ? button->Name : std::string("nothing"));
}

// Only "-1" has an effect; other answers leave the object as it is and do not show it again. The
// object hidden is this component's own, which need not be the button found by name.
void PageButtonManager::Answer(const std::string& value) {
    if (value != "-1") return;
    Log::Debug("隐藏{}", Object().Name);
    Object().SetActive(false);
}

void PageButtonManager::Open() {
    Log::Debug("{}", _openCall);
    Shared<HostActivity>().Call(_openCall);
}

void PolicyManager::Describe(Schema& s) {
    PageButtonManager::Describe(s);
    s.Method("setPolicy", &PolicyManager::setPolicy).Method("Policy", &PolicyManager::Policy);
}

void MoreGameManager::Describe(Schema& s) {
    PageButtonManager::Describe(s);
    s.Method("setMoreGame", &MoreGameManager::setMoreGame).Method("MoreGame", &MoreGameManager::MoreGame);
}

void EmailManager::Describe(Schema& s) {
    s.Field("EmailNum", &EmailManager::EmailNum)
        .Field("TestValue", &EmailManager::TestValue)
        .Method("setEmail", &EmailManager::setEmail);
}

void EmailManager::OnEnable() {
    Shared<HostActivity>().Call("SetEmail", {Object().Name, "setEmail", TestValue});
    if (auto* button = Get<UIButton>()) button->SetEnabled(false);
}

// "-1" hides the label's object and leaves the text alone. Other values are shown between the
// fixed prefix and MailDomain.
void EmailManager::setEmail(const std::string& value) {
    if (value == "-1") {
        Log::Debug("隐藏{}", Object().Name);
        Object().SetActive(false);
        return;
    }
    if (EmailNum) EmailNum->Text = "客服邮箱：" + value + MailDomain;
}

}  // namespace bly
