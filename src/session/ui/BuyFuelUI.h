#pragma once

#include <string>
#include <vector>

#include "data/RuTools.h"
#include "platform/scene/Component.h"

namespace bly {

class UILabel;
class UISlider;
class UIWidget;

/// The fuel purchase dialog: the player drags the tank slider up from the fuel already in the tank, and the labels
/// show the litres and the price of the difference. Amounts leave the dialog in millilitres. The drive's fuel
/// station and the menu's welcome sheet open it with their own callbacks; it is answered at most once a show.
class BuyFuelUI : public Component {
public:
    static constexpr float FirstPrice = 1.012f;  ///< Price a litre until the first show.
    static constexpr const char* WatchCaption = "观看视频";
    static constexpr const char* FreeFuelCaption = "查看广告以获得免费燃油！";
    static constexpr const char* PreviewCaption = "View Ad & Add Fuel";

    Ref<UILabel> Liters, Price;
    Ref<UISlider> Tank;  ///< The tank level 0..1, a fraction of its capacity.
    Ref<UILabel> PayAdsLbl;
    std::vector<Ref<SceneObject>> StaticUIObjects;  ///< Touch widgets while shown, hit boxes cached.
    Ref<UIWidget> Thumb;                            ///< A touch widget while shown; it moves, so it is not cached.

    static void Describe(Schema& s);

    void Show(float tankCapacity, float currentAmount, float fuelPrice, int adValue, bool ads,
              RuTools::CallbackArg<int> buyMoneyCallback, RuTools::CallbackArg<int> buyAdsCallback,
              RuTools::Callback cancelCallback);
    void OnBuyMoney();
    void OnBuyAds();
    void OnBuyCancel();
    /// The watch-advert button: first a preview of the fuel an advert is worth, then the advert itself.
    void SetAdsValues();
    void OnFuelAmountChanged();
    /// A video button bound in the scene; the purchase it asks for is too small to be sold.
    void OnBtnFuelVideoClick();
    void Hide();

    bool IsAnswered() const { return _done; }
    bool IsPreviewing() const { return _adValuesActive; }
    /// The litres between the tank's contents and the slider.
    float LitresChosen() const;
    /// The same in whole millilitres.
    int AmountChosen() const;

    /// A value rounded to two decimals, halves to even, in its shortest form: 12.5, 50, 0.33.
    static std::string FormatAmount(double value);

private:
    void ShowValues();
    void Answer(const RuTools::CallbackArg<int>& callback);

    float _tankCapacity = 0;
    float _currentAmount = 0;
    float _fuelPrice = FirstPrice;
    int _adValue = 0;
    bool _adValuesActive = false;
    bool _done = true;
    RuTools::CallbackArg<int> _onBuyCallback, _onAdsCallback;
    RuTools::Callback _onCancelCallback;
};

}  // namespace bly
