/*
 * Decides gear changes, the saved place, the fuel colour and the cruise-control throttle from
 * plain values, without touching the scene. The free functions keep no state and report through
 * their results and reference arguments. `CruiseControl` does keep state: `Step` works out a
 * throttle from the speed error, and `Frame` hands the latest one to the caller in place of the
 * driver's. A set speed of zero means off.
 */
#include "vehicle/VehicleRules.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "data/RuTools.h"

namespace bly {

namespace VehicleRules {

// `grind` is only ever set here, never cleared, so the caller resets it. Changes through neutral
// are not refused at any speed.
int TargetGear(int current, int request, float speed, const GearLayout& layout, bool& grind) {
    if (request < 0) return current;
    const bool toForward = current == layout.FirstReverse && request >= layout.FirstGear;
    const bool toReverse = current >= layout.FirstGear && request == layout.FirstReverse;
    if ((toForward || toReverse) && speed > GrindSpeed) {
        grind = true;
        return current;
    }
    return request;
}

int DirectionRequest(int current, int gear, const GearLayout& layout) {
    if (gear <= 0) return current == layout.Neutral || current >= layout.FirstGear ? layout.FirstReverse : -1;
    return current == layout.FirstReverse || current == layout.Neutral ? layout.FirstGear : -1;
}

// 54 m gives 54 * 1000 / 108 = 500 units. The product is taken in double, so float rounding does
// not creep in before the final rounding.
int TravelUnits(float metres) {
    return RoundToInt(static_cast<double>(metres) * UnitsPerCell / CellUnits);
}

Json SerializeState(const Vec3& position, const Vec3& euler) {
    Json state = Json::object();
    if (position.y < LostBelow) return state;
    auto round = [](const Vec3& v) { return Json::array({RoundTo(v.x, 2), RoundTo(v.y, 2), RoundTo(v.z, 0)}); };
    state["pos"] = round(position);
    state["rot"] = round(euler);
    return state;
}

bool DeserializeState(Json& state, std::optional<Vec3>& position, std::optional<Vec3>& euler) {
    auto read = [](const Json& list) -> std::optional<Vec3> {
        if (!list.is_array() || list.size() < 3) return std::nullopt;
        return Vec3{RuTools::ToFloat(list[0]), RuTools::ToFloat(list[1]), RuTools::ToFloat(list[2])};
    };
    if (!state.is_object()) return false;
    if (state.contains("pos")) {
        position = read(state["pos"]);
        // Returns before "rot" is read, so `euler` keeps whatever the caller passed in. The test
        // is strict, as in `SerializeState`: a height of exactly -100 is saved and restored.
        if (position && position->y < LostBelow) {
            state.erase("trailer");
            position.reset();
            return false;
        }
    }
    if (state.contains("rot")) euler = read(state["rot"]);
    return position || euler;
}

Color FuelColour(float fill) {
    if (fill >= .5f) return RuTools::darkgreen;
    if (fill >= .3f) return Color::Yellow;
    if (fill >= .15f) return RuTools::orange;
    return Color::Red;
}

}  // namespace VehicleRules

void CruiseControl::Toggle(float speed, std::function<void(bool)> state) {
    if (IsOn()) {
        _velo = 0;
        _throttle = 0;
        if (_state) _state(false);
        return;
    }
    if (speed <= MinSetSpeed) return;
    _state = std::move(state);
    _velo = speed;
    if (_state) _state(true);
}

void CruiseControl::End() {
    _velo = 0;
    if (_state) _state(false);
}

void CruiseControl::Frame(float brake, float accelerator, float dt, float& throttle) {
    if (!IsOn()) return;
    if (brake > .2f) {
        _velo -= BrakeRate * dt;
        if (_velo < MinSetSpeed) End();
    } else if (accelerator > .9f) {
        _velo += RaiseRate * dt;
    }
    throttle = _throttle;
}

// True also while cruise control is off; false comes only from the step that ends it.
bool CruiseControl::Step(float speed) {
    if (!IsOn()) return true;
    if (speed < DropOutSpeed) {
        End();
        return false;
    }
    // At the set speed the factor is 0 and the throttle .1; 2 m/s short gives .5 and so .55; 4 m/s
    // short gives full throttle.
    _throttle = Lerp(.1f, 1, (_velo - speed) * .25f);
    return true;
}

}  // namespace bly
