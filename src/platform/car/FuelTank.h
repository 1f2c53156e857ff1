#pragma once

#include "platform/scene/Component.h"

namespace bly {

class FieldReader;

/// A fuel tank, in litres. The drivetrain draws from its first tank.
class FuelTank final : public Component {
public:
    /// Litres drawn since the game last set it: statistics and achievements read it.
    float FuelConsumed = 0;

    static void Describe(Schema& s);

    float TankCapacity() const { return _capacity; }
    /// Never below 0; fuel above the new capacity is lowered to it.
    void SetTankCapacity(float litres);
    float CurrentFuel() const { return _fuel; }
    /// Kept within 0 .. capacity.
    void SetCurrentFuel(float litres);
    /// Takes up to `litres` out, adds it to `FuelConsumed` and returns what it gave.
    float Draw(float litres);

private:
    void Check(const FieldReader& in);

    float _capacity = 60;
    float _fuel = 60;
};

}  // namespace bly
