/*
 * Runs the menu's pop-up dialogs, which share a description label and a fade. Each Show stores the
 * caller's callbacks, writes the text and fades in; a button then runs the matching callback and
 * fades the dialog out. The funds dialog also keeps a flag that makes it accept one choice per
 * showing.
 */
#include "menus/MenuDialogs.h"

#include "menus/MenuSheet.h"
#include "platform/scene/Schema.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "session/ui/DialogFade.h"

namespace bly {

void MenuDialog::Describe(Schema& s) {
    s.Field("Description", &MenuDialog::Description);
}

bool MenuDialog::IsShown() const {
    return Object().IsActive();
}

void MenuDialog::FadeIn() {
    // Activated before the fade begins, so IsShown already reports true while the dialog is fading
    // in.
    Object().SetActive(true);
    DialogFade::In(*this);
}

void MenuDialog::FadeOut() {
    DialogFade::Out(*this);
}

void OfferUI::Describe(Schema& s) {
    MenuDialog::Describe(s);
    s.Method("OnOk", &OfferUI::OnOk).Method("OnCancel", &OfferUI::OnCancel);
}

// The type selects the text and is handed back to the ok callback, so one callback can serve
// several offers. Only type 1 shows adValue, and a type outside 1 to 3 leaves the previous text
// standing.
void OfferUI::Show(int type, int adValue, std::function<void(int)> okCallback, std::function<void()> cancelCallback) {
    _type = type;
    if (Description) {
        if (type == 1)
            Description->Text = "View ad to receive [FFFF00]$" + std::to_string(adValue) + "[-] in game funds!";
        if (type == 2) Description->Text = "View ad to\nburn instantly [FF0000]1000KG[-] garbage!";
        if (type == 3) Description->Text = "View ad to get your vehicle cleaned!";
    }
    _okCallback = std::move(okCallback);
    _cancelCallback = std::move(cancelCallback);
    FadeIn();
}

void OfferUI::OnOk() {
    if (_okCallback) _okCallback(_type);
    FadeOut();
}

void OfferUI::OnCancel() {
    if (_cancelCallback) _cancelCallback();
    FadeOut();
}

void RateUI::Describe(Schema& s) {
    MenuDialog::Describe(s);
    s.Method("OnOk", &RateUI::OnOk).Method("OnCancel", &RateUI::OnCancel);
}

void RateUI::Show(int adValue, std::function<void()> okCallback, std::function<void()> cancelCallback) {
    if (Description)
        Description->Text = "Like the game? Please rate us and get $" + std::to_string(adValue * 5) + " in game funds!";
    _okCallback = std::move(okCallback);
    _cancelCallback = std::move(cancelCallback);
    FadeIn();
}

void RateUI::OnOk() {
    if (_okCallback) _okCallback();
    FadeOut();
}

void RateUI::OnCancel() {
    if (_cancelCallback) _cancelCallback();
    FadeOut();
}

void AddFundsUI::Describe(Schema& s) {
    MenuDialog::Describe(s);
    s.Field("BuyFundsBtn", &AddFundsUI::BuyFundsBtn)
        .Field("AdsLbl", &AddFundsUI::AdsLbl)
        .Method("BuyFunds", &AddFundsUI::BuyFunds)
        .Method("BuyAds", &AddFundsUI::BuyAds)
        .Method("OnBuyCancel", &AddFundsUI::OnBuyCancel);
}

void AddFundsUI::Show(int adValue, bool ads, std::function<void(const std::string&)> buyFundsCallback,
                      std::function<void()> buyAdsCallback, std::function<void()> cancelCallback) {
    // Reopens the dialog for input after an earlier Hide.
    _done = false;
    _adValue = adValue;
    _onBuyCallback = std::move(buyFundsCallback);
    _onAdsCallback = std::move(buyAdsCallback);
    _onCancelCallback = std::move(cancelCallback);
    if (AdsLbl)
        AdsLbl->Text = adValue > 0 && ads ? "View ad to receive $" + std::to_string(adValue) + "!"
                                          : "Sorry, free funds not available!";
    FadeIn();
}

void AddFundsUI::Hide() {
    // Set before the fade, so further presses while the dialog is still visible are ignored.
    _done = true;
    FadeOut();
}

void AddFundsUI::BuyFunds() {
    if (_done) return;
    // A pack's button is named by the end of its product id, as object names cannot hold the id's dots.
    UIButton* pressed = UIButton::Current();
    // A button named "12k" asks for ProductId(".12k"). With no pressed button the callback gets an
    // empty id, so it must cope with one.
    if (_onBuyCallback) _onBuyCallback(pressed ? RuMenuSheet::ProductId("." + pressed->Object().Name) : std::string());
    Hide();
}

void AddFundsUI::BuyAds() {
    if (_done) return;
    if (_onAdsCallback) _onAdsCallback();
    Hide();
}

void AddFundsUI::OnBuyCancel() {
    if (_done) return;
    // Hidden before the callback, unlike in the two buy methods, so a cancel callback that calls
    // Show again is not closed straight afterwards.
    Hide();
    if (_onCancelCallback) _onCancelCallback();
}

}  // namespace bly
