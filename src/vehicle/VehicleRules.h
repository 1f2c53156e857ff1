#pragma once

#include <functional>
#include <optional>

#include "platform/core/Color.h"
#include "platform/core/Json.h"
#include "platform/core/Math.h"
#include "vehicle/GearWindow.h"

namespace bly {

/// The small rules of the player's vehicle, apart from the scene so that they can be reasoned about alone.
namespace VehicleRules {

inline constexpr float GrindSpeed = 1;         ///< m/s above which a change of direction grinds.
inline constexpr float CellUnits = 108;        ///< Metres of one road cell.
inline constexpr float UnitsPerCell = 1000;    ///< Distance units a cell counts.
inline constexpr float DirtPerMetre = .0001f;  ///< Cleanliness lost a metre.
inline constexpr float LostBelow = -100;       ///< A vehicle below this height has fallen out of the world.

/// The gear the drivetrain is asked for, given a pending request (-1 for none). A change between first reverse and
/// the forward gears at speed is refused: `grind` is set and the present gear kept.
int TargetGear(int current, int request, float speed, const GearLayout& layout, bool& grind);

/// A D or R press of the semi-automatic panel: the gear it asks for, or -1 when it asks nothing now.
int DirectionRequest(int current, int gear, const GearLayout& layout);

/// Distance units driven for `metres`: one cell of 108 m counts 1000.
int TravelUnits(float metres);

/// The saved place: "pos" and "rot", x and y to two decimals, z whole, halves to even; empty below the world.
Json SerializeState(const Vec3& position, const Vec3& euler);
/// False when the state holds nothing to restore (or the place lay below the world: then "trailer" is removed).
bool DeserializeState(Json& state, std::optional<Vec3>& position, std::optional<Vec3>& euler);

/// The fuel gauge's colour for a fill of 0..1.
Color FuelColour(float fill);

}  // namespace VehicleRules

/// Cruise control: holds the speed it was set at, eases off with the brake, speeds up with a floored accelerator.
class CruiseControl {
public:
    static constexpr float MinSetSpeed = 5;   ///< m/s; at or below it cannot be switched on, below it ends.
    static constexpr float DropOutSpeed = 3;  ///< m/s; the vehicle slowed below it ends cruise control.
    static constexpr float BrakeRate = 4;     ///< m/s a second off the set speed while braking.
    static constexpr float RaiseRate = 1;     ///< m/s a second onto it with the accelerator floored.

    /// Toggles. Switching on needs `speed` above 5 m/s; `state` hears the new state (not on a refused switch-on).
    void Toggle(float speed, std::function<void(bool)> state);
    /// Once a frame, with the driver's pedals: the throttle it applies replaces the driver's.
    void Frame(float brake, float accelerator, float dt, float& throttle);
    /// Once a physics step, with the speed. False when it ended (the step's other work is then skipped).
    bool Step(float speed);

    bool IsOn() const { return _velo > 0; }
    float SetSpeed() const { return _velo; }
    float Throttle() const { return _throttle; }

private:
    void End();

    float _velo = 0;
    float _throttle = 0;
    std::function<void(bool)> _state;
};

}  // namespace bly
