/*
 * Sends requests straight to the local game server and checks both its answers and the ledger
 * behind them. Ask returns the parsed answer at once, without the request client or a frame.
 * Prices come from the catalogue, fuel price and ad value from the player, and the purchased
 * product from the API manager's dictString, so tests set these before they ask. Several tests
 * compare whole JSON texts, which also fixes the order of the keys and the form of the numbers.
 */
#include "data/LocalGameServer.h"

#include "data/DataFixture.h"
#include "data/Globals.h"
#include "data/RuTools.h"
#include "data/SaveSecrets.h"

namespace bly {
namespace {

using LocalGameServerTest = DataTest;

TEST_F(LocalGameServerTest, HandshakeOnANewLedger) {
    const SaveSecrets& secrets = SaveSecrets::Get();
    // Doubled braces are literal ones for fmt; only the single pairs take the three values from
    // SaveSecrets.
    const std::string expected = fmt::format(
        R"({{"status":"ok","funds":500,"jobs":0,"token":"{}","advalue":100,"fuelprice":1.195,"statserial":"{}",)"
        R"("secure":true,"timeofday":0.25,"daylength":1200,"savekey":"{}","items":[],"vehicles":[[0,0,0,0.0]],"iap":[]}})",
        secrets.SessionToken, secrets.StatSerial, secrets.SaveKey);
    EXPECT_EQ(Api().ProcessLocal("/introduce/", Json::object()), expected);
    EXPECT_EQ(
        WriteJson(Books().Serialize()),
        R"({"funds":500,"jobs":0,"booster":0,"total_funds":0,"funds_spent":0,"items":[],"vehicles":[[0,0,0,0.0]],"iap":[]})");
}

TEST_F(LocalGameServerTest, SmallEndpoints) {
    // An id of -1 is answered with 0.
    EXPECT_EQ(WriteJson(Ask("/save/", {{"id", -1}})),
              fmt::format(R"({{"status":"ok","id":0,"savekey":"{}"}})", SaveSecrets::Get().SaveKey));
    EXPECT_EQ(Ask("/save/", {{"name", "A"}, {"uniqueid", "U"}}).at("uniqueid"), "U");
    EXPECT_EQ(WriteJson(Ask("/putsave/")), R"({"status":"ok"})");
    EXPECT_FALSE(Ask("/getsave/").contains("save"));
    // An endpoint the server does not handle yields no text at all, not a "fail" status.
    EXPECT_EQ(Api().ProcessLocal("/sellvehicle/", Json::object()), std::nullopt);
    EXPECT_EQ(Ask("/offer/", {{"type", 2}}).at("funds"), 500);
    Player().AdValue = 100;
    // Type 1 pays the player's ad value, 500 + 100, whereas type 2 above paid nothing. The rating
    // then adds 500 and the ad another 100.
    EXPECT_EQ(Ask("/offer/", {{"type", 1}}).at("funds"), 600);
    EXPECT_EQ(Ask("/rate/").at("funds"), 1100);
    EXPECT_EQ(Ask("/ad/").at("funds"), 1200);
}

TEST_F(LocalGameServerTest, FuelCostsTruncate) {
    Player().FuelPrice = 1.195f;
    struct Case {
        int64_t Amount;
        int64_t FundsAfter;
        const char* Error;
    };
    // The price is per 1000 units and the cost drops its fraction: 1000 costs 1.195, so 1, and
    // 10000 costs 11.95, so 11, leaving 488. The refused amounts must leave the funds alone, which
    // is why the rows run on one balance.
    for (const Case& c : {Case{1000, 499, nullptr}, Case{500, 499, "errAmount"}, Case{10000, 488, nullptr},
                          Case{-5000, 488, "errAmount"}, Case{100000000, 488, "errNoFunds"}}) {
        const Json answer = Ask("/buyfuel/", {{"amount", c.Amount}, {"funds", true}});
        EXPECT_EQ(answer.at("status"), c.Error ? "fail" : "ok") << c.Amount;
        if (c.Error) {
            EXPECT_EQ(answer.at("error"), c.Error) << c.Amount;
        }
        EXPECT_EQ(Books().Funds(), c.FundsAfter) << c.Amount;
    }
    // With "funds" false the fuel is granted without charge; 70000 would otherwise have cost 83.
    EXPECT_EQ(WriteJson(Ask("/buyfuel/", {{"amount", 70000}, {"funds", false}})),
              R"({"status":"ok","funds":488,"amount":70000})");
}

TEST_F(LocalGameServerTest, PaymentsAndTheirFailures) {
    EXPECT_EQ(WriteJson(Ask("/pay/", {{"amount", -1}})), R"({"status":"fail"})");
    // One more than the 500 of a new ledger, the smallest amount that cannot be paid.
    EXPECT_EQ(Ask("/pay/", {{"amount", 501}}).at("error"), "errNoFunds");
    EXPECT_EQ(Ask("/pay/", {{"amount", 0}}).at("funds"), 500);
    // A missing amount counts as 0.
    EXPECT_EQ(Ask("/pay/").at("funds"), 500);
    EXPECT_EQ(Ask("/pay/", {{"amount", 120}}).at("funds"), 380);
    // Unlike item purchases, these payments are not added to the funds spent.
    EXPECT_EQ(Books().FundsSpent(), 0);
}

TEST_F(LocalGameServerTest, ItemPurchases) {
    const VehicleProperties& arctic = *Catalogue().GetVehicle(0);
    const PaintProperties& red = arctic.PaintItems.at(6);
    const PaintProperties& custom = arctic.PaintItems.back();
    ASSERT_TRUE(custom.Custom);
    // Makes sure that 10000 covers all three charges, so that a price change in the catalogue
    // fails here and not as a puzzling balance below.
    ASSERT_LE(red.Price + 2 * custom.Price, 10000);
    Books().SetFunds(10000);

    const Json bought = Ask("/buyitem/", {{"itemid", red.ID}});
    EXPECT_EQ(WriteJson(bought), fmt::format(R"({{"status":"ok","funds":{},"itemid":{}}})", 10000 - red.Price, red.ID));
    // Buying an owned item again succeeds but charges nothing, and the answer leaves out funds and
    // item id.
    EXPECT_EQ(WriteJson(Ask("/buyitem/", {{"itemid", red.ID}})), R"({"status":"ok"})");
    Ask("/buyitem/", {{"itemid", custom.ID}});
    // A custom paint is the exception: it is charged each time, so two purchases cost twice its
    // price.
    Ask("/buyitem/", {{"itemid", custom.ID}});
    EXPECT_EQ(Books().Funds(), 10000 - red.Price - 2 * custom.Price);
    EXPECT_EQ(Books().FundsSpent(), red.Price + 2 * custom.Price);

    Books().SetFunds(0);
    const Json poor = Ask("/buyitem/", {{"itemid", arctic.WheelItems.at(1).ID}});
    EXPECT_EQ(poor.at("error"), "errNoFunds");
    EXPECT_EQ(poor.at("funds"), 0);
    // An id that names nothing is not a free purchase.
    EXPECT_EQ(Ask("/buyitem/", {{"itemid", 424242}}).at("error"), "errNoItem");
    EXPECT_FALSE(Books().IsItem(424242));
}

TEST_F(LocalGameServerTest, VehiclePurchases) {
    VehicleProperties& transoon = *Catalogue().GetVehicle(1);
    const Json poor = Ask("/buyvehicle/", {{"itemid", 1}});
    // The refusal also carries the unchanged funds and the requested id.
    EXPECT_EQ(WriteJson(poor), R"({"status":"fail","error":"errNoFunds","funds":500,"itemid":1})");
    EXPECT_FALSE(transoon.Owned());

    // Leaves exactly 100 after the purchase, a balance that the later checks use to show that
    // nothing more was charged.
    Books().SetFunds(transoon.Price + 100);
    EXPECT_EQ(Ask("/buyvehicle/", {{"itemid", 1}}).at("funds"), 100);
    EXPECT_TRUE(transoon.Owned());
    EXPECT_NE(Books().GetLocalVehicle(1), nullptr);
    // Owned by the ledger even while the catalogue's flag is not yet set, as before a handshake.
    transoon.SetOwned(false);
    // The ledger decides, not the catalogue's flag; trusting the flag would charge for the same
    // vehicle twice.
    EXPECT_EQ(WriteJson(Ask("/buyvehicle/", {{"itemid", 1}})), R"({"status":"ok"})");
    EXPECT_EQ(Books().Funds(), 100);

    for (const int unknown : {-1, 6, 99}) {
        const Json answer = Ask("/buyvehicle/", {{"itemid", unknown}});
        EXPECT_EQ(answer.at("error"), "errNoVehicle") << unknown;
        EXPECT_EQ(Books().Funds(), 100);
        EXPECT_EQ(Books().GetLocalVehicle(unknown), nullptr);
    }
}

TEST_F(LocalGameServerTest, DeliveryPaysTheBonusAndTheRoute) {
    PatientObjectData& patient = *Catalogue().GetPatientObjectDataNum(146);
    patient.SetLifeSupport(100);
    patient.SetLastGPSDistance(10);
    Books().SetJobs(5);  // not the account's second delivery

    // A copy of the shared generator, so drawing from it foretells the server's numbers without
    // using them up. The draws must follow the server's order, Range before Value, or both
    // predictions would be off.
    RandomSource preview = Random();
    const int r45 = preview.Range(45, 55);
    const float roll = preview.Value();
    const Json answer = Ask("/patient/", {{"vid", 0}, {"nr", 146}});
    // Integer arithmetic drops the fraction: a draw of 50 gives 160 * 75 / 100 = 120, and 51 gives
    // 121 rather than 121.5. With 50 the account ends at 500 + 80 + 120 = 700.
    const int64_t pay = (r45 * 2 + 60) * 75 / 100;
    EXPECT_EQ(answer.at("bonus"), 80);
    EXPECT_EQ(answer.at("funds"), 500 + 80 + pay);
    EXPECT_EQ(answer.at("patients"), 1);
    // The five jobs set above count towards this total, but not towards "patients".
    EXPECT_EQ(answer.at("total_patients"), 6);
    EXPECT_EQ(Books().FundsEarned(), 80 + pay);
    // A roll of at most .1 wins a booster, so about one delivery in ten.
    EXPECT_EQ(answer.contains("nbooster"), roll <= .1f);
    EXPECT_EQ(AchievementManager::Instance().Serialize().at("funds_earned"), 80 + pay);
}

TEST_F(LocalGameServerTest, ABoosterDoublesTheDelivery) {
    PatientObjectData& patient = *Catalogue().GetPatientObjectDataNum(146);
    Player().AdValue = 100;
    Api().dictString = Globals::Instance().PackageId + ".b7";
    Ask("/iap/");
    const int64_t end = Books().BoosterEnd();
    // 604800 seconds are seven days, counted from now because no booster was running.
    EXPECT_EQ(end, RuTools::Seconds() + 604800);
    // The running booster doubles the ad value too: 500 + 2 * 100.
    EXPECT_EQ(Ask("/ad/").at("funds"), 700);

    patient.SetLifeSupport(100);
    patient.SetLastGPSDistance(10);
    RandomSource preview = Random();
    const int r45 = preview.Range(45, 55);
    const Json answer = Ask("/patient/", {{"vid", 0}, {"nr", 146}});
    EXPECT_EQ(answer.at("bonus"), 160);
    // The pay is doubled after the division: a draw of 51 gives 2 * 121 = 242, not 243.
    EXPECT_EQ(answer.at("funds"), 700 + 160 + 2 * ((r45 * 2 + 60) * 75 / 100));
    EXPECT_EQ(answer.at("booster"), end);
    // While a booster runs, the answer gives its end and offers no new one.
    EXPECT_FALSE(answer.contains("nbooster"));
}

TEST_F(LocalGameServerTest, TheSecondDeliveryNeverWinsABooster) {
    // Forty seeds, because a single one would usually miss a one-in-ten chance anyway.
    for (int seed = 0; seed < 40; ++seed) {
        // Set again in each round, since a delivery raises the job count and only the second one
        // is exempt. The booster end is cleared as well, so that a running booster cannot be the
        // reason for the missing key.
        Books().SetJobs(1);
        Books().SetBoosterEnd(0);
        SharedStore::Install(std::make_unique<RandomSource>(seed));
        EXPECT_FALSE(Ask("/patient/", {{"vid", 0}, {"nr", 7}}).contains("nbooster")) << seed;
    }
}

TEST_F(LocalGameServerTest, UnknownPatientsAndVehiclesPayNothing) {
    const Json before = Books().Serialize();
    const Json answer = Ask("/patient/", {{"vid", 0}, {"nr", 31337}});
    EXPECT_EQ(answer.at("status"), "fail");
    // A failed delivery must leave no trace: funds, jobs and vehicles are compared as one value.
    EXPECT_EQ(Books().Serialize(), before);
    // A vehicle the ledger does not hold is paid nothing, but the answer still carries the account's state.
    const Json stranger = Ask("/patient/", {{"vid", 3}, {"nr", 146}});
    EXPECT_FALSE(stranger.contains("bonus"));
    EXPECT_EQ(stranger.at("funds"), 500);
    EXPECT_EQ(Books().Jobs(), 0);
}

TEST_F(LocalGameServerTest, ProductGrants) {
    const std::string package = Globals::Instance().PackageId;
    struct Case {
        std::string Product;
        int64_t Funds;
    };
    int64_t funds = 500;
    for (const Case& c : {Case{"3", 500}, Case{"7", 3000}, Case{package + ".12k", 12000},
                          Case{package + ".100k", 100000}, Case{"unknown", 0}}) {
        Api().dictString = c.Product;
        const Json answer = Ask("/iap/");
        // Grants add up on one account: 500 becomes 1000, 4000, 16000 and 116000, and the unknown
        // product adds nothing.
        funds += c.Funds;
        EXPECT_EQ(answer.at("iapid"), c.Product);
        EXPECT_EQ(answer.at("funds"), funds) << c.Product;
    }
    // The unknown product is recorded as well, although it paid nothing.
    EXPECT_EQ(Books().Iaps().size(), 5u);
    Api().dictString = "3";
    Ask("/iap/");
    // A product bought again is not listed a second time.
    EXPECT_EQ(Books().Iaps().size(), 5u);

    // A booster that still runs is extended from its end.
    Books().SetBoosterEnd(RuTools::Seconds() + 100);
    Api().dictString = package + ".b7";
    Ask("/iap/");
    // Counting from now instead would cost the player the 100 seconds still left.
    EXPECT_EQ(Books().BoosterEnd(), RuTools::Seconds() + 100 + 604800);
}

TEST_F(LocalGameServerTest, MoneyNeverWraps) {
    // Only 10 below the limit, so the grant of 100000 has to stop at the limit and must not
    // overflow.
    Books().SetFunds(Scaled<11>::Limit - 10);
    Api().dictString = Globals::Instance().PackageId + ".100k";
    Ask("/iap/");
    EXPECT_GT(Books().Funds(), 0);
    EXPECT_EQ(Books().Funds(), Scaled<11>::Limit);
    // Sums far past 32 bits stay exact in the saved section.
    Books().SetFunds(5'000'000'000);
    // 5,000,000,000 is more than an unsigned 32-bit number holds, about 4.29 billion, so a narrow
    // type anywhere in saving or reading would change it.
    Ledger copy;
    copy.Deserialize(Books().Serialize());
    EXPECT_EQ(copy.Funds(), 5'000'000'000);
}

TEST_F(LocalGameServerTest, StatisticsAddToTheVehicle) {
    EXPECT_EQ(
        Ask("/stats/", {{"stats", {{"distance", 2500}, {"fuel", 1.5}, {"vid", 0}, {"jobs", 3}}}}).at("statserial"),
        SaveSecrets::Get().StatSerial);
    Ask("/stats/", {{"stats", {{"distance", 500}, {"fuel", 0.25}, {"vid", 0}}}});
    Ask("/stats/", {{"stats", {{"distance", 500}, {"vid", 4}}}});
    // Distance and fuel are sums, 2500 + 500 and 1.5 + 0.25. The report for vehicle 4, which the
    // ledger does not hold, is dropped, and the reported jobs do not show up in the row.
    EXPECT_EQ(WriteJson(Books().SerializeVehicles()), "[[0,0,3000,1.75]]");
}

TEST_F(LocalGameServerTest, LedgerSectionReadsWhatItCan) {
    Books().AddLocalVehicle(2);
    Ledger& books = Books();
    // Each bad value is handled by itself: funds of the wrong type become 0, a negative booster
    // end becomes 0, and the item list loses its text entry and the repeated 5.
    books.Deserialize(*ParseJson(R"({"funds": "x", "jobs": 4, "booster": -9, "items": [5, "x", 5, 7]})"));
    EXPECT_EQ(books.Funds(), 0);
    EXPECT_EQ(books.Jobs(), 4);
    EXPECT_EQ(books.BoosterEnd(), 0);
    EXPECT_EQ(books.Items(), (std::vector<int>{5, 7}));
    // The two are the starting vehicle 0 and the added 2.
    EXPECT_EQ(books.Vehicles().size(), 2u);  // no "vehicles": the list stays
    // A row may leave out its fourth value, which then is 0.0. The first row for an id wins over a
    // later one, and the text entry and the row of five values are skipped, as is the number among
    // the purchases.
    books.Deserialize(*ParseJson(R"({"vehicles": [[1, 2, 3], [1, 9, 9], "x", [4, 1, 2, 0.5, 9]], "iap": ["a", 3]})"));
    EXPECT_EQ(WriteJson(books.SerializeVehicles()), "[[1,2,3,0.0]]");
    EXPECT_EQ(books.Iaps(), (std::vector<std::string>{"a"}));
}

}  // namespace
}  // namespace bly
