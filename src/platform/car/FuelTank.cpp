/*
 * Keeps a tank's fuel between zero and its capacity when it is loaded, set or drawn from, and adds
 * what is drawn to a running total.
 */
#include "platform/car/FuelTank.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Schema.h"

namespace bly {

void FuelTank::Describe(Schema& s) {
    Component::Describe(s);
    s.Field("tankCapacity", &FuelTank::_capacity)
        .Field("currentFuel", &FuelTank::_fuel)
        .Field("FuelConsumed", &FuelTank::FuelConsumed)
        .AfterRead(&FuelTank::Check);
}

void FuelTank::Check(const FieldReader&) {
    // Capacity goes first because the fuel is then clamped against it.
    SetTankCapacity(_capacity);
    SetCurrentFuel(_fuel);
}

void FuelTank::SetTankCapacity(float litres) {
    _capacity = std::isnan(litres) ? 0 : std::max(litres, 0.f);
    _fuel = std::min(_fuel, _capacity);
}

void FuelTank::SetCurrentFuel(float litres) {
    _fuel = std::isnan(litres) ? 0 : std::clamp(litres, 0.f, _capacity);
}

float FuelTank::Draw(float litres) {
    // Asking for 8 with 5 left takes 5; a negative request takes nothing.
    const float taken = std::clamp(litres, 0.f, _fuel);
    _fuel -= taken;
    FuelConsumed += taken;
    return taken;
}

}  // namespace bly
