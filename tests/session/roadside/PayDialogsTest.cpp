/*
 * Checks paying at toll gates and car washes, from the button that appears through the dialog to
 * the money taken and the service given. Most tests announce a gate or wash to the session, press
 * the HUD button, answer the dialog, then call Settle so that the answer arrives before they
 * compare balances. Two tests use the included scene objects instead and move bodies through their
 * triggers. Prices follow from the fixture's advert value of 100, and its starting funds are 500.
 */
#include <nlohmann/json.hpp>

#include "RoadsideFixture.h"
#include "data/APIManager.h"
#include "data/LocalPlayer.h"
#include "data/VehicleProperties.h"
#include "platform/core/Clock.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "session/RoadsideServices.h"
#include "session/ZoCarWash.h"
#include "session/ZoTollGate.h"
#include "session/ui/GameMenuHelper.h"
#include "session/ui/PayUI.h"

namespace bly {
namespace {

class PayDialogsTest : public RoadsideTest {
protected:
    // Path runs from the dialog's root, as in "Pay/Label". The object and its label must both
    // exist.
    std::string Text(const Ref<SceneObject>& dialog, const char* path) {
        return dialog->Find(path)->Get<UILabel>()->Text;
    }
    bool AdEnabled(const Ref<SceneObject>& dialog) { return dialog->Find("Ad")->Get<UIButton>()->Interactable; }
    // Spawns another gate at each call. JSON null becomes a null pointer, which stands for a map
    // element without custom data; otherwise the pointer refers to a local and holds only for the
    // call.
    ZoTollGate& MakeGate(const char* custom) {
        SceneObject& object = Spawn(R"({"name": "Gate", "components": [{"type": "ZoTollGate", "PrefabId": 3}]})");
        ZoTollGate& gate = *object.Get<ZoTollGate>();
        const Json element = Json::parse(custom);
        gate.DeSerializeCustom(element.is_null() ? nullptr : &element);
        return gate;
    }
};

TEST_F(PayDialogsTest, TheMapElementGivesTheGateItsPriceFerryAndSwitch) {
    struct Case {
        const char* custom;
        float price;
        bool ferry, active;
    };
    // The list holds ferry, price and active, in that order. A list that is too short or a value
    // that is no list leaves all three defaults: "[true, 0.5]" gives neither the ferry nor the
    // price 0.5. A price of 0 is accepted and not replaced by the default.
    for (const Case c :
         {Case{"null", .1f, false, true}, Case{"[true, 0.5]", .1f, false, true}, Case{"{\"a\": 1}", .1f, false, true},
          Case{"[true, 0.2, false]", .2f, true, false}, Case{"[false, 0, true]", 0, false, true}}) {
        ZoTollGate& gate = MakeGate(c.custom);
        EXPECT_FLOAT_EQ(gate.PriceInAdValue, c.price) << c.custom;
        EXPECT_EQ(gate.Ferry, c.ferry) << c.custom;
        EXPECT_EQ(gate.Active, c.active) << c.custom;
    }
    // Compared as text, so the price must be written as 0.2 without the extra digits a float gains
    // when widened to a double.
    EXPECT_EQ(WriteJson(MakeGate("[true, 0.2, false]").SerializeCustom()), "[true,0.2,false]");
}

TEST_F(PayDialogsTest, ATollIsPaidOnceTheGateOpensAndAFerryGivesATicket) {
    ZoTollGate& gate = MakeGate("[true, 0.1, true]");
    Session().OnTollGate(true, &gate);
    ASSERT_TRUE(Shown("TollBtn"));
    Session().Roadside().OnTollGateBtn();
    ASSERT_TRUE(Hud().Toll->IsActive());
    // The gate's 0.1 times the advert value of 100.
    EXPECT_EQ(Text(Hud().Toll, "Pay/Label"), "Pay $10");
    EXPECT_EQ(Text(Hud().Toll, "Desc"), TollUI::FerryText);
    EXPECT_EQ(Text(Hud().Toll, "Title"), TollUI::FerryTitle);
    EXPECT_FALSE(AdEnabled(Hud().Toll));
    TollUI& dialog = *Hud().Toll->Get<TollUI>();
    dialog.OnBuyMoney();
    // The second press comes before the first has been answered, when a repeated charge would be
    // easiest to cause. The balance must fall from 500 to 490, not 480.
    dialog.OnBuyMoney();
    Settle();
    EXPECT_EQ(LedgerFunds(), StartFunds - 10) << "paid once";
    EXPECT_EQ(ClientFunds(), LedgerFunds());
    EXPECT_TRUE(gate.IsOpen());
    EXPECT_FALSE(Shown("TollBtn"));
    EXPECT_TRUE(Session().ActiveVehicle()->Ticket());
    // The camera must be on again once the dialog has closed.
    EXPECT_TRUE(Vehicle().Camera);
}

TEST_F(PayDialogsTest, AFreeGateStaysOpenForTheVanWhileATrafficCarPassesThrough) {
    // The gate faces +z; its trigger lies over the lane before it.
    SceneObject& object = Spawn(R"({"include": "roadside/toll_gate", "position": [20, 0, 0]})");
    ZoTollGate& gate = *object.Get<ZoTollGate>();
    const Json free = Json::parse("[false, 0, true]");
    gate.DeSerializeCustom(&free);
    SceneObject& car = Spawn(R"({"name": "Car", "position": [60, 1, 0], "components": [
        {"type": "Rigidbody", "IsKinematic": true}, {"type": "BoxCollider", "Size": [1.8, 1.4, 4.4]},
        {"type": "SimpleTraffic"}]})");
    // Puts a body in the gate's lane, x = 20, and runs a fifth of a second so that the physics and
    // triggers notice the move. Negative z lies before the barrier and positive z beyond it.
    const auto at = [&](SceneObject& body, float z) {
        body.SetPosition({20, 1, z});
        RunSeconds(.2f);
    };

    at(car, -6);
    ASSERT_TRUE(gate.IsOpen()) << "it opens for the car";
    // The van arrives while the car still holds the gate open, so the car's departure must not
    // shut it on the van.
    at(Vehicle().Object(), -8);
    at(car, 12);
    EXPECT_TRUE(gate.IsOpen()) << "the car is through; the van still stands before the barrier";
    EXPECT_FALSE(gate.GateCollider->IsEnabled());

    // The van goes first this time, which leaves the car as the last body to pass.
    at(Vehicle().Object(), 12);
    at(car, -6);
    at(car, 30);
    EXPECT_FALSE(gate.IsOpen()) << "with nobody before it the gate shuts behind the car";
}

TEST_F(PayDialogsTest, WithoutFundsTheGateStaysShutAndTheButtonStaysUp) {
    // Both copies of the account are lowered, to 5 against a toll of 10, so that neither the
    // client nor the ledger can cover it.
    Api().GetLedger().SetFunds(5);
    LocalPlayer::Instance().SetFunds(5);
    ZoTollGate& gate = MakeGate("[false, 0.1, true]");
    Session().OnTollGate(true, &gate);
    Session().Roadside().OnTollGateBtn();
    EXPECT_EQ(Text(Hud().Toll, "Desc"), TollUI::TollText);
    EXPECT_EQ(Text(Hud().Toll, "Title"), TollUI::TollTitle);
    Hud().Toll->Get<TollUI>()->OnBuyMoney();
    Settle();
    EXPECT_FALSE(gate.IsOpen());
    EXPECT_TRUE(Shown("TollBtn"));
    EXPECT_EQ(LedgerFunds(), 5);
    EXPECT_EQ(ClientFunds(), 5);
    EXPECT_NE(Toasts().find(RoadsideServices::NoFunds), std::string::npos);
    EXPECT_FALSE(Session().ActiveVehicle()->Ticket());
}

TEST_F(PayDialogsTest, AWashCostsTheAdvertValueAndLeavesVehicleAndRecordClean) {
    Session().OnCarwash(true);
    ASSERT_TRUE(Shown("CarwashBtn"));
    Session().Roadside().OnCarwashBtn();
    // Opening the dialog takes the button away.
    EXPECT_FALSE(Shown("CarwashBtn"));
    EXPECT_EQ(Text(Hud().Carwash, "Pay/Label"), "Pay $100");
    EXPECT_EQ(Text(Hud().Carwash, "Ad/Label"), CarwashUI::NoFreeWashText);
    EXPECT_FALSE(AdEnabled(Hud().Carwash));
    Hud().Carwash->Get<CarwashUI>()->OnBuyMoney();
    Settle();
    // On this scale 1 is clean: the fixture's van starts at 0.3, and the wash raises it.
    EXPECT_FLOAT_EQ(Vehicle().DirtLevel, 1);
    // The session's own record of the vehicle must follow the live vehicle.
    EXPECT_FLOAT_EQ(Session().ActiveVehicle()->Dirt(), 1);
    EXPECT_EQ(LedgerFunds(), StartFunds - 100);
    EXPECT_EQ(ClientFunds(), LedgerFunds());
    EXPECT_NE(Toasts().find(RoadsideServices::Clean), std::string::npos);
}

TEST_F(PayDialogsTest, TheCarWashRunsWhileTheVanStandsInItsBayAndOffersTheWash) {
    SceneObject& wash = Spawn(R"({"include": "roadside/car_wash", "position": [40, 0, 0]})");
    const SceneObject& gantry = *wash.FindDeep(ZoCarWash::GantryPart);
    const SceneObject& brush = *gantry.Find("BrushLeft");
    const auto pose = [&] { return std::pair{gantry.Position(), brush.Rotation()}; };
    // Moved means that the gantry shifted by more than a thousandth of a unit or the brush turned.
    // The absolute value is needed because a quaternion and its negative are the same rotation. A
    // dot of 0.9999 is the cosine of half the angle, so turns below about 1.6 degrees do not
    // count.
    const auto moved = [&](const std::pair<Vec3, Quat>& before) {
        const auto now = pose();
        return glm::length(now.first - before.first) > 1e-3f || std::abs(glm::dot(now.second, before.second)) < .9999f;
    };
    // Tagged before it goes near the bay, so that the first second, with the van 40 units away,
    // shows an empty machine and not an unrecognised vehicle.
    Vehicle().Object().Tag = PlayerTriggerTag;
    auto before = pose();
    RunSeconds(1);
    EXPECT_FALSE(moved(before)) << "empty, the machine stands still";
    EXPECT_FALSE(Shown("CarwashBtn"));

    Vehicle().Object().SetPosition({40, 1, 0});
    RunSeconds(.2f);
    EXPECT_TRUE(Shown("CarwashBtn"));
    // Taken afresh after the van has entered, so the comparison covers only the second that
    // follows.
    before = pose();
    RunSeconds(1);
    EXPECT_TRUE(moved(before)) << "the gantry travels and the brushes turn";

    Vehicle().Object().SetPosition({0, 1, 0});
    RunSeconds(.2f);
    EXPECT_FALSE(Shown("CarwashBtn"));
    before = pose();
    RunSeconds(1);
    EXPECT_FALSE(moved(before));
}

TEST_F(PayDialogsTest, AWashWithoutFundsLeavesTheVehicleDirty) {
    // One short of the price of 100, the closest balance that must still be refused.
    Api().GetLedger().SetFunds(99);
    LocalPlayer::Instance().SetFunds(99);
    Session().Roadside().OnCarwashBtn();
    Hud().Carwash->Get<CarwashUI>()->OnBuyMoney();
    Settle();
    // Still the value the fixture's van starts with.
    EXPECT_FLOAT_EQ(Vehicle().DirtLevel, .3f);
    EXPECT_EQ(LedgerFunds(), 99);
    EXPECT_EQ(ClientFunds(), 99);
}

TEST_F(PayDialogsTest, CancelClosesOnceAndHelpsCancelSetsTimeGoingAgain) {
    Session().Roadside().OnCarwashBtn();
    CarwashUI& wash = *Hud().Carwash->Get<CarwashUI>();
    wash.OnBuyCancel();
    // Cancel has already answered the dialog, so this purchase must be ignored and the funds stay
    // at 500.
    wash.OnBuyMoney();
    Settle();
    EXPECT_FALSE(Hud().Carwash->IsActive());
    EXPECT_EQ(LedgerFunds(), StartFunds);

    HelpUI& help = *Hud().Help->Get<HelpUI>();
    int cancels = 0;
    help.Show(0, true, {}, {}, [&] { ++cancels; });
    EXPECT_EQ(Text(Hud().Help, "Ad/Label"), HelpUI::FreeHelpText);
    EXPECT_EQ(Text(Hud().Help, "Pay/Label"), HelpUI::PayText);
    // Stopped by hand, to show that it is cancelling that sets time running.
    Time().Scale = 0;
    help.OnBuyCancel();
    // The callback answers only to the first cancel, so the count stays at 1.
    help.OnBuyCancel();
    EXPECT_EQ(cancels, 1);
    // Time is stopped again after the dialog was answered. Cancel must still restore the scale, or
    // the game would stay frozen.
    Time().Scale = 0;
    help.OnBuyCancel();
    EXPECT_EQ(Time().Scale, 1) << "even once answered";
}

}  // namespace
}  // namespace bly
