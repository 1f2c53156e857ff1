/*
 * Adds the car's concrete components to the registry in one call; the one controller among them is
 * `HeldInputCar`, since `CarController` is abstract and cannot be created.
 */
#include "platform/car/CarComponents.h"

#include "platform/car/Axles.h"
#include "platform/car/CarController.h"
#include "platform/car/CarDynamics.h"
#include "platform/car/CarSound.h"
#include "platform/car/Drivetrain.h"
#include "platform/car/FuelTank.h"
#include "platform/car/SteeringWheel.h"
#include "platform/scene/ComponentRegistry.h"

namespace bly {

void RegisterCarComponents(ComponentRegistry& registry) {
    registry.Add<Axles, Drivetrain, FuelTank, CarDynamics, CarSound, SteeringWheel, HeldInputCar>();
}

}  // namespace bly
