/*
 * Answers the game's server requests on the device, working on the account ledger and the
 * catalogue. `ProcessLocal` hands the address to `Answer`, which picks a handler by endpoint, and
 * the resulting JSON goes back as text. Handlers check a request, change `_ledger` and then report
 * the new funds, so the caller sees the balance after the change. Without a catalogue, purchases
 * and deliveries fail as unknown items, while the other requests still work.
 */
#include "data/LocalGameServer.h"

#include <nlohmann/json.hpp>

#include "data/AchievementManager.h"
#include "data/GameDataProperties.h"
#include "data/Ledger.h"
#include "data/LocalPlayer.h"
#include "data/RuTools.h"
#include "data/SaveSecrets.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace bly {
namespace {

// Handshake values that a remote server would decide.
constexpr int AdvertValue = 100;
constexpr float FuelPriceFactor = 1.195f;
constexpr float StartTimeOfDay = .25f;
constexpr int DayLengthSeconds = 1200;

// Pay for a delivery.
constexpr int BaseRollLow = 45, BaseRollHigh = 55;  ///< r45: 45..54
constexpr int PayPerRouteCell = 6;
constexpr int PayPercent = 75;
constexpr float BonusPerCategory = .2f, BonusBase = .4f;
constexpr float SecondDeliveryRoll = .17f;  ///< The second delivery never wins a booster.
struct BoosterPrize {
    float Chance;  ///< The roll at most this wins.
    int Minutes;
};
// Must stay in ascending order of `Chance`, because the first entry that the roll fits wins. A
// roll of .03 misses .025 and wins 10 minutes; .08 wins 5; anything above .1 wins nothing.
constexpr BoosterPrize BoosterPrizes[] = {{.025f, 15}, {.05f, 10}, {.1f, 5}};
constexpr int RatingAdverts = 5;

constexpr int64_t Day = 86400;
struct Product {
    const char* Id;
    bool Suffix;  ///< `Id` ends the package's product ids.
    int64_t Funds;
    int64_t BoosterSeconds;
};
// A product gives funds or booster time, with 0 for the other. The leading dot in a suffix keeps
// it to a whole last part of the product id, while the bare numbers must match the entire id.
constexpr Product Products[] = {
    {".12k", true, 12000, 0},  {".30k", true, 30000, 0},    {".100k", true, 100000, 0}, {".b1", true, 0, Day},
    {".b7", true, 0, 7 * Day}, {".b30", true, 0, 30 * Day}, {"1", false, 100, 0},       {"2", false, 200, 0},
    {"3", false, 500, 0},      {"4", false, 1000, 0},       {"5", false, 1500, 0},      {"6", false, 2000, 0},
    {"7", false, 3000, 0},
};

Json Ok() {
    return Json{{"status", "ok"}};
}

// Leaves the "error" key out altogether when no code is given.
Json Fail(const char* error = nullptr) {
    Json answer{{"status", "fail"}};
    if (error) answer["error"] = error;
    return answer;
}

void Report(const char* key, const Json& value) {
    AchievementManager::Instance().Report(key, value);
}

// The length is checked first because the subtraction would wrap around for a text shorter than
// the ending.
bool EndsWith(const std::string& text, std::string_view end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

// None means that no endpoint matched, which differs from a refused request: that one returns text
// with the status "fail".
std::optional<std::string> LocalGameServer::ProcessLocal(const std::string& url, const Json& d,
                                                         const std::string& product) {
    const std::optional<Json> answer = Answer(url, d, product);
    if (!answer) return std::nullopt;
    return WriteJson(*answer);
}

std::optional<Json> LocalGameServer::Answer(const std::string& url, const Json& d, const std::string& product) {
    // Matches anywhere in the address, and the first hit in the list below wins. The slashes on
    // both sides matter: without the leading one, "save/" would also match inside "/getsave/" and
    // "/putsave/".
    const auto is = [&](const char* endpoint) { return url.find(endpoint) != std::string::npos; };
    if (is("/buyvehicle/")) return BuyVehicle(d);
    if (is("/buyitem/")) return BuyItem(d);
    if (is("/introduce/")) return Introduce();
    if (is("/getsave/")) return Json{{"status", "ok"}, {"savekey", SaveSecrets::Get().SaveKey}};
    // Only acknowledged: the ledger is not touched and the request's data is not looked at.
    if (is("/putsave/")) return Ok();
    if (is("/save/")) return Register(d);
    if (is("/iap/")) return Grant(product);
    if (is("/refundiap/")) return Refund();
    if (is("/stats/")) return Statistics(d);
    if (is("/rate/")) return Rate();
    if (is("/ad/")) return Advert();
    if (is("/pay/")) return Pay(d);
    if (is("/offer/")) return Offer(d);
    if (is("/buyfuel/")) return BuyFuel(d);
    if (is("/patient/")) return Patient(d);
    return std::nullopt;
}

// Hands over a full snapshot of the account together with the session values. It changes nothing,
// so it can be repeated.
Json LocalGameServer::Introduce() const {
    const SaveSecrets& secrets = SaveSecrets::Get();
    Json answer = Ok();
    answer["funds"] = _ledger.Funds();
    answer["jobs"] = _ledger.Jobs();
    answer["token"] = secrets.SessionToken;
    answer["advalue"] = AdvertValue;
    answer["fuelprice"] = JsonNumber(FuelPriceFactor);
    answer["statserial"] = secrets.StatSerial;
    answer["secure"] = true;
    answer["timeofday"] = JsonNumber(StartTimeOfDay);
    answer["daylength"] = DayLengthSeconds;
    answer["savekey"] = secrets.SaveKey;
    answer["items"] = _ledger.Items();
    answer["vehicles"] = _ledger.SerializeVehicles();
    answer["iap"] = _ledger.Iaps();
    return answer;
}

// Echoes the name and unique id when they were sent, and otherwise leaves their keys out. The
// account id is 0 for everyone.
Json LocalGameServer::Register(const Json& d) const {
    Json answer = Ok();
    if (d.is_object() && d.contains("name")) answer["name"] = d["name"];
    answer["id"] = 0;
    if (d.is_object() && d.contains("uniqueid")) answer["uniqueid"] = d["uniqueid"];
    answer["savekey"] = SaveSecrets::Get().SaveKey;
    return answer;
}

// Adds the reported distance and fuel to the vehicle's running totals. The values are increments,
// so sending the same report twice counts it twice. A vehicle that is not owned is skipped, yet
// the answer is still ok.
Json LocalGameServer::Statistics(const Json& d) {
    const Json stats = d.is_object() && d.contains("stats") ? d["stats"] : Json();
    if (LocalVehicle* vehicle = _ledger.GetLocalVehicle(RuTools::GetDictInt("vid", stats))) {
        // Negative increments count as 0, so a report can never lower the record.
        vehicle->Distance =
            SaturatingAdd(vehicle->Distance, std::max<int64_t>(0, RuTools::GetDictLong("distance", stats)));
        vehicle->Fuel += std::max(0.f, RuTools::GetDictFloat("fuel", stats));
    }
    Json answer = Ok();
    answer["statserial"] = SaveSecrets::Get().StatSerial;
    return answer;
}

// Settles a delivery. An unknown patient fails before anything changes. A known patient with a
// vehicle that is not owned gets an ok answer with the current totals, but no pay, no job count
// and no booster roll.
Json LocalGameServer::Patient(const Json& d) {
    LocalVehicle* record = _ledger.GetLocalVehicle(RuTools::GetDictInt("vid", d));
    const PatientObjectData* patient =
        _catalogue ? _catalogue->GetPatientObjectDataNum(RuTools::GetDictInt("nr", d)) : nullptr;
    if (!patient) return Fail("errNoItem");
    const int64_t now = RuTools::Seconds();

    Json answer = Ok();
    int64_t bonus = 0;
    if (record) {
        ++record->Jobs;
        // Must come before the booster roll below, which tells the second delivery by the count
        // already being 2.
        _ledger.SetJobs(SaturatingAdd(_ledger.Jobs(), 1));
        const float share = static_cast<float>(patient->Category) * BonusPerCategory + BonusBase;
        bonus = RoundToInt(static_cast<float>(patient->LifeSupport()) * share);
        const int64_t roll = Random().Range(BaseRollLow, BaseRollHigh);
        // For category 3, a roll of 50 and a distance of 40 this is (150 + 240) * 75 / 100 = 292,
        // as integer division drops the remainder. The 64-bit operands keep the products from
        // overflowing an int.
        int64_t pay =
            (roll * patient->Category + int64_t{patient->LastGPSDistance()} * PayPerRouteCell) * PayPercent / 100;
        // While a booster runs, both parts are doubled and no new one can be won. A booster won
        // below therefore counts from the next delivery on, not for this one.
        if (_ledger.Booster()) {
            bonus *= 2;
            pay *= 2;
        } else {
            // Clears an end that has passed, so the answer reports 0 unless this delivery wins a
            // new booster.
            _ledger.SetBoosterEnd(0);
            // The fixed .17 lies above the largest chance, .1, so it matches no prize.
            const float r = _ledger.Jobs() == 2 ? SecondDeliveryRoll : Random().Value();
            for (const BoosterPrize& prize : BoosterPrizes) {
                if (r <= prize.Chance) {
                    _ledger.SetBoosterEnd(now + int64_t{prize.Minutes} * 60);
                    answer["nbooster"] = prize.Minutes;
                    break;
                }
            }
        }
        _ledger.SetFunds(SaturatingAdd(_ledger.Funds(), bonus + pay));
        // Deliveries are the only income counted as earned; rewards and store products raise the
        // funds alone.
        _ledger.SetFundsEarned(SaturatingAdd(_ledger.FundsEarned(), bonus + pay));
        Report("funds_earned", _ledger.FundsEarned());
        // "patients" counts this vehicle's deliveries, while "total_patients" below counts those
        // of the whole account.
        answer["patients"] = record->Jobs;
        answer["bonus"] = bonus;
    }
    answer["booster"] = _ledger.BoosterEnd();
    answer["funds"] = _ledger.Funds();
    answer["total_patients"] = _ledger.Jobs();
    return answer;
}

Json LocalGameServer::BuyFuel(const Json& d) {
    const int64_t amount = RuTools::GetDictLong("amount", d);
    Json answer = Ok();
    // Without the "funds" flag nothing is charged, and the amount is only echoed with the current
    // balance.
    if (RuTools::GetDictBool("funds", d)) {
        const float price = static_cast<float>(amount) * LocalPlayer::Instance().FuelPrice;
        // The price is per 1000 units and fractions are dropped: at a price of 2, an amount of
        // 1500 costs 3. An amount of 400 comes to 0.8, so the cost is 0 and the purchase is
        // refused below, as is a negative amount.
        const int64_t cost = std::max<int64_t>(0, static_cast<int64_t>(static_cast<double>(price) / 1000.0));
        if (cost < 1) return Fail("errAmount");
        if (_ledger.Funds() < cost) return Fail("errNoFunds");
        _ledger.SetFunds(_ledger.Funds() - cost);
    }
    answer["funds"] = _ledger.Funds();
    answer["amount"] = amount;
    return answer;
}

Json LocalGameServer::Pay(const Json& d) {
    const int64_t amount = RuTools::GetDictLong("amount", d);
    // A negative amount would add funds in the subtraction below. Zero is let through and leaves
    // the balance as it is.
    if (amount < 0) return Fail();
    if (_ledger.Funds() < amount) return Fail("errNoFunds");
    _ledger.SetFunds(_ledger.Funds() - amount);
    Json answer = Ok();
    answer["funds"] = _ledger.Funds();
    answer["token"] = SaveSecrets::Get().SessionToken;
    return answer;
}

// Sells a single item of any kind, found by id alone since ids are shared across kinds. An item
// already owned answers a plain ok without a charge, and that answer carries neither funds nor the
// item id.
Json LocalGameServer::BuyItem(const Json& d) {
    const int id = RuTools::GetDictInt("itemid", d);
    const ItemProperties* item = _catalogue ? _catalogue->GetItem(id) : nullptr;
    // Refusals carry the balance and the id, so the caller can tell which purchase failed.
    const auto failure = [&](const char* error) {
        Json answer = Fail(error);
        answer["funds"] = _ledger.Funds();
        answer["itemid"] = id;
        return answer;
    };
    if (!item) return failure("errNoItem");
    // Gives null for every other kind, so `paint` also serves as the test for a paint below.
    const auto* paint = dynamic_cast<const PaintProperties*>(item);
    if (paint && paint->Custom) _ledger.RemoveItem(id);  // a custom paint can always be bought again
    if (_ledger.IsItem(id)) return Ok();
    const int64_t price = item->Price;
    if (_ledger.Funds() < price) {
        Log::Debug("购买");
        return failure("errNoFunds");
    }
    Log::Debug("购买成功");
    _ledger.SetFunds(_ledger.Funds() - price);
    // Only items and vehicles count as spent; fuel and `Pay` lower the funds without touching this
    // total.
    _ledger.SetFundsSpent(SaturatingAdd(_ledger.FundsSpent(), price));
    Report("funds_spent", _ledger.FundsSpent());
    if (paint && paint->Custom) Report("custom_color", true);
    if (const auto* accessory = dynamic_cast<const AccessoryProperties*>(item);
        accessory && accessory->Type == AccessoryType::eBeacons)
        Report("beacons", true);
    _ledger.AddItem(id);
    Json answer = Ok();
    answer["funds"] = _ledger.Funds();
    answer["itemid"] = id;
    return answer;
}

// Follows the same steps as `BuyItem`, but ownership is kept in two places: the catalogue's
// vehicle and the ledger's record. Both are set on success, and either one is enough to answer ok
// without a second charge.
Json LocalGameServer::BuyVehicle(const Json& d) {
    const int id = RuTools::GetDictInt("itemid", d);
    VehicleProperties* vehicle = _catalogue ? _catalogue->GetVehicle(id) : nullptr;
    const auto failure = [&](const char* error) {
        Json answer = Fail(error);
        answer["funds"] = _ledger.Funds();
        answer["itemid"] = id;
        return answer;
    };
    if (!vehicle) return failure("errNoVehicle");
    // The ledger's own record counts too: before the handshake the catalogue's flags are not yet set.
    if (vehicle->Owned() || _ledger.GetLocalVehicle(id)) return Ok();
    if (_ledger.Funds() < vehicle->Price) return failure("errNoFunds");
    _ledger.SetFunds(_ledger.Funds() - vehicle->Price);
    _ledger.SetFundsSpent(SaturatingAdd(_ledger.FundsSpent(), vehicle->Price));
    Report("funds_spent", _ledger.FundsSpent());
    Report("vehicle_count", static_cast<int64_t>(_ledger.Vehicles().size()));
    vehicle->SetOwned(true);
    _ledger.AddLocalVehicle(id);
    Json answer = Ok();
    answer["funds"] = _ledger.Funds();
    answer["itemid"] = id;
    return answer;
}

// Doubles the player's advert value while a booster runs: 100 becomes 200. `Advert` and `Offer`
// share it.
int64_t LocalGameServer::AdvertReward() const {
    const int64_t value = LocalPlayer::Instance().AdValue;
    return _ledger.Booster() ? value * 2 : value;
}

Json LocalGameServer::Advert() {
    _ledger.SetFunds(SaturatingAdd(_ledger.Funds(), AdvertReward()));
    Json answer = Ok();
    answer["funds"] = _ledger.Funds();
    answer["token"] = SaveSecrets::Get().SessionToken;
    return answer;
}

Json LocalGameServer::Offer(const Json& d) {
    const int type = RuTools::GetDictInt("type", d);
    // Only type 1 pays; other types are echoed back with an unchanged balance.
    if (type == 1) _ledger.SetFunds(SaturatingAdd(_ledger.Funds(), AdvertReward()));
    Json answer = Ok();
    answer["type"] = type;
    answer["funds"] = _ledger.Funds();
    return answer;
}

Json LocalGameServer::Rate() {
    // Pays five adverts' worth at the plain value, so 100 gives 500 whether or not a booster runs.
    _ledger.SetFunds(SaturatingAdd(_ledger.Funds(), int64_t{RatingAdverts} * LocalPlayer::Instance().AdValue));
    Json answer = Ok();
    answer["funds"] = _ledger.Funds();
    return answer;
}

// Records the product and credits what the table lists for it. A repeated product stays listed
// once but is credited again, as funds and booster time can be bought many times. An id outside
// the table is only recorded and still answers ok.
Json LocalGameServer::Grant(const std::string& product) {
    _ledger.AddIap(product);
    for (const Product& p : Products) {
        if (p.Suffix ? !EndsWith(product, p.Id) : product != p.Id) continue;
        if (p.Funds == 12000) Log::Debug("{}", product);
        _ledger.SetFunds(SaturatingAdd(_ledger.Funds(), p.Funds));
        // Time is added to whichever is later, the current end or now. With an hour left, a
        // one-day product ends in 25 hours; after an expired booster it runs a full day from now.
        if (p.BoosterSeconds > 0)
            _ledger.SetBoosterEnd(
                SaturatingAdd(std::max<int64_t>(_ledger.BoosterEnd(), RuTools::Seconds()), p.BoosterSeconds));
        break;
    }
    Json answer = Ok();
    answer["iapid"] = product;
    answer["funds"] = _ledger.Funds();
    answer["items"] = _ledger.Items();
    answer["vehicles"] = _ledger.SerializeVehicles();
    return answer;
}

// Returns the items and vehicles as they stand, without changing the ledger.
Json LocalGameServer::Refund() const {
    Json answer = Ok();
    answer["items"] = _ledger.Items();
    answer["vehicles"] = _ledger.SerializeVehicles();
    return answer;
}

}  // namespace bly
