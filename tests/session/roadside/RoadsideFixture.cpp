#include <nlohmann/json.hpp>

#include "RoadsideFixture.h"

#include "data/APIManager.h"
#include "data/LocalPlayer.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "session/ui/GameMenuHelper.h"
#include "session/ui/MessageManager.h"

namespace bly {

// Holds just the fuel, which is enough to make a stored state non-empty; the help tests tell a
// kept state from none that way.
Json StandInVehicle::SerializeState() const {
    return Json{{"fuel", Fuel}};
}

namespace {

// Each component's string values name the children it works with by path, so renaming a child
// means changing them too. The buttons start hidden except HelpButton, and the dialogs start
// inactive, so a test that finds one showing knows the session raised it. Each dialog fades over
// 0.2 seconds, within the half second that Settle runs. The layouts differ on purpose in what they
// offer: only Toll has a description and a title, and Help names no advert button.
constexpr const char* HudJson = R"({"name": "Hud", "components": [{"type": "GameMenuHelper",
    "FuelBtn": "FuelBtn", "TollBtn": "TollBtn", "CarwashBtn": "CarwashBtn", "HelpButton": "HelpButton",
    "DepotBtn": "DepotBtn", "QuitConfirm": "QuitConfirm",
    "BuyFuel": "BuyFuel", "Toll": "Toll", "Carwash": "Carwash", "Help": "Help"}],
  "children": [
    {"name": "FuelBtn", "active": false, "components": [{"type": "UISprite"}, {"type": "UIButton"}]},
    {"name": "TollBtn", "active": false, "components": [{"type": "UISprite"}, {"type": "UIButton"}]},
    {"name": "CarwashBtn", "active": false, "components": [{"type": "UISprite"}, {"type": "UIButton"}]},
    {"name": "HelpButton", "components": [{"type": "UISprite"}, {"type": "UIButton"}]},
    {"name": "DepotBtn", "active": false, "components": [{"type": "UISprite"}, {"type": "UIButton"}]},
    {"name": "QuitConfirm", "active": false},
    {"name": "BuyFuel", "active": false, "components": [
        {"type": "BuyFuelUI", "Liters": "Liters", "Price": "Price", "Tank": "Tank", "PayAdsLbl": "PayAds",
         "StaticUIObjects": ["Buy"], "Thumb": "Tank/Thumb"},
        {"type": "UIWidget"}, {"type": "TweenAlpha", "From": 0, "To": 1, "Duration": 0.2}],
      "children": [
        {"name": "Liters", "components": [{"type": "UILabel"}]},
        {"name": "Price", "components": [{"type": "UILabel"}]},
        {"name": "PayAds", "components": [{"type": "UILabel"}]},
        {"name": "Buy", "components": [{"type": "UISprite"}, {"type": "UIButton"}]},
        {"name": "Tank", "components": [{"type": "UISprite", "Size": [1, 0.1]},
            {"type": "UISlider", "OnChange": "#BuyFuel.OnFuelAmountChanged"}],
          "children": [{"name": "Thumb", "components": [{"type": "UISprite"}]}]}]},
    {"name": "Toll", "active": false, "components": [
        {"type": "TollUI", "PayLbl": "Pay/Label", "AdLbl": "Ad/Label", "AdButton": "Ad", "DescLbl": "Desc",
         "TitleLbl": "Title"},
        {"type": "UIWidget"}, {"type": "TweenAlpha", "From": 0, "To": 1, "Duration": 0.2}],
      "children": [
        {"name": "Pay", "components": [{"type": "UISprite"}, {"type": "UIButton"}],
         "children": [{"name": "Label", "components": [{"type": "UILabel"}]}]},
        {"name": "Ad", "components": [{"type": "UISprite"}, {"type": "UIButton"}],
         "children": [{"name": "Label", "components": [{"type": "UILabel"}]}]},
        {"name": "Desc", "components": [{"type": "UILabel"}]},
        {"name": "Title", "components": [{"type": "UILabel"}]}]},
    {"name": "Carwash", "active": false, "components": [
        {"type": "CarwashUI", "PayLbl": "Pay/Label", "AdLbl": "Ad/Label", "AdButton": "Ad"},
        {"type": "UIWidget"}, {"type": "TweenAlpha", "From": 0, "To": 1, "Duration": 0.2}],
      "children": [
        {"name": "Pay", "components": [{"type": "UISprite"}, {"type": "UIButton"}],
         "children": [{"name": "Label", "components": [{"type": "UILabel"}]}]},
        {"name": "Ad", "components": [{"type": "UISprite"}, {"type": "UIButton"}],
         "children": [{"name": "Label", "components": [{"type": "UILabel"}]}]}]},
    {"name": "Help", "active": false, "components": [
        {"type": "HelpUI", "PayLbl": "Pay/Label", "AdLbl": "Ad/Label"},
        {"type": "UIWidget"}, {"type": "TweenAlpha", "From": 0, "To": 1, "Duration": 0.2}],
      "children": [
        {"name": "Pay", "components": [{"type": "UISprite"}, {"type": "UIButton"}],
         "children": [{"name": "Label", "components": [{"type": "UILabel"}]}]},
        {"name": "Ad", "components": [{"type": "UISprite"}, {"type": "UIButton"}],
         "children": [{"name": "Label", "components": [{"type": "UILabel"}]}]}]}]})";

}  // namespace

RoadsideTest::RoadsideTest() {
    // Must come before the spawns below, whose JSON refers to both types by name.
    Shared<ComponentRegistry>().Add<StandInVehicle, StandInSession>();
    // A singleton shared with other code, so the values the tests rely on are set anew for each
    // test.
    LocalPlayer& local = LocalPlayer::Instance();
    local.SaveGameLoaded = true;
    // Prices are fractions of this value: a gate at 0.1 costs 10, and a wash costs the full 100.
    local.AdValue = 100;
    local.FuelPrice = 1;
    Spawn(R"({"name": "_GameData_", "components": [{"type": "GameDataProperties"}]})");
    Spawn(R"({"name": "Api", "components": [{"type": "APIManager"}]})");
    Spawn(HudJson);
    // "Toast" names the child that carries the notification, which Toasts reads later through the
    // session.
    SceneObject& session = Spawn(R"({"name": "_GameManager_",
        "components": [{"type": "StandInSession", "LocalTestVehicle": 0, "Notification": "Toast"}],
        "children": [{"name": "Toast", "components": [{"type": "UILabel"}, {"type": "TweenPosition"},
                                                       {"type": "RuNotification"}]}]})");
    // A plain pointer into the scene, valid only as long as the session object lives; the same
    // holds for the vehicle below.
    _session = session.Get<StandInSession>();
    // Kinematic, so the van stays where a test puts it instead of falling, as there is no ground
    // here.
    SceneObject& vehicle = Spawn(R"({"name": "Van", "position": [0, 1, 0], "components": [
        {"type": "Rigidbody", "IsKinematic": true}, {"type": "BoxCollider", "Size": [2, 2, 5]},
        {"type": "StandInVehicle"}]})");
    _vehicle = vehicle.Get<StandInVehicle>();
    // Hands over the van before the first frame runs, so the session has its vehicle from the
    // start.
    _session->Adopt(vehicle);
    // Lets the spawned components start up before the balances are set, so that nothing done in
    // those frames can alter the 500 that the tests count from.
    RunFrames(2);
    Api().GetLedger().SetFunds(StartFunds);
    local.SetFunds(StartFunds);
}

// Valid only while the spawned HUD is alive, since the instance is dereferenced unchecked.
GameMenuHelper& RoadsideTest::Hud() {
    return *GameMenuHelper::Instance();
}

APIManager& RoadsideTest::Api() {
    return *APIManager::Instance();
}

// With "a" on screen and "b" and "c" waiting the result is "a|b|c". Tests search this text for a
// message, and so need not know whether it is already showing or still queued.
std::string RoadsideTest::Toasts() {
    RuNotification* toasts = Session().Notification.Get();
    std::string all = toasts->Showing();
    for (const std::string& waiting : toasts->Waiting()) all += "|" + waiting;
    return all;
}

// Compares contents through string_view, as comparing two C strings directly would compare
// addresses. False covers an unknown name and an unset reference as well as a hidden object, so
// the spelling matters most where a test expects false.
bool RoadsideTest::Shown(const char* hudField) {
    for (const auto& [name, object] : Hud().Named())
        if (std::string_view(name) == hudField) return object && object->IsActive();
    return false;
}

// The balance the client displays and checks. Tests compare it with the ledger's to see that a
// payment reached both.
int64_t RoadsideTest::ClientFunds() {
    return LocalPlayer::Instance().Funds();
}

int64_t RoadsideTest::LedgerFunds() {
    return Api().GetLedger().Funds();
}

}  // namespace bly
