/*
 * Fixes the numeric values of the settings, gearbox, accessory and emergency enums and pairs each
 * value with its spelled name. `NamesOf` is picked by the enum type of its unnamed argument, whose
 * value is ignored, so a new enumerator has no name until its table gets a row.
 */
#pragma once

#include "platform/scene/EnumNames.h"

namespace bly {

/// The driver's steering scheme.
enum class InputMode { eAxis = 0, eButtons = 1, eTilt = 2, eWheel = 3 };
enum class Quality { eAuto = 0, eHigh = 1, eLow = 2 };
// The values are not dense: `eNone` sits at 100, so they cannot index a four-entry array.
enum class GearboxType { eAutomatic = 0, eSemiAuto = 1, eManual = 2, eNone = 100 };
/// The five accessory slots of a vehicle.
enum class AccessoryType { eExhaust = 0, eBullbar = 1, eMisc = 2, eBeacons = 3, eSunshade = 4 };
// Must equal the number of `AccessoryType` values, which run from 0 to 4.
inline constexpr int AccessorySlots = 5;
// Starts at 1, so a zero-initialised category matches no enumerator.
enum class EmergencyCategory { eSimple = 1, eNormal = 2, eDifficult = 3 };

inline EnumNames<InputMode> NamesOf(InputMode) {
    return {{"eAxis", InputMode::eAxis},
            {"eButtons", InputMode::eButtons},
            {"eTilt", InputMode::eTilt},
            {"eWheel", InputMode::eWheel}};
}
inline EnumNames<Quality> NamesOf(Quality) {
    return {{"eAuto", Quality::eAuto}, {"eHigh", Quality::eHigh}, {"eLow", Quality::eLow}};
}
inline EnumNames<GearboxType> NamesOf(GearboxType) {
    return {{"eAutomatic", GearboxType::eAutomatic},
            {"eSemiAuto", GearboxType::eSemiAuto},
            {"eManual", GearboxType::eManual},
            {"eNone", GearboxType::eNone}};
}
inline EnumNames<AccessoryType> NamesOf(AccessoryType) {
    return {{"eExhaust", AccessoryType::eExhaust},
            {"eBullbar", AccessoryType::eBullbar},
            {"eMisc", AccessoryType::eMisc},
            {"eBeacons", AccessoryType::eBeacons},
            {"eSunshade", AccessoryType::eSunshade}};
}
inline EnumNames<EmergencyCategory> NamesOf(EmergencyCategory) {
    return {{"eSimple", EmergencyCategory::eSimple},
            {"eNormal", EmergencyCategory::eNormal},
            {"eDifficult", EmergencyCategory::eDifficult}};
}

}  // namespace bly
