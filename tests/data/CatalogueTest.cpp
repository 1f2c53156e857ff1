/*
 * Checks the vehicle, depot and patient data, from the authored files to broken ones, and the
 * state kept on its entries: ownership, active items and served patients. Most tests use the
 * catalogue that the fixture spawns. The others write a small JSON asset and then spawn their own
 * component, which loads the asset during the spawn, so the asset has to exist first. Lookups
 * return pointers to the live entries, so a change made through one is what UpdateActiveItems and
 * ServedPatients then act on.
 */
#include "data/GameDataProperties.h"

#include <set>

#include "data/DataFixture.h"
#include "data/RuTools.h"
#include "data/ServedPatients.h"
#include "platform/core/Log.h"

namespace bly {
namespace {

using CatalogueTest = DataTest;

TEST_F(CatalogueTest, TheAuthoredCatalogueHoldsTheGarage) {
    std::vector<VehicleProperties>& vehicles = Catalogue().Vehicles();
    ASSERT_EQ(vehicles.size(), 6u);
    const std::vector<std::string> names{"Arctic", "Transoon", "Sistor", "Experto", "UZI"};
    // Sets count a name once however many vehicles offer it, while accessories are counted per
    // vehicle, so 54 is a sum over all six.
    std::set<std::string> paints, wheels, upgrades, equipment;
    size_t accessories = 0;
    int64_t everything = 0;
    for (size_t i = 0; i < vehicles.size(); ++i) {
        VehicleProperties& v = vehicles[i];
        EXPECT_EQ(v.ID, static_cast<int>(i));
        EXPECT_EQ(v.DataIdx(), static_cast<int>(i));
        // Only the first five names are compared as text; the sixth is checked by its first byte
        // below.
        if (i < names.size()) {
            EXPECT_EQ(v.Name, names[i]);
        }
        everything += v.Price;
        for (const auto& p : v.PaintItems) paints.insert(p.Name), everything += p.Price;
        for (const auto& w : v.WheelItems) wheels.insert(w.Name), everything += w.Price;
        for (const auto& u : v.UpgradeItems) upgrades.insert(u.Name), everything += u.Price;
        for (const auto& e : v.LifeSupportItems) equipment.insert(e.Name), everything += e.Price;
        for (const auto& a : v.AccessoryItems) ++accessories, everything += a.Price;
        // 0 is what an active wheel falls back to when the item is lost, so this lookup has to
        // succeed on each vehicle.
        ASSERT_NE(v.GetPaint(0), nullptr);
        ASSERT_NE(v.GetWheel(0), nullptr);
    }
    // A first byte above 0x7f starts a multi-byte UTF-8 character. The cast is needed because a
    // plain char may be signed, and such a byte would then compare as negative.
    EXPECT_GT(static_cast<unsigned char>(vehicles[5].Name[0]), 0x7f);  // a Chinese name
    EXPECT_EQ(paints.size(), 23u);
    EXPECT_EQ(wheels.size(), 18u);
    EXPECT_EQ(accessories, 54u);
    EXPECT_EQ(upgrades.size(), 7u);
    EXPECT_EQ(equipment.size(), 5u);
    EXPECT_GE(Catalogue().DepotMods().size(), 4u);
    EXPECT_GT(everything, 50000);
    // The economy: a new player can buy something, the second vehicle takes about twenty jobs.
    vehicles[0].SetOwned(true);
    // Depends on the ownership set just above, since a vehicle's items count as available only
    // once it is owned.
    EXPECT_GT(Catalogue().AvailableItemCount(Ledger::StartingFunds, 0), 1);
    // The price must lie between 15 jobs at 200, which is 3000, and 25 jobs at 250, which is 6250.
    EXPECT_GE(vehicles[1].Price, 15 * 200);
    EXPECT_LE(vehicles[1].Price, 25 * 250);
}

TEST_F(CatalogueTest, LookupsOfWhatIsNotThere) {
    // Valid ids run from 0 to 5, so -1 and 6 are the nearest misses on either side.
    for (const int id : {-1, 6, 1000}) EXPECT_EQ(Catalogue().GetVehicle(id), nullptr) << id;
    EXPECT_EQ(Catalogue().GetItemPrice(123456), 0);
    EXPECT_EQ(Catalogue().GetItem(123456), nullptr);
    EXPECT_EQ(Catalogue().GetDepotMod(123456), nullptr);
    EXPECT_EQ(Catalogue().GetPatientObjectDataNum(5), nullptr);
    // Data is no dump of the catalogue: six vehicles are loaded, yet the list is empty in a fresh
    // game.
    EXPECT_EQ(WriteJson(Catalogue().Data()), R"({"Vehicles":[]})");
}

TEST_F(CatalogueTest, ItemSearchLooksAtTheDepotFirst) {
    WriteAsset("catalogue/small.json", R"({
        "Depot": [{"ID": 0, "Name": "Depot"}, {"ID": 5, "Name": "Bay", "Price": 70}],
        "Vehicles": [{"ID": 0, "Name": "A", "Prefab": "a", "Engine": {}, "Gearbox": {},
                      "Paints": [{"ID": 0, "Name": "Base White"}, {"ID": 6, "Name": "Red", "Price": 30}]}]})");
    SceneObject& object = Spawn(R"({"name": "Small", "components": [{"type": "GameDataProperties",
                                    "Catalogue": "catalogue/small.json"}]})");
    GameDataProperties& small = *object.Get<GameDataProperties>();
    EXPECT_EQ(small.GetItemPrice(5), 70);
    EXPECT_EQ(small.GetItemPrice(6), 30);
    // Id 0 is used by the depot entry, the vehicle and the base paint at once, and none of them
    // has a price.
    EXPECT_EQ(small.GetItemPrice(0), 0);
    EXPECT_EQ(small.AvailableItemCount(30, 0), 1);  // the vehicle; its paints only once it is owned
    small.GetVehicle(0)->SetOwned(true);
    // The vehicle, the free Base White and Red, whose price of 30 equals the funds, make 3. A
    // price equal to the funds is therefore affordable, while Bay at 70 is not.
    EXPECT_EQ(small.AvailableItemCount(30, 0), 3);
}

TEST_F(CatalogueTest, ABrokenCatalogueIsReportedAndLeftEmpty) {
    // The two paints sit in different vehicles but share id 7. Items are looked up by id alone, so
    // an id other than 0 has to be unique across the whole catalogue.
    WriteAsset("catalogue/twice.json", R"({"Vehicles": [
        {"ID": 0, "Name": "A", "Prefab": "a", "Engine": {}, "Gearbox": {}, "Paints": [{"ID": 7, "Name": "x"}]},
        {"ID": 1, "Name": "B", "Prefab": "b", "Engine": {}, "Gearbox": {}, "Paints": [{"ID": 7, "Name": "y"}]}]})");
    // Must exist before the spawn, because the error is logged while the component loads.
    Log::Capture capture;
    SceneObject& object = Spawn(R"({"name": "Broken", "components": [{"type": "GameDataProperties",
                                    "Catalogue": "catalogue/twice.json"}]})");
    ASSERT_EQ(capture.Errors.size(), 1u);
    EXPECT_NE(capture.Errors[0].find("used twice"), std::string::npos);
    // One duplicate discards everything, even vehicle 0, which was read before the clash; the
    // component itself still exists.
    EXPECT_EQ(object.Get<GameDataProperties>()->GetVehicle(0), nullptr);
}

TEST_F(CatalogueTest, PatientTable) {
    EXPECT_EQ(Catalogue().PatientCount(), 4u);
    const PatientObjectData& first = *Catalogue().GetPatientObjectDataNum(146);
    EXPECT_EQ(first.Key, "0_1");
    EXPECT_EQ(first.Name, "王芳");
    EXPECT_EQ(first.AccessFrom, 1);
    const PatientObjectData& far = *Catalogue().GetPatientObjectDataNum(8);
    // The key "-2_5" splits at the underscore into X -2 and Y 5, with the sign kept.
    EXPECT_EQ(far.X(), -2);
    EXPECT_EQ(far.Y(), 5);
    EXPECT_EQ(Catalogue().GetPatientObjectData(2)->Number, 146);
    EXPECT_EQ(Catalogue().GetPatientObjectData(3)->Number, 8);
    // The argument names a list, not the category number in the row: 4 draws from the simple
    // patients, whose rows hold 1. Patient 9 has 4 in its row, so confusing the two would return
    // it. The draw is repeated because a single one could hit 7 by luck.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Catalogue().GetPatientObjectData(4)->Number, 7);  // 9 is in no list
    // Being in no list keeps 9 from being drawn, but it can still be found by number.
    EXPECT_NE(Catalogue().GetPatientObjectDataNum(9), nullptr);
}

TEST_F(CatalogueTest, BrokenPatientRowsAreSkipped) {
    // Only row "1" is valid. Key "x" is no number, row "2" is too short and row "3" is no array,
    // which gives one error each.
    WriteAsset("maps/Broken.json", R"({"1": ["0_1", 1, 1, "a"], "x": ["0_1", 1, 1, "b"], "2": ["0_1", 1], "3": 4})");
    Log::Capture capture;
    SceneObject& object = Spawn(R"({"name": "Broken", "components": [{"type": "GameDataProperties",
                                    "PatientTable": "Broken.json"}]})");
    EXPECT_EQ(object.Get<GameDataProperties>()->PatientCount(), 1u);
    EXPECT_EQ(capture.Errors.size(), 3u);
}

TEST_F(CatalogueTest, ActiveItemsFollowOwnership) {
    VehicleProperties& arctic = *Catalogue().GetVehicle(0);
    const int wheel = arctic.WheelItems.at(1).ID;
    Player().AddItem(wheel);
    arctic.SetActiveWheel(wheel);
    arctic.SetAccessory(1, arctic.AccessoryItems.at(0).ID);
    // The result tells whether something had to be reset. The wheel was added to the player and
    // stays; the accessory was only activated, so its slot goes back to 0.
    EXPECT_TRUE(Catalogue().UpdateActiveItems());  // the accessory was never owned
    EXPECT_EQ(arctic.GetAccessory(1), 0);
    EXPECT_EQ(arctic.ActiveWheel(), wheel);
    Player().RemoveItem(wheel);
    EXPECT_TRUE(Catalogue().UpdateActiveItems());
    EXPECT_EQ(arctic.ActiveWheel(), 0);
    // Nothing is left to reset after the last call, so a repeated call reports no change.
    EXPECT_FALSE(Catalogue().UpdateActiveItems());
}

TEST_F(CatalogueTest, ServedPatientsComeBackAfterADay) {
    ServedPatients served(Catalogue());
    PatientObjectData& patient = *Catalogue().GetPatientObjectDataNum(146);
    patient.SetLifeSupport(30);
    served.MarkServed(patient);
    EXPECT_FALSE(patient.IsAvailable());
    const Json saved = served.Serialize();
    // Each saved entry is a pair of the patient's number and the time at which the patient becomes
    // available again.
    EXPECT_EQ(saved.at("expatients").at(0).at(1), RuTools::Seconds() + ServedPatients::ResetTime);

    ServedPatients restored(Catalogue());
    const int64_t now = RuTools::Seconds();
    // Only the first entry survives: 7 has already expired, 31337 is no known patient and "x" is
    // no pair.
    restored.Restore(Json{{"expatients", {{146, now + 50}, {7, now - 5}, {31337, now + 50}, "x"}}});
    EXPECT_TRUE(restored.Contains(146));
    EXPECT_FALSE(restored.Contains(7));
    EXPECT_TRUE(Catalogue().GetPatientObjectDataNum(7)->IsAvailable());  // a past day leaves it available
    patient.SetLastGPSDistance(4);
    // Moves the end of the wait one second into the past, so the next Tick releases the patient
    // without waiting a day.
    patient.SetResetTime(now - 1);
    restored.Tick();
    EXPECT_EQ(restored.Count(), 0u);
    // Release clears the life support value but keeps the last measured distance.
    EXPECT_EQ(patient.LifeSupport(), 0);
    EXPECT_EQ(patient.LastGPSDistance(), 4);
}

}  // namespace
}  // namespace bly
