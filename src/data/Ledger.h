#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/Scaled.h"
#include "platform/core/Json.h"

namespace bly {

/// One owned vehicle in the ledger.
struct LocalVehicle {
    int Id = 0;
    int64_t Jobs = 0;      ///< Patients delivered with it.
    int64_t Distance = 0;  ///< Distance units: one cell counts 1000.
    float Fuel = 0;        ///< Litres used.

    /// From [id, jobs, distance] or [id, jobs, distance, fuel]; none for anything else.
    static std::optional<LocalVehicle> FromList(const Json& list);
    /// [id, jobs, distance, fuel rounded to 2 decimals].
    Json Serialize() const;
};

/// The account as the local game server keeps it: funds, the totals earned and spent, delivered patients, the credit
/// booster's end, owned items, owned vehicles and granted store products. Saved as the record's "LS" section.
/// Money never wraps: it is held in 64 bits and saturates.
class Ledger {
public:
    static constexpr int64_t StartingFunds = 500;

    Ledger();

    int64_t Funds() const { return _funds.Get(); }
    void SetFunds(int64_t funds) { _funds.Set(funds); }
    int64_t FundsEarned() const { return _fundsearned.Get(); }
    void SetFundsEarned(int64_t funds) { _fundsearned.Set(funds); }
    int64_t FundsSpent() const { return _fundsspent.Get(); }
    void SetFundsSpent(int64_t funds) { _fundsspent.Set(funds); }
    int64_t Jobs() const { return _jobs; }
    void SetJobs(int64_t jobs) { _jobs = jobs; }
    /// The booster's end as a `RuTools::Seconds` value; 0 or a past second for none.
    int64_t BoosterEnd() const { return _boostersecs; }
    void SetBoosterEnd(int64_t second) { _boostersecs = second; }
    /// A booster runs now.
    bool Booster() const;

    const std::vector<int>& Items() const { return _items; }
    bool IsItem(int id) const;
    void AddItem(int id);
    void RemoveItem(int id);
    const std::vector<LocalVehicle>& Vehicles() const { return _vehicles; }
    void AddLocalVehicle(int id);
    LocalVehicle* GetLocalVehicle(int id);
    void RemoveLocalVehicle(int id);
    const std::vector<std::string>& Iaps() const { return _iaps; }
    void AddIap(const std::string& id);

    Json SerializeVehicles() const;
    /// The "LS" section, keys in their fixed order.
    Json Serialize() const;
    /// Takes what is usable: negative or wrongly typed money counts as 0, broken list entries are dropped.
    void Deserialize(const Json& d);
    void Addmoney() {}

private:
    Scaled<11> _funds{StartingFunds};
    int64_t _jobs = 0;
    int64_t _boostersecs = 0;
    Scaled<17> _fundsearned;
    Scaled<19> _fundsspent;
    std::vector<int> _items;
    std::vector<LocalVehicle> _vehicles;
    std::vector<std::string> _iaps;
};

}  // namespace bly
