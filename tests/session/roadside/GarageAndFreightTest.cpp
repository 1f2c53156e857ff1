/*
 * Exercises garages and parking in the driving session, then freight records and a popup list that
 * need no session. The garage tests place the vehicle or the depot's properties, let simulated
 * time pass, and only then look at which parts are active, what a ray strikes or which button
 * shows. The record tests build objects straight from small JSON lists, and the popup test feeds
 * hand-set input events to an interface that draws nothing.
 */
#include <nlohmann/json.hpp>

#include "RoadsideFixture.h"
#include "data/ItemProperties.h"
#include "data/VehicleProperties.h"
#include "platform/core/Shared.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/SceneObject.h"
#include "session/DepotConfigurator.h"
#include "session/ZoDepot.h"
#include "session/freight/FireObjectData.h"
#include "session/freight/Job.h"
#include "session/freight/Popup.h"
#include "session/ui/GameMenuHelper.h"
#include "world/ZoPlayer.h"

namespace bly {
namespace {

class GarageTest : public RoadsideTest {
protected:
    // The floor box is 0.2 high and centred at -0.1, so its top lies at y = 0, and it reaches 5
    // units from the centre along x and z. "Inside" begins inactive and "Shell" active, the state
    // of a garage with nobody in it.
    ZoDepot& MakeDepot() {
        SceneObject& object = Spawn(R"({"name": "Garage", "components": [
            {"type": "ZoDepot", "PrefabId": 9, "InternalObjects": ["Inside"], "OutsideObjects": ["Shell"]}],
          "children": [
            {"name": "Inside", "active": false},
            {"name": "Shell"},
            {"name": "Floor", "tag": "DepotGround", "components": [
                {"type": "BoxCollider", "Size": [10, 0.2, 10], "Center": [0, -0.1, 0]}]}]})");
        return *object.Get<ZoDepot>();
    }
    // Reads the child's own flag, not that of its parents. The child must exist, since the result
    // of Find is dereferenced unchecked.
    bool Active(ZoDepot& depot, const char* child) { return depot.Object().Find(child)->IsActiveSelf(); }
};

TEST_F(GarageTest, OnTheGarageFloorTheInsideShowsAndTheDoorBringsTheOutsideBack) {
    ZoDepot& depot = MakeDepot();
    // The fixture's van already stands over the floor, at (0, 1, 0), so a false result here comes
    // from the absent ZoPlayer and not from its place.
    RunSeconds(1.2f);
    EXPECT_FALSE(depot.VehicleInside()) << "no player tracker yet: no test";

    Vehicle().Object().GetOrAdd<ZoPlayer>();
    Vehicle().Object().SetPosition({0, 0.5f, 0});
    RunSeconds(1.2f);
    EXPECT_TRUE(depot.VehicleInside());
    EXPECT_TRUE(Active(depot, "Inside"));
    EXPECT_FALSE(Active(depot, "Shell"));

    // Opened while the vehicle is still inside, so that driving out later leaves both the inside
    // and the shell showing.
    depot.OperateDoor(true);
    EXPECT_TRUE(Active(depot, "Inside"));

    // At x = 30 the vehicle is far past the floor's edge at x = 5.
    Vehicle().Object().SetPosition({30, 0.5f, 0});
    RunSeconds(1.2f);
    EXPECT_FALSE(depot.VehicleInside());
    EXPECT_TRUE(Active(depot, "Inside")) << "the open door shows the inside";
    EXPECT_TRUE(Active(depot, "Shell"));
    depot.OperateDoor(false);
    EXPECT_FALSE(Active(depot, "Inside"));
}

TEST_F(GarageTest, TheHomeGaragesExtensionsAreSolidWhileOwnedAndGoneOtherwise) {
    SceneObject& garage = Spawn(R"({"include": "roadside/garage"})");
    DepotConfigurator& depot = *garage.Find("Depot")->Get<DepotConfigurator>();
    // One record names all four parts, so a single ownership flag must switch them together.
    std::vector<DepotProperties> mods(1);
    mods[0].ID = 9901;
    mods[0].ObjectName = {"ParkingBay", "Workshop", "WorkshopTools", "FuelPump"};
    // Where a van would run into each: the parking bay is open down its middle, so there at a brush.
    const std::pair<const char*, Vec3> parts[] = {
        {"ParkingBay", {1.7f, 0, 0}}, {"Workshop", {}}, {"WorkshopTools", {}}, {"FuelPump", {}}};
    // The ray starts 20 above the part and runs 30 down, ending 10 below it. The first collider
    // struck must bear the part's own name; striking the ground or a neighbour counts as not
    // solid.
    const auto solid = [&](const char* name, const Vec3& offset) {
        const SceneObject& part = *garage.Find(std::string("Depot/") + name);
        RaycastHit hit;
        return Shared<Physics>().Raycast(Ray{part.Position() + offset + Axis::Up * 20.f, -Axis::Up}, hit, 30) &&
               hit.Collider && hit.Collider->Object().Name == name;
    };
    // Owned comes first, so the second pass checks that parts which were solid have gone, not
    // merely that they never appeared.
    for (const bool owned : {true, false}) {
        mods[0].SetOwned(owned);
        depot.SetProperties(mods);
        RunFrames(1);
        for (const auto& [name, offset] : parts) EXPECT_EQ(solid(name, offset), owned) << name;
    }
}

// EnterDepot is called directly in place of driving into an entrance, so no depot object is
// needed.
TEST_F(GarageTest, TheParkButtonShowsAtTheEntranceAndParksTheVehicleInTheDepot) {
    Session().EnterDepot(true);
    EXPECT_TRUE(Shown("DepotBtn"));
    Session().OnDepotBtn();
    EXPECT_TRUE(Vehicle().Kinematic);
    EXPECT_TRUE(Session().ActiveVehicle()->InDepot());
    EXPECT_TRUE(Session().IsLeaving());
    Session().EnterDepot(false);
    EXPECT_FALSE(Shown("DepotBtn"));
}

TEST(FreightRecords, FireSitesAndJobsReadTheirListsAndKeepWhatTheySave) {
    // The first entry packs both coordinates: "12_-3" splits at the underscore into X 12 and Y -3.
    FireObjectData fire(7, Json::parse(R"(["12_-3", 4, "Barn", 2])"));
    EXPECT_EQ(fire.X(), 12);
    EXPECT_EQ(fire.Y(), -3);
    EXPECT_EQ(fire.Name, "Barn");
    EXPECT_EQ(fire.MaxLod(), 2);
    EXPECT_TRUE(fire.IsAvailable());
    fire.SetResetTime(50);
    EXPECT_TRUE(fire.Burned());
    // Built from an empty list, so the 50 read back below can only have come through the
    // serialized state.
    FireObjectData back(7, Json::array());
    back.Deserialize(fire.Serialize());
    EXPECT_EQ(back.ResetTime(), 50);
    back.Reset();
    EXPECT_TRUE(back.IsAvailable());

    Job job(Json::parse(R"([3, 4, "Logs", 12000, true, "flatbed", "wood"])"));
    EXPECT_EQ(job.Weight, 12000);
    EXPECT_TRUE(job.LightTruck);
    EXPECT_EQ(job.Destination(), "");
    job.Targets = {"North Harbour pier2", "Eastport"};
    // The first target loses its last word: "North Harbour pier2" gives "North Harbour". The
    // second target is read as the delivery port.
    EXPECT_EQ(job.Destination(), "North Harbour");
    EXPECT_TRUE(job.International());
    EXPECT_EQ(job.DeliveryPort(), "Eastport");
    EXPECT_EQ(job.DeliveryMap(), "");
    job.AddDestination(JobDestination(Json::parse(R"([1, 20, 300, "Depot"])")));
    EXPECT_EQ(job.GetDestination(0)->Reward, 300);
    // One destination was added, so index 1 is past the end and yields null.
    EXPECT_EQ(job.GetDestination(1), nullptr);
    EXPECT_EQ(Job(Json::array()).ID, 0);
}

// Input is whatever the test last stored in Now and Mouse, and Box keeps the last rectangle so
// that the list's size can be read afterwards.
class ScriptedUI : public ImmediateUI {
public:
    EventType Now = EventType::None;
    Vec2 Mouse{0};
    int Picked = -1;
    Rect Drawn;
    EventType Event() const override { return Now; }
    Vec2 MousePosition() const override { return Mouse; }
    int ControlId(size_t) override { return 1; }
    void SetHotControl(int) override {}
    void Label(const Rect&, const std::string&) override {}
    void Box(const Rect& rect) override { Drawn = rect; }
    // With Picked at -1 the grid hands the current selection back unchanged, as if no entry were
    // hit.
    int SelectionGrid(const Rect&, int selected, const std::vector<std::string>&, int) override {
        return Picked >= 0 ? Picked : selected;
    }
};

TEST(FreightRecords, ThePopupListOpensOnAPressAndAnswersOnceOnTheRelease) {
    ScriptedUI ui;
    bool show = false;
    int selected = 0;
    const std::vector<std::string> entries{"a", "b", "c"};
    const Rect rect{10, 100, 50, 20};
    ui.Now = ImmediateUI::EventType::MouseDown;
    // Within the button, which spans x 10 to 60 and y 100 to 120.
    ui.Mouse = {20, 110};
    EXPECT_FALSE(Popup::List(rect, show, selected, entries, ui));
    EXPECT_TRUE(show);
    // One row per entry: the button's height of 20 plus the padding, times three.
    EXPECT_FLOAT_EQ(ui.Drawn.Height, (20 + Popup::EntryPadding) * 3);
    ui.Now = ImmediateUI::EventType::MouseUp;
    ui.Picked = 2;
    EXPECT_TRUE(Popup::List(rect, show, selected, entries, ui));
    EXPECT_EQ(selected, 2);
    EXPECT_FALSE(show);
    // The same release again, now with the list closed: the choice must not be reported twice.
    EXPECT_FALSE(Popup::List(rect, show, selected, entries, ui));
}

}  // namespace
}  // namespace bly
