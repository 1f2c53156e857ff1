// The menu scene as the game loads it: the handshake, switching sheets, options, purchases and the depot.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/APIManager.h"
#include "data/APIResponse.h"
#include "data/GameDataProperties.h"
#include "data/LocalPlayer.h"
#include "menus/CarouselSheet.h"
#include "menus/GarageSheet.h"
#include "menus/GridSheet.h"
#include "menus/MenuDialogs.h"
#include "menus/MenuSheetManager.h"
#include "menus/OptionsSheets.h"
#include "menus/WelcomeSheet.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UISlider.h"
#include "session/DepotConfigurator.h"
#include "session/ui/BuyFuelUI.h"
#include "session/ui/MessageManager.h"
#include "support/GameTest.h"

namespace bly {
namespace {

class MenuSceneTest : public GameTest {
protected:
    // Two seconds run before the lookups, so each test starts with the welcome sheet active and
    // the handshake answered.
    MenuSceneTest() {
        LoadScene("Menu");
        RunSeconds(2);
        manager = FindComponent<MenuSheetManager>();
        notes = FindComponent<RuNotification>();
    }

    // Returns the first sheet of the type, or null if the scene has none; the loop never reaches a
    // second pass.
    template <class T>
    T* Sheet() {
        for (T* sheet : FindComponents<T>()) return sheet;
        return nullptr;
    }
    // The 0 does not make the switch instant: it still runs for a while, hence the wait. A failed
    // ASSERT leaves only this helper, and the calling test goes on.
    void Open(MenuSheet* sheet) {
        ASSERT_TRUE(manager->ActivateSheet(sheet, false, 0));
        RunSeconds(1.5f);
        ASSERT_EQ(manager->ActiveSheet(), sheet);
    }

    /// A finger down and up on the middle of a widget's object, through the toolkit's own hit test.
    void Tap(SceneObject& widget) {
        const Vec3 at = widget.Position();
        Shared<Input>().InjectTouchDown(0, widget.Root().Get<UIRoot>()->ToPixels({at.x, at.y}));
        // A frame runs after each half, so that press and release arrive in separate frames.
        RunFrames(1);
        Shared<Input>().InjectTouchUp(0);
        RunFrames(1);
    }

    // As a member it is set up before the constructor's body, so it already captures while the
    // scene loads.
    Log::Capture log;  // The catalogue's patient table is not part of these tests.
    MenuSheetManager* manager = nullptr;
    RuNotification* notes = nullptr;
    LocalPlayer& local = LocalPlayer::Instance();
};

TEST_F(MenuSceneTest, WelcomeOpensWithTheHandshakeDone) {
    ASSERT_TRUE(manager);
    EXPECT_TRUE(dynamic_cast<WelcomeSheet*>(manager->ActiveSheet()));
    EXPECT_TRUE(local.Online());
    // The funds exist twice, in the local player and in the ledger, and the two have to agree
    // after the handshake.
    EXPECT_EQ(local.Funds(), APIManager::Instance()->GetLedger().Funds());
    EXPECT_TRUE(local.ActiveProfile().Saved());
}

TEST_F(MenuSceneTest, AnotherHandshakeReplacesTheTotalsRatherThanAddingThem) {
    WelcomeSheet* welcome = Sheet<WelcomeSheet>();
    const int64_t mileage = local.TotalMileage;
    const float fuel = local.TotalFuelConsumed;
    // The offset tells the wrong outcomes apart: ignoring the answer would leave mileage + 12345,
    // adding it would give twice the mileage + 12345.
    local.TotalMileage += 12345;
    welcome->Introduce();
    RunFrames(2);
    EXPECT_EQ(local.TotalMileage, mileage);
    EXPECT_FLOAT_EQ(local.TotalFuelConsumed, fuel);
}

TEST_F(MenuSceneTest, SwitchesAreRefusedWhileOneRunsAndAutoActivationFollowsIt) {
    MenuSheet* welcome = manager->ActiveSheet();
    MenuSheet* options = Sheet<OptionsSheet>();
    MenuSheet* controls = Sheet<ControlsSheet>();
    EXPECT_TRUE(manager->ActivateSheet(welcome, false, 0));  // already active: nothing happens
    EXPECT_FALSE(manager->IsSwitching());
    ASSERT_TRUE(manager->ActivateSheet(options, false, 0));
    // Refused, not queued: the switch to the options is still running. AutoActivateSheet, in
    // contrast, keeps the wish for later.
    EXPECT_FALSE(manager->ActivateSheet(controls, false, 0));
    manager->AutoActivateSheet(welcome);
    manager->AutoActivateSheet(controls);  // replaces the first wish
    RunSeconds(manager->DefaultTransitionTime + .2f);
    EXPECT_EQ(manager->ActiveSheet(), controls);
    // The first wait ends the options switch and lets the remembered wish be taken; this one gives
    // the follow-up switch time to end, so that IsSwitching can be false.
    RunSeconds(manager->DefaultTransitionTime + .2f);
    EXPECT_EQ(manager->ActiveSheet(), controls);
    EXPECT_FALSE(manager->IsSwitching());
}

TEST_F(MenuSceneTest, OpeningOptionsChangesNothingAndSaysNothing) {
    // A sheet that wrote its widgets' state back while opening would replace this value.
    local.Gearbox = GearboxType::eNone;
    const InputMode input = local.InputMode;
    // Clears what earlier steps left on show, so that a text found below can only come from
    // opening the sheet.
    notes->CancelActiveMessage(true);
    Open(Sheet<OptionsSheet>());
    EXPECT_EQ(local.Gearbox, GearboxType::eNone);
    EXPECT_EQ(local.InputMode, input);
    EXPECT_EQ(notes->Showing(), "");
}

TEST_F(MenuSceneTest, ModeButtonsCycleAndToast) {
    AdvOptionsSheet* adv = Sheet<AdvOptionsSheet>();
    Open(adv);
    notes->CancelActiveMessage(true);
    local.MirrorMode = 1;
    adv->OnMirrors();
    EXPECT_EQ(notes->Showing(), "强制镜像关闭");
    // One press makes one toast, with nothing queued behind it.
    EXPECT_TRUE(notes->Waiting().empty());
    local.ShadowMode = 0;
    std::vector<int> shadows;
    // Four presses from 0 go once round the three modes and one further, which shows the wrap from
    // 2 to 0.
    for (int i = 0; i < 4; ++i) {
        adv->OnShadows();
        shadows.push_back(local.ShadowMode);
    }
    EXPECT_EQ(shadows, (std::vector<int>{1, 2, 0, 1}));
    // Setting the slider also runs its change handler: .75 becomes a sensitivity of 1.5, and the
    // label shows that as a percentage.
    adv->SteeringSensitivity->SetValue(.75f);
    EXPECT_FLOAT_EQ(local.SSensitivity, 1.5f);
    EXPECT_EQ(adv->SensitivityLbl->Text, "150.00%");
}

TEST_F(MenuSceneTest, TheGarageBuysFuelThroughTheDrivesDialogWithNoAdvertOnOffer) {
    WelcomeSheet* welcome = Sheet<WelcomeSheet>();
    VehicleProperties* vehicle = GameDataProperties::Instance()->GetVehicle(local.VehicleID);
    ASSERT_TRUE(vehicle);
    const float tank = vehicle->GetTankCapacity();
    // Half a tank leaves room to buy, so the purchase can be seen in both fuel and funds.
    vehicle->SetFuel(tank / 2);
    const int64_t funds = local.Funds();
    notes->CancelActiveMessage(true);
    welcome->OnBuyFuel();
    BuyFuelUI* dialog = welcome->BuyFuel.Get();
    ASSERT_TRUE(dialog && dialog->Object().IsActive());
    // Asks for the object's own switch, so a hidden parent could not make this pass.
    EXPECT_FALSE(dialog->Object().FindDeep("Ad")->IsActiveSelf());
    // 1 is the slider's full end and stands for a full tank, as the fuel checked below shows.
    dialog->Tank->SetValue(1);
    dialog->OnFuelAmountChanged();
    dialog->OnBuyMoney();
    dialog->OnBuyMoney();  // a second press while it fades out buys nothing more
    RunSeconds(1);
    EXPECT_FALSE(dialog->Object().IsActive());
    EXPECT_FLOAT_EQ(vehicle->Fuel(), tank);
    // The price is left open; what counts is that money went and that the ledger agrees on how
    // much.
    EXPECT_LT(local.Funds(), funds);
    EXPECT_EQ(local.Funds(), APIManager::Instance()->GetLedger().Funds());
    EXPECT_EQ(notes->Showing(), "Fuel added!");
}

TEST_F(MenuSceneTest, TheDeleteQuestionHoldsTheMenuUntilItsOkAndDeletesNothing) {
    AdvOptionsSheet* adv = Sheet<AdvOptionsSheet>();
    Open(adv);
    const int64_t funds = local.Funds();
    adv->OnDeleteCloudButton();
    adv->OnDeleteCloudButton();  // the same question twice while it shows waits once more
    RunSeconds(1);
    MessageManager* messages = MessageManager::Instance();
    ASSERT_TRUE(messages && messages->Message->IsShowing());
    EXPECT_EQ(messages->Message->OkLabel->Text, "删除并退出游戏");
    EXPECT_EQ(messages->Message->Title->Text, "信息");
    // The world stands still while the question shows, yet the dialog still opens and closes, so
    // its fades do not depend on the time scale.
    EXPECT_EQ(Time().Scale, 0);
    messages->Message->OnOk();
    RunSeconds(1);
    ASSERT_TRUE(messages->Message->IsShowing());  // the second one
    messages->Message->OnOk();
    RunSeconds(1);
    EXPECT_FALSE(messages->Message->IsShowing());
    // Checked only after both questions are answered: the last OK has to leave time running again.
    EXPECT_EQ(Time().Scale, 1);
    // The OK left the funds alone and the same sheet open.
    EXPECT_EQ(local.Funds(), funds);
    EXPECT_EQ(manager->ActiveSheet(), adv);
}

TEST_F(MenuSceneTest, AnAlreadyOwnedAnswerChangesNeitherFundsNorTheVehicle) {
    VehiclesSheet* vehicles = Sheet<VehiclesSheet>();
    Open(Sheet<GarageSheet>());
    Open(vehicles);
    const int64_t funds = local.Funds();
    const int vehicle = local.VehicleID;
    // An answer with a status and nothing else, handed straight to the callback without a request.
    // With no funds or vehicle in it, the callback has nothing to take over.
    APIResponse owned(Json{{"status", "ok"}}, {}, {});
    vehicles->BuyItemCallback(owned);
    EXPECT_EQ(local.Funds(), funds);
    EXPECT_EQ(local.VehicleID, vehicle);
}

TEST_F(MenuSceneTest, ABoughtDepotExtensionShowsAtOnce) {
    // Ledger and local player get the same amount, because the purchase is checked against the
    // local funds below while the ledger keeps its own.
    APIManager::Instance()->GetLedger().SetFunds(10000);
    local.SetFunds(10000);
    DepotSheet* depot = Sheet<DepotSheet>();
    Open(depot);
    // The rest relies on this extension being the one selected when the sheet opens, since the buy
    // button acts on the current item.
    ASSERT_EQ(depot->Current().ID(), 9001);
    // FindDeep also finds inactive objects; the bay is still switched off here.
    SceneObject* bay = FindComponent<DepotConfigurator>()->Object().FindDeep("ParkingBay");
    EXPECT_FALSE(bay->IsActiveSelf());
    depot->OnBuySellButton();
    // Two frames are enough for the purchase to be answered and the depot to be updated, without
    // loading the scene again.
    RunFrames(2);
    EXPECT_TRUE(bay->IsActiveSelf());
    EXPECT_EQ(local.Funds(), 10000 - depot->Current().Price());
    EXPECT_TRUE(depot->Current().Owned());
}

TEST_F(MenuSceneTest, DepotAmbienceFallsSilentWithinASecond) {
    DepotConfigurator* conf = FindComponent<DepotConfigurator>();
    conf->SetSoundVolume(.5f);
    RunSeconds(3);
    EXPECT_GT(conf->CurrentVolume(), 0);
    conf->SetSoundVolume(0);
    RunSeconds(1);
    // Exactly zero: the fade has to arrive, not just come close.
    EXPECT_EQ(conf->CurrentVolume(), 0);
}

TEST_F(MenuSceneTest, TheAddFundsDialogNamesThePressedPackAndTakesOneChoice) {
    WelcomeSheet* welcome = Sheet<WelcomeSheet>();
    AddFundsUI* dialog = welcome->AddFunds.Get();
    ASSERT_TRUE(dialog);
    // A fatal check, because the second button is used by index further down.
    ASSERT_EQ(dialog->BuyFundsBtn.size(), 3u);
    welcome->OnAddFundsBtn();  // the menu offers no advert for funds
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->AdsLbl->Text, "Sorry, free funds not available!");
    dialog->OnBuyCancel();
    RunSeconds(1);

    // Both callbacks only record, so a choice made twice would show as a second entry or a higher
    // count.
    std::vector<std::string> bought;
    int adverts = 0;
    // The amount goes into the advert's label and the flag puts the advert on offer; the two
    // callbacks take the chosen pack's id and the advert choice.
    dialog->Show(
        100, true, [&](const std::string& id) { bought.push_back(id); }, [&] { ++adverts; }, {});
    EXPECT_EQ(dialog->AdsLbl->Text, "View ad to receive $100!");
    SceneObject* pack = dialog->BuyFundsBtn[1].Get();
    ASSERT_TRUE(pack);
    // Gives the dialog time to fade in before the finger comes down.
    RunSeconds(.5f);
    Tap(*pack);
    dialog->BuyFunds();  // presses during the fade-out are ignored
    dialog->BuyAds();
    RunSeconds(1);
    // The second button stands for the .30k pack. Comparing the whole list also proves that the
    // extra BuyFunds call added nothing.
    EXPECT_EQ(bought, std::vector<std::string>{RuMenuSheet::ProductId(".30k")});
    EXPECT_EQ(adverts, 0);
    EXPECT_FALSE(dialog->IsShown());

    // The lock after a choice lasts for one showing only; shown again, the dialog takes a new
    // choice.
    dialog->Show(
        100, true, [&](const std::string& id) { bought.push_back(id); }, [&] { ++adverts; }, {});
    RunSeconds(1);
    Tap(*dialog->Object().FindDeep("Ads"));
    RunSeconds(1);
    EXPECT_EQ(adverts, 1);
    // Still the one pack from the first round: the advert button does not buy.
    EXPECT_EQ(bought.size(), 1u);
}

}  // namespace
}  // namespace bly
