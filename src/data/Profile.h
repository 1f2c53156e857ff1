#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/JsonBox.h"
#include "platform/core/Json.h"

namespace bly {

/// One finished drive's statistics, waiting for upload: a view over one entry of the profile's "stats" list.
/// Its whole numbers are kept multiplied by `Factor` in the dictionary; "fuel" is kept plain.
class Stats {
public:
    static constexpr int64_t Factor = 7;

    explicit Stats(std::shared_ptr<Json> dict) : _dict(std::move(dict)) {}

    int64_t PlayTime() const { return Read("time"); }  ///< Seconds.
    void SetPlayTime(int64_t seconds) { Write("time", seconds); }
    int64_t Distance() const { return Read("distance"); }  ///< Distance units: one cell counts 1000.
    void SetDistance(int64_t units) { Write("distance", units); }
    int64_t Jobs() const { return Read("jobs"); }
    void SetJobs(int64_t jobs) { Write("jobs", jobs); }
    int VehicleId() const { return static_cast<int>(Read("vid")); }
    void SetVehicleId(int id) { Write("vid", id); }
    float Fuel() const;  ///< Litres.
    void SetFuel(float litres);

    const Json& Dict() const { return *_dict; }
    /// What the upload sends: every whole number divided by the factor, the rest as it is.
    Json StatDict() const;
    bool operator==(const Stats& other) const { return _dict == other._dict; }

private:
    friend class Profile;

    int64_t Read(const char* key) const;
    void Write(const char* key, int64_t value);

    std::shared_ptr<Json> _dict;
};

/// The player's account identity, a view over the save's "Profile" dictionary, with the drives' statistics records
/// waiting for upload.
class Profile {
public:
    /// A non-object counts as an empty dictionary; a "stats" entry that is not an object is dropped.
    explicit Profile(const Json& dict);

    int ID() const;
    void SetID(int id);
    std::optional<std::string> Name() const { return Text("name"); }
    void SetName(const std::string& name);
    std::optional<std::string> UniqueId() const { return Text("uniqueid"); }
    void SetUniqueId(const std::string& id);
    std::optional<std::string> SaveKey() const { return Text("savekey"); }
    void SetSaveKey(const std::string& key);
    bool Saved() const;
    void SetSaved(bool saved);
    int StatSerial() const;
    void SetStatSerial(int serial);
    /// Not saved.
    bool Secure = false;

    /// The dictionary as saved, its "stats" list included.
    Json Dict() const;
    /// The records, oldest first; asking stores an empty list when there is none.
    const std::vector<Stats>& GetStats();
    void SetStats(std::vector<Stats> stats);
    Stats AddStats();
    /// By identity; nothing when there is no list.
    void RemoveStats(const Stats& s);
    /// The newest record, or none.
    std::optional<Stats> GetNextStats() const;

private:
    std::optional<std::string> Text(const char* key) const;
    void EnsureStatsKey();

    JsonBox _dict;              ///< "stats" holds a placeholder; the records live in `_stats`.
    std::vector<Stats> _stats;  ///< Shared with the `Stats` views handed out.
};

}  // namespace bly
