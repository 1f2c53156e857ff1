#pragma once

#include <string>

#include "data/RuTools.h"
#include "platform/scene/Component.h"

namespace bly {

class UIButton;
class UILabel;
class ZoTollGate;

/// The roadside pay dialogs (toll, car wash, help) are one dialog: a pay button, an advert button and a cancel
/// button, each answer reported once. What differs is the texts, whether the advert button works, and whether
/// cancelling also sets the game's time running again; the subclasses below are those differences.
class PayUI : public Component {
public:
    Ref<UILabel> PayLbl;     ///< On the pay button.
    Ref<UILabel> AdLbl;      ///< On the advert button.
    Ref<UIButton> AdButton;  ///< Enabled only where the dialog offers adverts.

    static void Describe(Schema& s);

    void OnBuyMoney();
    void OnBuyAds();
    void OnBuyCancel();
    void Hide();

    bool IsAnswered() const { return _done; }
    bool IsShowing() const;

protected:
    struct Texts {
        std::string Pay, Ad;
        bool AdsEnabled = false;
        bool ResumeTimeOnCancel = false;
    };
    void Open(const Texts& texts, RuTools::Callback buy, RuTools::Callback ads, RuTools::Callback cancel);

private:
    void Answer(const RuTools::Callback& callback);

    bool _done = true;
    bool _resumeTimeOnCancel = false;
    RuTools::Callback _onBuyCallback, _onAdsCallback, _onCancelCallback;
};

/// The toll gate's and the ferry's dialog.
class TollUI : public PayUI {
public:
    static constexpr const char* FerryText = "渡轮载你过河。付款后闸门打开，你的车辆获得船票。";
    static constexpr const char* TollText = "这是一条收费公路。付款后闸门打开。";
    static constexpr const char* FerryTitle = "渡轮";
    static constexpr const char* TollTitle = "收费站";

    Ref<UILabel> DescLbl;
    Ref<UILabel> TitleLbl;  ///< Names the place: a ferry or a toll station.

    static void Describe(Schema& s);
    void Show(int adValue, ZoTollGate* gate, bool ads, RuTools::Callback buyMoneyCallback,
              RuTools::Callback buyAdsCallback, RuTools::Callback cancelCallback);
    ZoTollGate* Gate() const { return _tg.Get(); }

    /// "Pay $" and the toll in whole funds.
    static std::string PayText(int adValue, float priceInAdValue);

private:
    Ref<ZoTollGate> _tg;
};

/// The car wash's dialog.
class CarwashUI : public PayUI {
public:
    static constexpr const char* FreeWashText = "View ad to receive free wash!";
    static constexpr const char* NoFreeWashText = "Free wash not available!";

    static void Describe(Schema& s);
    void Show(int adValue, bool ads, RuTools::Callback buyMoneyCallback, RuTools::Callback buyAdsCallback,
              RuTools::Callback cancelCallback);
};

/// Roadside help's dialog: help is free, its button only sends the request.
class HelpUI : public PayUI {
public:
    static constexpr const char* FreeHelpText = "查看广告获得免费帮助!";
    static constexpr const char* PayText = "观看视频";

    static void Describe(Schema& s);
    void Show(int adValue, bool ads, RuTools::Callback buyMoneyCallback, RuTools::Callback buyAdsCallback,
              RuTools::Callback cancelCallback);
};

}  // namespace bly
