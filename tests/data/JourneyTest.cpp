/*
 * Plays one account from its first handshake through deliveries, purchases and a save, then
 * restarts the game on the same data folder and checks that everything returns. Requests go
 * through the client, so each answer arrives after a frame. Load has to come before the second
 * game's handshake, which copies the restored ledger's state into the player and the catalogue.
 */
#include <nlohmann/json.hpp>

#include "data/DataFixture.h"
#include "data/Globals.h"
#include "data/RuTools.h"

namespace bly {
namespace {

class JourneyTest : public DataTest {
protected:
    /// What the welcome sheet takes from the handshake's answer.
    Json Handshake() {
        const Json answer = Send("/introduce/", {{"id", Player().ActiveProfile().ID()}});
        Player().SetFunds(answer.at("funds").get<int64_t>());
        Player().Token = answer.at("token");
        Player().AdValue = answer.at("advalue");
        Player().FuelPrice = answer.at("fuelprice");
        Player().Patients = answer.at("jobs");
        AchievementManager::Instance().Report("total_patients", answer.at("jobs"));
        for (const Json& item : answer.at("items")) Player().AddItem(item);
        for (const Json& vehicle : answer.at("vehicles"))
            if (VehicleProperties* v = Catalogue().GetVehicle(vehicle.at(0))) v->SetOwned(true);
        return answer;
    }
    // Returns void because ASSERT_EQ needs that. A failed assertion leaves only this helper, and
    // the test itself goes on.
    void Deliver(int number) {
        PatientObjectData& patient = *Catalogue().GetPatientObjectDataNum(number);
        patient.SetLifeSupport(90);
        patient.SetLastGPSDistance(12);
        const Json answer = Send("/patient/", {{"vid", Player().VehicleID}, {"nr", number}});
        ASSERT_EQ(answer.at("status"), "ok");
        Player().SetFunds(answer.at("funds").get<int64_t>());
    }
};

TEST_F(JourneyTest, AnAccountSurvivesANewGame) {
    // There is no save yet, so Load has to report false.
    EXPECT_FALSE(Player().Load(&Catalogue()));
    EXPECT_TRUE(Player().Save(&Catalogue()));  // the fresh record
    Handshake();
    EXPECT_TRUE(Player().Online());
    // Repeated numbers are meant: a patient may be delivered again, and each delivery counts as a
    // job.
    for (const int patient : {146, 7, 8, 146, 7}) Deliver(patient);
    Api().dictString = Globals::Instance().PackageId + ".b1";
    Send("/iap/");
    Deliver(8);  // doubled by the booster
    // This product's 3000 funds help to pay for the vehicle and the paint bought below.
    Api().dictString = "7";
    Send("/iap/");

    VehicleProperties& transoon = *Catalogue().GetVehicle(1);
    ASSERT_EQ(Send("/buyvehicle/", {{"itemid", 1}}).at("status"), "ok");
    const int paint = transoon.PaintItems.at(2).ID;
    ASSERT_EQ(Send("/buyitem/", {{"itemid", paint}}).at("status"), "ok");
    // The purchase is recorded in the ledger only. Without this the player would not own the
    // active paint, and UpdateActiveItems would reset it.
    Player().AddItem(paint);
    transoon.SetActivePaint(paint);
    transoon.SetFuel(33);
    Player().VehicleID = 1;
    Player().Services = true;
    AchievementManager::Instance().RegisterAll();
    Handshake();
    // Taken after the last change, so it is the state that the handshake after the restart has to
    // repeat exactly.
    const Json before = Send("/introduce/");
    const Json achievements = AchievementManager::Instance().Serialize();
    ASSERT_TRUE(Player().Save(&Catalogue()));

    RestartGame();
    ASSERT_TRUE(Player().Load(&Catalogue()));
    const Json after = Handshake();
    EXPECT_EQ(after, before);
    EXPECT_TRUE(Books().Booster());
    // Five deliveries plus the boosted one.
    EXPECT_EQ(Books().Jobs(), 6);
    EXPECT_GT(Books().FundsEarned(), 6 * 100);
    EXPECT_EQ(Player().VehicleID, 1);
    EXPECT_TRUE(Catalogue().GetVehicle(1)->Owned());
    EXPECT_EQ(Catalogue().GetVehicle(1)->ActivePaint(), paint);
    EXPECT_FLOAT_EQ(Catalogue().GetVehicle(1)->Fuel(), 33);
    EXPECT_FALSE(Catalogue().UpdateActiveItems());  // the paint is still owned after the handshake
    // Compared before RegisterAll, so this covers the loaded values alone and not the effects of
    // their replay.
    EXPECT_EQ(AchievementManager::Instance().Serialize(), achievements);
    // The achievements come back from the stored values at registration.
    AchievementManager::Instance().RegisterAll();
    EXPECT_TRUE(AchievementManager::Instance().Find("Achievement_LifeSaver")->Unlocked());
    EXPECT_EQ(AchievementManager::Instance().Find("Achievement_Beginner")->Current(), 6);
}

}  // namespace
}  // namespace bly
