#pragma once

#include <string>

#include "menus/MenuSheet.h"

namespace bly {

class UIButton;
class UILabel;

/// The funds video and the advert button of the menu. Reachable from the funds display; the host calls
/// `Coin_CallBack` on it when the video has been watched.
class testMoney : public RuMenuSheet {
public:
    static void Describe(Schema& s);
    void OnBtnCoinVideo();
    void Coin_CallBack();
    void OnShowAD();

private:
    void OnStart() override;
    float t = 0;
};

/// Asks the host for its window advert when its object is enabled.
class Show : public Component {
public:
    bool isActive = false;
    static constexpr const char* WindowAdvertCall = "ShowWindowAD";

    static void Describe(Schema& s);

private:
    void OnEnable() override;
};

/// A page button that the host may hide: it asks the host at every enable and hides itself on the answer "-1".
class PageButtonManager : public Component {
public:
    Ref<SceneObject> go;  ///< The button when no object has the authored name.
    std::string TestValue = "-1";
    bool FirstEnable = false;

    static void Describe(Schema& s);

protected:
    void Answer(const std::string& value);
    void Open();
    void Enable(const char* setCall, const char* callback, const char* buttonName, const char* openCall);

private:
    const char* _openCall = "";
};

/// The privacy-policy button.
class PolicyManager : public PageButtonManager {
public:
    static void Describe(Schema& s);
    void setPolicy(const std::string& value) { Answer(value); }
    void Policy() { Open(); }

private:
    void OnEnable() override { Enable("SetPolicy", "setPolicy", "YinSiButton", "Policy"); }
};

/// The more-games button.
class MoreGameManager : public PageButtonManager {
public:
    static void Describe(Schema& s);
    void setMoreGame(const std::string& value) { Answer(value); }
    void MoreGame() { Open(); }

private:
    void OnEnable() override { Enable("SetMoreGame", "setMoreGame", "MoreGameButton", "MoreGame"); }
};

/// The support-mail label, which the host fills or hides.
class EmailManager : public Component {
public:
    Ref<UILabel> EmailNum;
    std::string TestValue = "-1";
    static constexpr const char* MailDomain = "";  ///< The host hands the whole address.

    static void Describe(Schema& s);
    void setEmail(const std::string& value);

private:
    void OnEnable() override;
};

}  // namespace bly
