#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Json.h"

namespace bly {

/// One patient of the patient table, with the run-time state of its emergency. Times are `RuTools::Seconds` values.
class PatientObjectData {
public:
    /// From a table row [cell key, category, access sides, name]; elements of the wrong kind stay empty or 0.
    PatientObjectData(int number, const Json& row);

    int Number = 0;
    std::string Name;    ///< Empty when the row gives none.
    std::string Key;     ///< Cell key "x_y" of the accident site.
    int Category = 1;    ///< `EmergencyCategory`.
    int AccessFrom = 0;  ///< `ZoDirection` flags of the sides from which the site's cell may be entered.

    int X() const { return _x; }
    int Y() const { return _y; }
    /// Seconds left, never below 0.
    int LifeSupport() const;
    void SetLifeSupport(int seconds);
    int MaxLifeSupport() const { return _maxls; }
    void SetMaxLifeSupport(int seconds) { _maxls = seconds; }
    int64_t ResetTime() const { return _resettime; }
    void SetResetTime(int64_t second) { _resettime = second; }
    int LastGPSDistance() const { return _lastgpsdistance; }
    void SetLastGPSDistance(int cells) { _lastgpsdistance = cells; }

    /// Neither served nor in an emergency.
    bool IsAvailable() const { return _resettime == 0 && _ls == 0; }
    /// Keeps the last route length.
    void Reset();
    /// [number, reset second].
    Json Serialize() const;
    /// Takes the reset second; false, changing nothing, for an entry that is not [number, second].
    bool Deserialize(const Json& entry);

private:
    int64_t _resettime = 0;
    int64_t _ls = 0;
    int _maxls = 0;
    int _x = 0, _y = 0;
    int _lastgpsdistance = 0;
};

}  // namespace bly
