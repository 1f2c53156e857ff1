#pragma once

#include <string>

#include "platform/core/Json.h"
#include "platform/scene/EnumNames.h"

namespace bly {

/// How hard a fire is to put out.
enum class FireCategory { eSimple = 1, eNormal = 2, eDifficult = 4 };
inline EnumNames<FireCategory> NamesOf(FireCategory) {
    return {{"eSimple", FireCategory::eSimple},
            {"eNormal", FireCategory::eNormal},
            {"eDifficult", FireCategory::eDifficult}};
}

/// One fire site of a fire-fighting job: where it is, how it burns and when it may burn again. Built from the site
/// number and its list [cell key, category, name, highest detail level]. No drive builds one yet.
class FireObjectData {
public:
    int Number = 0;
    std::string Name;
    std::string Key;  ///< The cell key "x_y".
    int Category = 0;

    FireObjectData(int number, const Json& list);

    /// [number, reset time, fire time, detail level].
    Json Serialize() const;
    /// Takes elements 1 to 3 of such a list back.
    void Deserialize(const Json& list);
    void Reset();
    /// Put out and resting: no fire time, but a reset time.
    bool Burned() const { return _firetime == 0 && _resettime != 0; }
    bool IsAvailable() const { return _firetime == 0 && _resettime == 0; }

    int MaxLod() const { return _maxlod; }
    int LastGPSDistance() const { return _lastgpsdistance; }
    void SetLastGPSDistance(int distance) { _lastgpsdistance = distance; }
    int X() const { return _x; }
    int Y() const { return _y; }
    int FireTime() const { return _firetime; }
    void SetFireTime(int t) { _firetime = t; }
    int ExtinguishTime() const { return _extime; }
    void SetExtinguishTime(int t) { _extime = t; }
    int ResetTime() const { return _resettime; }
    void SetResetTime(int t) { _resettime = t; }
    int FireLod() const { return _lod; }
    void SetFireLod(int lod) { _lod = lod; }

private:
    int _maxlod = 0;
    int _x = 0, _y = 0;
    int _firetime = 0, _extime = 0, _resettime = 0;
    int _lod = 0;
    int _lastgpsdistance = 0;
};

}  // namespace bly
