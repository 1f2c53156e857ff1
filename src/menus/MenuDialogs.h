#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace bly {

class UILabel;

/// A menu dialog: it fades in through its alpha tween when shown, and fades out and switches off when hidden, as
/// the drive's dialogs do.
class MenuDialog : public Component {
public:
    Ref<UILabel> Description;

    static void Describe(Schema& s);
    bool IsShown() const;

protected:
    void FadeIn();
    void FadeOut();
};

/// Watch an advert for a reward: funds (1), burning garbage (2) or a wash (3).
class OfferUI : public MenuDialog {
public:
    static void Describe(Schema& s);
    void Show(int type, int adValue, std::function<void(int)> okCallback, std::function<void()> cancelCallback);
    void OnOk();
    void OnCancel();

private:
    std::function<void(int)> _okCallback;
    std::function<void()> _cancelCallback;
    int _type = 0;
};

/// Rate the game for funds.
class RateUI : public MenuDialog {
public:
    static void Describe(Schema& s);
    void Show(int adValue, std::function<void()> okCallback, std::function<void()> cancelCallback);
    void OnOk();
    void OnCancel();

private:
    std::function<void()> _okCallback, _cancelCallback;
};

/// Store products and an advert line. After the first choice, further presses are ignored while it fades out.
class AddFundsUI : public MenuDialog {
public:
    std::vector<Ref<SceneObject>> BuyFundsBtn;  ///< Named by the end of their product ids: "12k" for "<package>.12k".
    Ref<UILabel> AdsLbl;

    static void Describe(Schema& s);
    void Show(int adValue, bool ads, std::function<void(const std::string&)> buyFundsCallback,
              std::function<void()> buyAdsCallback, std::function<void()> cancelCallback);
    void BuyFunds();
    void BuyAds();
    void OnBuyCancel();

private:
    void Hide();

    int _adValue = 0;
    bool _done = false;
    std::function<void(const std::string&)> _onBuyCallback;
    std::function<void()> _onAdsCallback, _onCancelCallback;
};

}  // namespace bly
