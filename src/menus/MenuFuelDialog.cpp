/*
 * Sells fuel by the whole litre: Show stores the free tank space and price, the slider's share
 * becomes litres in Millilitres, and both the labels and the confirmed purchase go through that
 * method.
 */
#include "menus/MenuFuelDialog.h"

#include <cmath>

#include "platform/scene/Schema.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISlider.h"

namespace bly {

void MenuFuelDialog::Describe(Schema& s) {
    MenuDialog::Describe(s);
    s.Field("Amount", &MenuFuelDialog::Amount)
        .Field("AmountLbl", &MenuFuelDialog::AmountLbl)
        .Field("PriceLbl", &MenuFuelDialog::PriceLbl)
        .Method("OnAmount", &MenuFuelDialog::OnAmount)
        .Method("OnOk", &MenuFuelDialog::OnOk)
        .Method("OnCancel", &MenuFuelDialog::OnCancel);
}

void MenuFuelDialog::Show(float tank, float fuel, float price, std::function<void(int)> ok,
                          std::function<void()> cancel) {
    _room = std::max(0.f, tank - fuel);
    _price = price;
    _ok = std::move(ok);
    _cancel = std::move(cancel);
    FadeIn();
    if (Amount) Amount->SetValue(1);
    OnAmount();
}

int MenuFuelDialog::Millilitres() const {
    const float share = Amount ? Amount->Value() : 1;
    // Rounds down before scaling, so the result is a whole number of litres: 47.5 litres of room
    // at half share is 23.75, giving 23000.
    return static_cast<int>(std::floor(_room * share)) * 1000;
}

void MenuFuelDialog::OnAmount() {
    const int litres = Millilitres() / 1000;
    if (AmountLbl) AmountLbl->Text = std::to_string(litres) + " 升";
    // Rounds the total up, not the unit price: 23 litres at 1.3 cost 29.9 and show $30.
    if (PriceLbl) PriceLbl->Text = "$" + std::to_string(static_cast<int>(std::ceil(litres * _price)));
}

void MenuFuelDialog::OnOk() {
    const int amount = Millilitres();
    FadeOut();
    // Choosing zero litres only closes the dialog; `_ok` is not called.
    if (_ok && amount > 0) _ok(amount);
}

void MenuFuelDialog::OnCancel() {
    FadeOut();
    if (_cancel) _cancel();
}

}  // namespace bly
