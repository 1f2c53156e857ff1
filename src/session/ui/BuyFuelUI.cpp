/*
 * Sells fuel through a dialog whose input is a tank slider: the amount is worked out from the
 * slider, the tank's capacity and the fuel already in it. Show stores these figures and the
 * callbacks and opens the dialog, slider changes refresh the labels, and the buttons answer
 * through one callback and hide it. `_done` is set by Hide, so a further press during the fade-out
 * has no effect. The video button stands apart: it asks the server directly and applies the funds
 * and fuel in the reply.
 */
#include <nlohmann/json.hpp>

#include "session/ui/BuyFuelUI.h"

#include <fmt/format.h>
#include <cmath>

#include "data/APIManager.h"
#include "data/APIResponse.h"
#include "data/GameDataProperties.h"
#include "data/LocalPlayer.h"
#include "data/Profile.h"
#include "data/VehicleProperties.h"
#include "platform/core/Log.h"
#include "platform/core/Shared.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Schema.h"
#include "platform/ui/UIHelper.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISlider.h"
#include "session/ui/DialogFade.h"

namespace bly {

namespace {

constexpr float MillilitresPerLitre = 1000;

/// Halves to even, as the game rounds everywhere.
double RoundHalfEven(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    // In the default rounding mode nearbyint sends halves to the even neighbour: .125 at two
    // decimals becomes 12.5, then 12, and so .12.
    return std::nearbyint(value * scale) / scale;
}

void SetText(const Ref<UILabel>& label, const std::string& text) {
    if (label) label->Text = text;
}

}  // namespace

void BuyFuelUI::Describe(Schema& s) {
    s.Field("Liters", &BuyFuelUI::Liters)
        .Field("Price", &BuyFuelUI::Price)
        .Required("Tank", &BuyFuelUI::Tank)
        .Field("PayAdsLbl", &BuyFuelUI::PayAdsLbl)
        .Field("StaticUIObjects", &BuyFuelUI::StaticUIObjects)
        .Field("Thumb", &BuyFuelUI::Thumb);
    s.Method("OnBuyMoney", &BuyFuelUI::OnBuyMoney)
        .Method("OnBuyAds", &BuyFuelUI::OnBuyAds)
        .Method("OnBuyCancel", &BuyFuelUI::OnBuyCancel)
        .Method("SetAdsValues", &BuyFuelUI::SetAdsValues)
        .Method("OnFuelAmountChanged", &BuyFuelUI::OnFuelAmountChanged)
        .Method("OnBtnFuelVideoClick", &BuyFuelUI::OnBtnFuelVideoClick)
        .Method("Hide", &BuyFuelUI::Hide);
}

std::string BuyFuelUI::FormatAmount(double value) {
    const double rounded = RoundHalfEven(value, 2);
    // A small negative such as -.001 rounds to -0, which would be printed with its sign; the
    // comparison holds for both zeros and puts a plain 0 in its place.
    return fmt::format("{}", rounded == 0 ? 0.0 : rounded);
}

float BuyFuelUI::LitresChosen() const {
    // The slider stands for the level after the purchase. At .75 of a 400 litre tank that holds
    // 100, the choice is 300 - 100 = 200 litres.
    return (Tank ? Tank->Value() : 0) * _tankCapacity - _currentAmount;
}

int BuyFuelUI::AmountChosen() const {
    // Rounding to whole millilitres also absorbs the float error of an untouched slider, so it
    // counts as 0, which Answer turns away.
    return static_cast<int>(std::nearbyint(static_cast<double>(LitresChosen()) * MillilitresPerLitre));
}

void BuyFuelUI::Show(float tankCapacity, float currentAmount, float fuelPrice, int adValue, bool /*ads*/,
                     RuTools::CallbackArg<int> buyMoneyCallback, RuTools::CallbackArg<int> buyAdsCallback,
                     RuTools::Callback cancelCallback) {
    _done = false;
    _adValuesActive = false;
    _tankCapacity = tankCapacity;
    _currentAmount = currentAmount;
    _fuelPrice = fuelPrice;
    _adValue = adValue;
    _onBuyCallback = std::move(buyMoneyCallback);
    _onAdsCallback = std::move(buyAdsCallback);
    _onCancelCallback = std::move(cancelCallback);
    // Comes after the new capacity and amount are stored, so that a change handler run by this
    // call works with them and not with those of the last show.
    if (Tank) Tank->SetValue(tankCapacity > 0 ? currentAmount / tankCapacity : 0);
    SetText(Liters, "0.00");
    SetText(Price, "$0.00");
    Object().SetActive(true);
    SetText(PayAdsLbl, WatchCaption);
    DialogFade::In(*this);
    UIHelper& registry = Shared<UIHelper>();
    for (const Ref<SceneObject>& object : StaticUIObjects)
        if (object) registry.Add(object.Get());
    if (Thumb) registry.AddWidget(Thumb.Get(), false);
}

void BuyFuelUI::ShowValues() {
    const double litres = LitresChosen();
    SetText(Liters, FormatAmount(litres));
    SetText(Price, "$" + FormatAmount(litres * _fuelPrice));
}

void BuyFuelUI::OnFuelAmountChanged() {
    // Moving the slider ends the preview, so the next press of the advert button previews again
    // instead of answering.
    if (_adValuesActive) {
        _adValuesActive = false;
        SetText(PayAdsLbl, FreeFuelCaption);
    }
    if (!Tank) return;
    if (Tank->Value() * _tankCapacity < _currentAmount) {
        // Fuel already in the tank is not sold back.
        Tank->SetValue(_tankCapacity > 0 ? _currentAmount / _tankCapacity : 0);
    }
    ShowValues();
}

// An amount of 0 is no answer: the dialog stays open and the callback is not run. Otherwise the
// callback runs before Hide, so it must not call Show itself, as the Hide that follows would close
// the dialog again.
void BuyFuelUI::Answer(const RuTools::CallbackArg<int>& callback) {
    if (_done) return;
    const int amount = AmountChosen();
    if (amount == 0) return;
    if (callback) callback(amount);
    Hide();
}

void BuyFuelUI::OnBuyMoney() {
    Answer(_onBuyCallback);
}

void BuyFuelUI::OnBuyAds() {
    Answer(_onAdsCallback);
}

void BuyFuelUI::SetAdsValues() {
    if (_done) return;
    if (_adValuesActive) {
        OnBuyAds();
        return;
    }
    // The advert's worth is money, so the price turns it into litres: 30 at 1.5 a litre is 20
    // litres, which moves a 400 litre tank holding 100 to 120 / 400 = .3.
    if (Tank && _tankCapacity > 0 && _fuelPrice > 0)
        Tank->SetValue((_currentAmount + static_cast<float>(_adValue) / _fuelPrice) / _tankCapacity);
    ShowValues();
    // Set only after the slider has moved. OnFuelAmountChanged clears the flag, so a change event
    // raised by that move would end the preview at once.
    _adValuesActive = true;
    SetText(PayAdsLbl, PreviewCaption);
}

void BuyFuelUI::OnBuyCancel() {
    if (_done) return;
    // Hidden before the callback runs, the other way round from Answer, so the callback finds the
    // dialog answered and may open it again.
    Hide();
    if (_onCancelCallback) _onCancelCallback();
}

// Runs no callback. The touch widgets that Show registered are taken out at once, without waiting
// for the fade to end.
void BuyFuelUI::Hide() {
    DialogFade::Out(*this);
    UIHelper& registry = Shared<UIHelper>();
    for (const Ref<SceneObject>& object : StaticUIObjects)
        if (object) registry.Remove(object.Get());
    if (Thumb) registry.RemoveWidget(Thumb.Get());
    _done = true;
}

void BuyFuelUI::OnBtnFuelVideoClick() {
    Log::Debug("Video");
    APIManager* api = APIManager::Instance();
    if (!api) return;
    LocalPlayer& local = LocalPlayer::Instance();
    api->SendRequest(
        "/buyfuel/",
        {{"id", local.ActiveProfile().ID()}, {"vehicleid", local.VehicleID}, {"funds", true}, {"amount", 1}}, *this,
        [](APIResponse& response) {
            // A failed request changes nothing. The handler captures nothing and looks up the
            // player and the catalogue anew when the reply arrives.
            if (!response.IsResponseSuccess()) return;
            LocalPlayer& player = LocalPlayer::Instance();
            player.SetFunds(RuTools::GetDictLong("funds", response.Dict()));
            GameDataProperties* catalogue = GameDataProperties::Instance();
            // The amount in the reply is in millilitres, so 1500 adds 1.5 litres. Without a
            // catalogue or a matching vehicle the funds are still set and saved.
            if (VehicleProperties* v = catalogue ? catalogue->GetVehicle(player.VehicleID) : nullptr)
                v->SetFuel(v->Fuel() +
                           static_cast<float>(RuTools::GetDictLong("amount", response.Dict())) / MillilitresPerLitre);
            player.Save(catalogue);
        });
}

}  // namespace bly
