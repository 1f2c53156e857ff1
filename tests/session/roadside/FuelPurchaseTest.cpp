/*
 * Takes the fuel purchase from the station button through the dialog to the account and the tank.
 * The session opens the dialog, the slider picks the level to fill up to, and buying or cancelling
 * answers it. After Settle the tests compare the vehicle's fuel with the funds held by the ledger
 * and by the client, which must agree. The amounts assume a vehicle that starts with 10 of 60
 * litres.
 */
#include <nlohmann/json.hpp>

#include "RoadsideFixture.h"
#include "data/APIManager.h"
#include "data/GameDataProperties.h"
#include "data/LocalPlayer.h"
#include "data/VehicleProperties.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISlider.h"
#include "session/RoadsideServices.h"
#include "session/ui/BuyFuelUI.h"
#include "session/ui/GameMenuHelper.h"

namespace bly {
namespace {

class FuelPurchaseTest : public RoadsideTest {
protected:
    BuyFuelUI& Dialog() { return *Hud().BuyFuel->Get<BuyFuelUI>(); }
    std::string Label(const char* name) { return Hud().BuyFuel->Find(name)->Get<UILabel>()->Text; }
    // The station must be reported before its button is pressed. The extra frame gives the dialog
    // time to set up before its slider and labels are read.
    void OpenAtStation() {
        Session().OnFuelStation(true);
        Session().Roadside().OnFuelStationBtn();
        RunFrames(1);
    }
};

// The slider's value is the share of the tank that will be full, not the amount bought: it opens
// at 10/60, and 1 means buying the missing 50 litres, here at $1 each.
TEST_F(FuelPurchaseTest, AFullTankFromTenOfSixtyLitresIsBoughtAndBothCopiesOfTheAccountAgree) {
    OpenAtStation();
    ASSERT_TRUE(Shown("FuelBtn"));
    ASSERT_TRUE(Hud().BuyFuel->IsActive());
    EXPECT_FALSE(Vehicle().Camera) << "the driving camera rests while the dialog shows";
    EXPECT_EQ(Label("Liters"), "0.00");
    EXPECT_EQ(Label("Price"), "$0.00");
    EXPECT_FLOAT_EQ(Dialog().Tank->Value(), 10.f / 60);

    Dialog().Tank->SetValue(1);
    EXPECT_EQ(Label("Liters"), "50");
    EXPECT_EQ(Label("Price"), "$50");
    // The chosen amount counts in thousandths, so 50 becomes 50000.
    EXPECT_EQ(Dialog().AmountChosen(), 50000);
    Dialog().OnBuyMoney();
    EXPECT_TRUE(Vehicle().Camera);
    // The camera returns as soon as the dialog is answered, but fuel and funds are checked only
    // after Settle, when the purchase has gone through.
    Settle();
    EXPECT_FLOAT_EQ(Vehicle().Fuel, 60);
    EXPECT_EQ(LedgerFunds(), StartFunds - 50);
    EXPECT_EQ(ClientFunds(), LedgerFunds());
    EXPECT_NE(Toasts().find(RoadsideServices::FuelAdded), std::string::npos);
    EXPECT_FALSE(Hud().BuyFuel->IsActive());
}

TEST_F(FuelPurchaseTest, WithoutTheFundsNothingChanges) {
    // Both copies of the account are lowered together, since the test compares each with 20 at the
    // end. Filling up would cost $50.
    Api().GetLedger().SetFunds(20);
    LocalPlayer::Instance().SetFunds(20);
    OpenAtStation();
    Dialog().Tank->SetValue(1);
    Dialog().OnBuyMoney();
    Settle();
    EXPECT_FLOAT_EQ(Vehicle().Fuel, 10);
    EXPECT_EQ(LedgerFunds(), 20);
    EXPECT_EQ(ClientFunds(), 20);
    EXPECT_NE(Toasts().find(RoadsideServices::NoFunds), std::string::npos);
}

TEST_F(FuelPurchaseTest, AMovingVehicleIsToldToStopAndAVehicleWithoutATankSeesNoButton) {
    // Speed is checked when the button is pressed, so a moving vehicle gets a message in place of
    // the dialog. A capacity of 0 acts earlier and keeps the button itself hidden.
    Vehicle().Speed = 1.5f;
    OpenAtStation();
    EXPECT_FALSE(Hud().BuyFuel->IsActive());
    EXPECT_NE(Toasts().find(RoadsideServices::MustStop), std::string::npos);
    Session().OnFuelStation(false);
    EXPECT_FALSE(Shown("FuelBtn"));

    Vehicle().Speed = 0;
    Vehicle().Capacity = 0;
    Session().OnFuelStation(true);
    EXPECT_FALSE(Shown("FuelBtn"));
}

TEST_F(FuelPurchaseTest, TheSliderStopsAtTheFuelInTheTankAndAnEmptyPurchaseKeepsTheDialogOpen) {
    OpenAtStation();
    // 0.05 of 60 is 3 litres, less than the 10 already there, so the slider returns to 10/60.
    // Buying from that position means buying nothing, and the dialog stays unanswered.
    Dialog().Tank->SetValue(.05f);
    EXPECT_FLOAT_EQ(Dialog().Tank->Value(), 10.f / 60) << "snapped back";
    Dialog().OnBuyMoney();
    EXPECT_FALSE(Dialog().IsAnswered());
    EXPECT_TRUE(Hud().BuyFuel->IsActive());

    // Half of 60 is 30 litres, less the 10 in the tank, which leaves 20 to buy.
    Dialog().Tank->SetValue(.5f);
    EXPECT_EQ(Label("Liters"), "20");
    Dialog().OnBuyCancel();
    Dialog().OnBuyMoney();  // answered: ignored
    Settle();
    EXPECT_FLOAT_EQ(Vehicle().Fuel, 10);
    EXPECT_EQ(LedgerFunds(), StartFunds);
    EXPECT_TRUE(Vehicle().Camera);
}

// An advert worth $20 at $2 a litre gives 10 litres, so the preview moves the slider to 20/60.
// Moving the slider by hand drops the preview and brings the usual caption back.
TEST_F(FuelPurchaseTest, TheAdvertPreviewShowsWhatAnAdvertIsWorthAndEndsWhenTheSliderMoves) {
    LocalPlayer::Instance().AdValue = 20;
    LocalPlayer::Instance().FuelPrice = 2;
    OpenAtStation();
    Dialog().SetAdsValues();
    EXPECT_TRUE(Dialog().IsPreviewing());
    EXPECT_FLOAT_EQ(Dialog().Tank->Value(), (10.f + 20 / 2) / 60);
    EXPECT_EQ(Label("Liters"), "10");
    EXPECT_EQ(Label("Price"), "$20");
    EXPECT_EQ(Label("PayAds"), BuyFuelUI::PreviewCaption);
    Dialog().Tank->SetValue(.75f);
    EXPECT_FALSE(Dialog().IsPreviewing());
    EXPECT_EQ(Label("PayAds"), BuyFuelUI::FreeFuelCaption);

    // The preview ended above, so the first of these calls only starts it again; the second one
    // answers the dialog.
    Dialog().SetAdsValues();
    Dialog().SetAdsValues();  // a second press is the advert itself: nothing is bought
    EXPECT_TRUE(Dialog().IsAnswered());
    Settle();
    EXPECT_FLOAT_EQ(Vehicle().Fuel, 10);
    EXPECT_EQ(LedgerFunds(), StartFunds);
}

TEST_F(FuelPurchaseTest, AmountsShowInTheirShortestFormRoundedHalfToEven) {
    struct Case {
        double value;
        const char* text;
    };
    // 0.125 and 0.375 are exact in binary, so they are true ties and go to the even digit: 0.12
    // and 0.38. A tiny negative amount must read "0", with no minus sign.
    for (const Case c : {Case{12.5, "12.5"}, Case{50, "50"}, Case{0.125, "0.12"}, Case{0.375, "0.38"},
                         Case{1.0 / 3, "0.33"}, Case{-0.001, "0"}})
        EXPECT_EQ(BuyFuelUI::FormatAmount(c.value), c.text) << c.value;
}

TEST_F(FuelPurchaseTest, TheVideoFuelButtonAsksForTooLittleToBeSold) {
    OpenAtStation();
    VehicleProperties* entry = Session().ActiveVehicle();
    ASSERT_NE(entry, nullptr);
    // Read from the session's own vehicle entry, not from the fixture's vehicle that the other
    // tests check.
    const float before = entry->Fuel();
    Dialog().OnBtnFuelVideoClick();
    Settle();
    EXPECT_FLOAT_EQ(entry->Fuel(), before);
    EXPECT_EQ(LedgerFunds(), StartFunds);
}

}  // namespace
}  // namespace bly
