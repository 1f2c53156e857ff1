#pragma once

#include <functional>

#include "menus/MenuDialogs.h"

namespace bly {

class UISlider;

/// Buying fuel in the garage: a slider chooses the litres, from none to a full tank, with the price beside it.
class MenuFuelDialog : public MenuDialog {
public:
    Ref<UISlider> Amount;
    Ref<UILabel> AmountLbl, PriceLbl;

    static void Describe(Schema& s);
    /// `ok` gets the amount in millilitres.
    void Show(float tank, float fuel, float price, std::function<void(int)> ok, std::function<void()> cancel);
    void OnAmount();
    void OnOk();
    void OnCancel();

    int Millilitres() const;

private:
    float _room = 0;  ///< Litres that fit.
    float _price = 1;
    std::function<void(int)> _ok;
    std::function<void()> _cancel;
};

}  // namespace bly
