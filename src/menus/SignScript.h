#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace bly {

class UILabel;

/// The rules of the seven-day sign-in, apart from the panel: which day a claim pays and when the next one opens.
struct SignInRules {
    using DateTime = std::chrono::sys_seconds;  ///< A wall-clock reading of the player's room.

    static constexpr int Days = 7;

    /// A claim is possible: the last one was on an earlier calendar day.
    static bool IsOneDay(DateTime lastDay, DateTime today);
    /// "YYYY-MM-DD HH:MM:SS".
    static std::string Format(DateTime time);
    /// None for a text that is not a date and time in that form.
    static std::optional<DateTime> Parse(const std::string& text);
    /// The time to the midnight after `lastDay`, never below zero, as "剩余签到时间:HH:MM:SS".
    static std::string Countdown(DateTime lastDay, DateTime now);
    /// A stored count outside 0..7 counts as 0.
    static int ValidCount(int stored) { return stored < 0 || stored > Days ? 0 : stored; }
    /// The earliest date-time: no claim yet.
    static DateTime Never() { return DateTime{std::chrono::seconds{0}}; }
};

/// The sign-in panel: seven day markers, a claim button while today's claim is open, else the countdown to the next.
class SignScript : public Component {
public:
    static constexpr const char* SignNumPrefs = "SignNum";
    static constexpr const char* SignDataPrefs = "lastDay";
    static constexpr float CloseButtonDelay = 2;  ///< Seconds before the panel can be closed.

    Ref<SceneObject> CloseBtn;
    Ref<UILabel> reviceText;
    std::vector<Ref<SceneObject>> Gets;
    Ref<SceneObject> Container;

    static void Describe(Schema& s);

    void OnSignClick();
    void Return();
    void CloseBtnActive();
    int SignNum() const { return signNum; }

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnUpdate() override;
    void ShowMarkers();
    void GetCoin(const std::string& id);
    SceneObject* GetBtn() const;
    SignInRules::DateTime Now() const;

    int signNum = 0;
    SignInRules::DateTime today{}, lastDay{};
    bool isShowTime = false;
    bool IsReturn = false;
};

/// The menu's start panel: the first time in a run it leads to the sign-in panel, later straight to the content.
class BtnClick : public Component {
public:
    Ref<SceneObject> StartPanel, Sign, Con;

    static void Describe(Schema& s);
    void OnBtnStartClick();

private:
    void OnEnable() override;
    void OnQuit() override;
};

}  // namespace bly
