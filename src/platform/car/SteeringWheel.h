#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace bly {

class CarController;

/// Turns its object, the cab's steering wheel, about its own forward axis with the car's steering.
class SteeringWheel final : public Component {
public:
    Ref<CarController> Controller;  ///< Set when the vehicle spawns; none leaves the wheel still.
    float Lock = 450;               ///< Degrees the wheel turns at full steering.

    static void Describe(Schema& s);

    void OnStart() override;
    void OnUpdate() override;

private:
    Quat _rest;
};

}  // namespace bly
