#include "platform/car/SteeringWheel.h"

#include "platform/car/CarController.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Schema.h"

namespace bly {

void SteeringWheel::Describe(Schema& s) {
    Component::Describe(s);
    s.Field("Controller", &SteeringWheel::Controller).Field("Lock", &SteeringWheel::Lock);
}

void SteeringWheel::OnStart() {
    _rest = Object().LocalRotation();
}

void SteeringWheel::OnUpdate() {
    const CarController* car = Controller.Get();
    if (!car) return;
    // Steering right turns the wheel clockwise as the driver sees it.
    Object().SetLocalRotation(_rest * AngleAxis(-car->CurrentSteer() * Lock, Axis::Forward));
}

}  // namespace bly
