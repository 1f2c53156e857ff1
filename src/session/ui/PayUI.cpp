/*
 * Opens a pay dialog in three variants and reports the player's answer through callbacks. Each
 * variant's Show composes the texts and flags and hands them to Open with the callbacks; Open
 * clears _done, and Hide sets it again. The button methods check _done, so once the dialog has
 * closed a further press runs no callback.
 */
#include "session/ui/PayUI.h"

#include <cmath>

#include "platform/core/Clock.h"
#include "platform/core/Shared.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Schema.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIHelper.h"
#include "platform/ui/UILabel.h"
#include "session/ZoTollGate.h"
#include "session/ui/DialogFade.h"

namespace bly {

void PayUI::Describe(Schema& s) {
    s.Field("PayLbl", &PayUI::PayLbl).Field("AdLbl", &PayUI::AdLbl).Field("AdButton", &PayUI::AdButton);
    s.Method("OnBuyMoney", &PayUI::OnBuyMoney)
        .Method("OnBuyAds", &PayUI::OnBuyAds)
        .Method("OnBuyCancel", &PayUI::OnBuyCancel)
        .Method("Hide", &PayUI::Hide);
}

bool PayUI::IsShowing() const {
    // False from the moment the dialog closes, even if the object is still active for the fade,
    // and false before the first Open, as _done starts out true.
    return Object().IsActive() && !_done;
}

void PayUI::Open(const Texts& texts, RuTools::Callback buy, RuTools::Callback ads, RuTools::Callback cancel) {
    _done = false;
    _resumeTimeOnCancel = texts.ResumeTimeOnCancel;
    _onBuyCallback = std::move(buy);
    _onAdsCallback = std::move(ads);
    _onCancelCallback = std::move(cancel);
    Object().SetActive(true);
    if (PayLbl) PayLbl->Text = texts.Pay;
    if (AdLbl) AdLbl->Text = texts.Ad;
    if (AdButton) AdButton->SetInteractable(texts.AdsEnabled);
    DialogFade::In(*this);
    Shared<UIHelper>().AddAll(Object(), true);
}

void PayUI::Answer(const RuTools::Callback& callback) {
    if (_done) return;
    // The callback first: it may read the dialog's state before it closes.
    if (callback) callback();
    Hide();
}

void PayUI::OnBuyMoney() {
    Answer(_onBuyCallback);
}

void PayUI::OnBuyAds() {
    Answer(_onAdsCallback);
}

void PayUI::OnBuyCancel() {
    // Help may be called from the paused quit confirmation: leaving it must never leave the game stopped.
    if (_resumeTimeOnCancel) Time().Scale = 1;
    // A late cancel may have set time running above, but it goes no further. Unlike in Answer, the
    // dialog closes before the callback, so a cancel callback finds IsAnswered true.
    if (_done) return;
    Hide();
    if (_onCancelCallback) _onCancelCallback();
}

void PayUI::Hide() {
    _done = true;
    Shared<UIHelper>().RemoveAll(Object());
    DialogFade::Out(*this);
}

// The variants

void TollUI::Describe(Schema& s) {
    // The base registers the shared labels and button methods on the same schema.
    PayUI::Describe(s);
    s.Field("DescLbl", &TollUI::DescLbl).Field("TitleLbl", &TollUI::TitleLbl);
}

std::string TollUI::PayText(int adValue, float priceInAdValue) {
    // Rounds to whole funds, with halves going to the even number in the default rounding mode: 5
    // at a factor of 0.5 is 2.5 and gives "Pay $2", while 7 gives 3.5 and "Pay $4".
    return "Pay $" + std::to_string(static_cast<int>(std::nearbyint(static_cast<float>(adValue) * priceInAdValue)));
}

void TollUI::Show(int adValue, ZoTollGate* gate, bool ads, RuTools::Callback buyMoneyCallback,
                  RuTools::Callback buyAdsCallback, RuTools::Callback cancelCallback) {
    _tg = gate;
    // Without a gate the default factor applies, and the texts are those of a toll road.
    const float price = gate ? gate->PriceInAdValue : ZoTollGate::DefaultPrice;
    const bool ferry = gate && gate->Ferry;
    if (DescLbl) DescLbl->Text = ferry ? FerryText : TollText;
    if (TitleLbl) TitleLbl->Text = ferry ? FerryTitle : TollTitle;
    // The advert label's own text is passed back in, so that Open, which writes both labels,
    // leaves it unchanged.
    Open({PayText(adValue, price), AdLbl ? AdLbl->Text : std::string(), ads, false}, std::move(buyMoneyCallback),
         std::move(buyAdsCallback), std::move(cancelCallback));
}

void CarwashUI::Describe(Schema& s) {
    PayUI::Describe(s);
}

void CarwashUI::Show(int adValue, bool ads, RuTools::Callback buyMoneyCallback, RuTools::Callback buyAdsCallback,
                     RuTools::Callback cancelCallback) {
    // Here adValue is the price itself, with no factor: 50 gives "Pay $50". The ads flag picks the
    // advert text and also enables the button.
    Open({"Pay $" + std::to_string(adValue), ads ? FreeWashText : NoFreeWashText, ads, false},
         std::move(buyMoneyCallback), std::move(buyAdsCallback), std::move(cancelCallback));
}

void HelpUI::Describe(Schema& s) {
    PayUI::Describe(s);
}

// Neither adValue nor ads has an effect. Of the two flags passed on, the first keeps the advert
// button enabled and the second makes a cancel set the time scale to 1.
void HelpUI::Show(int /*adValue*/, bool /*ads*/, RuTools::Callback buyMoneyCallback, RuTools::Callback buyAdsCallback,
                  RuTools::Callback cancelCallback) {
    // The advert button only shows a line; help itself is always free.
    Open({PayText, FreeHelpText, true, true}, std::move(buyMoneyCallback), std::move(buyAdsCallback),
         std::move(cancelCallback));
}

}  // namespace bly
