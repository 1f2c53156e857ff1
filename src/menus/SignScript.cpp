/*
 * Pays one sign-in reward per calendar day in rounds of seven and shows the wait until the next.
 * `SignInRules` does the date arithmetic without touching the scene; the panel reads the count and
 * the last claim from the preferences in `OnStart`, then offers the claim button or a countdown. A
 * claim stores both values again and sends the day number to the server, whose answer goes to the
 * menu manager. The start panel keeps a separate flag, with which it skips the sign-in after its
 * first use in a run.
 */
#include <nlohmann/json.hpp>

#include "menus/SignScript.h"

#include <fmt/format.h>

#include <cstdio>

#include "data/APIManager.h"
#include "data/LocalPlayer.h"
#include "menus/MenuGameManager.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Schema.h"
#include "platform/ui/UILabel.h"

namespace bly {

using namespace std::chrono;

// Compares calendar days, not spans of 24 hours: after a claim at 23:50 the next is open at 00:10.
// The second test refuses a last claim that lies in the future, as when the clock was set back.
bool SignInRules::IsOneDay(DateTime lastDay, DateTime today) {
    if (floor<days>(lastDay) == floor<days>(today)) return false;
    return lastDay < today;
}

std::string SignInRules::Format(DateTime time) {
    const auto day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss clock{time - day};
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), clock.hours().count(),
                       clock.minutes().count(), clock.seconds().count());
}

std::optional<SignInRules::DateTime> SignInRules::Parse(const std::string& text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, used = 0;
    // `%n` stores the number of characters read and isn't counted among the six results; comparing
    // it with the length refuses trailing text.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &used) != 6) return {};
    if (static_cast<size_t>(used) != text.size() || h > 23 || mi > 59 || s > 59 || h < 0 || mi < 0 || s < 0) return {};
    const year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // The scan checks digits, not the calendar: 30 February gets this far and is turned down here.
    if (!date.ok()) return {};
    return sys_days{date} + hours{h} + minutes{mi} + seconds{s};
}

// After a claim at 22:00, a call at 22:30 gives 01:30:00; past midnight the result stays at zero.
// The hours don't wrap at 24, so a last claim dated tomorrow shows more than a day.
std::string SignInRules::Countdown(DateTime lastDay, DateTime now) {
    const DateTime midnight = floor<days>(lastDay) + days{1};
    const seconds left = std::max(seconds{0}, midnight - now);
    const hh_mm_ss parts{left};
    return fmt::format("剩余签到时间:{:02}:{:02}:{:02}", parts.hours().count(), parts.minutes().count(),
                       parts.seconds().count());
}

void SignScript::Describe(Schema& s) {
    s.Field("CloseBtn", &SignScript::CloseBtn)
        .Field("reviceText", &SignScript::reviceText)
        .Field("Gets", &SignScript::Gets)
        .Field("Container", &SignScript::Container)
        .Method("OnSignClick", &SignScript::OnSignClick)
        .Method("Return", &SignScript::Return)
        .Method("CloseBtnActive", &SignScript::CloseBtnActive);
}

SignInRules::DateTime SignScript::Now() const {
    return floor<seconds>(Shared<Clock>().Local());
}

SceneObject* SignScript::GetBtn() const {
    return Object().FindDeep("GetBtn");
}

void SignScript::OnEnable() {
    CallLater("CloseBtnActive", CloseButtonDelay);
}

// Hides the close button again, so that the delay started in `OnEnable` also applies to the next
// opening.
void SignScript::OnDisable() {
    if (CloseBtn) CloseBtn->SetActive(false);
}

void SignScript::CloseBtnActive() {
    if (CloseBtn) CloseBtn->SetActive(true);
}

void SignScript::ShowMarkers() {
    for (int i = 0; i < signNum && i < static_cast<int>(Gets.size()); ++i)
        if (Gets[i]) Gets[i]->SetActive(true);
}

void SignScript::OnStart() {
    Preferences& prefs = Shared<Preferences>();
    today = Now();
    signNum = SignInRules::ValidCount(prefs.GetInt(SignNumPrefs, 0));
    // A missing or unreadable date becomes the earliest one, which leaves the claim open.
    lastDay = SignInRules::Parse(prefs.GetString(SignDataPrefs, "")).value_or(SignInRules::Never());
    ShowMarkers();
    if (SignInRules::IsOneDay(lastDay, today)) {
        Log::Debug("可以领取！");
        // A count of 7 is a finished round. It is kept until a later day, when it drops to 0 and
        // the next claim pays day 1.
        if (signNum > SignInRules::Days - 1) {
            prefs.Delete(SignNumPrefs);
            signNum = 0;
        }
        if (SceneObject* get = GetBtn()) get->SetActive(true);
    } else {
        isShowTime = true;
        if (SceneObject* get = GetBtn()) get->SetActive(false);
    }
}

void SignScript::OnUpdate() {
    if (isShowTime && reviceText) reviceText->Text = SignInRules::Countdown(lastDay, Now());
}

void SignScript::OnSignClick() {
    Preferences& prefs = Shared<Preferences>();
    isShowTime = true;
    // The count rises before it is stored and sent: with 2 claims behind, this one pays day "3".
    ++signNum;
    today = Now();
    lastDay = today;
    prefs.SetString(SignDataPrefs, SignInRules::Format(lastDay));
    prefs.SetInt(SignNumPrefs, signNum);
    if (SceneObject* get = GetBtn()) get->SetActive(false);
    ShowMarkers();
    if (signNum >= 1 && signNum <= SignInRules::Days) {
        prefs.SetInt("qiandao", signNum);
        GetCoin(std::to_string(signNum));
    }
}

void SignScript::GetCoin(const std::string& id) {
    APIManager* api = APIManager::Instance();
    if (!api) return;
    api->dictString = id;
    Json request = Json::object();
    request["status"] = "ok";
    request["funds"] = LocalPlayer::Instance().Funds();
    api->SendRequest("/iap/", request, *this, [](APIResponse& r) {
        if (MenuGameManager* menu = MenuGameManager::Instance()) menu->OnIAPServerCompleted(r);
    });
}

void SignScript::Return() {
    if (SceneObject* panel = FindObject("SignPanel"))
        panel->SetActive(false);
    else
        Object().SetActive(false);
    if (Container) Container->SetActive(true);
}

void BtnClick::Describe(Schema& s) {
    s.Field("StartPanel", &BtnClick::StartPanel)
        .Field("Sign", &BtnClick::Sign)
        .Field("Con", &BtnClick::Con)
        .Method("OnBtnStartClick", &BtnClick::OnBtnStartClick);
}

void BtnClick::OnEnable() {
    if (Shared<Preferences>().GetInt("IsSign", 0) != 1) return;
    if (StartPanel) StartPanel->SetActive(false);
    if (Sign) Sign->SetActive(false);
    if (Con) Con->SetActive(true);
}

void BtnClick::OnBtnStartClick() {
    Shared<Preferences>().SetInt("IsSign", 1);
    if (StartPanel) StartPanel->SetActive(false);
    if (Sign) Sign->SetActive(true);
}

// Clears the flag, so the next run begins with the start panel again.
void BtnClick::OnQuit() {
    Shared<Preferences>().SetInt("IsSign", 0);
}

}  // namespace bly
