#pragma once

#include <cstdint>
#include <set>

#include "platform/core/Json.h"
#include "platform/scene/Ref.h"

namespace bly {

class GameDataProperties;
class PatientObjectData;

/// The patients delivered lately, each of which counts as served until its reset second. The drive keeps one, saves
/// it as the record's "POD" section and restores it at its next start.
class ServedPatients {
public:
    explicit ServedPatients(GameDataProperties& catalogue);

    static constexpr int64_t ResetTime = 86400;  ///< Seconds a delivered patient counts as served: one day.

    /// From the save's "POD" section. Entries that are not [number, second], numbers the table lacks and reset
    /// seconds already past are skipped; a skipped patient stays available.
    void Restore(const Json& pod);
    /// {"expatients": [[number, reset second], ...]} of the entries still ahead.
    Json Serialize() const;
    /// Serves the patient for a day from now, replacing an entry of the same number.
    void MarkServed(PatientObjectData& patient);
    /// Resets and drops every entry whose reset second has passed. Once a second.
    void Tick();

    bool Contains(int number) const { return _served.contains(number); }
    size_t Count() const { return _served.size(); }
    void Clear() { _served.clear(); }

private:
    PatientObjectData* Find(int number) const;

    Ref<GameDataProperties> _catalogue;  ///< Owns the records.
    std::set<int> _served;               ///< Patient numbers; the records hold their reset seconds.
};

}  // namespace bly
