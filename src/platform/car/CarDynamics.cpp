/*
 * Hands the authored centre of mass and inertia to the rigid body once, on creation; without a
 * body it does nothing.
 */
#include "platform/car/CarDynamics.h"

#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Schema.h"

namespace bly {

void CarDynamics::Describe(Schema& s) {
    Component::Describe(s);
    s.Field("CenterOfMass", &CarDynamics::CenterOfMass)
        .Field("InertiaBox", &CarDynamics::InertiaBox)
        .Field("DragArea", &CarDynamics::DragArea);
}

void CarDynamics::OnCreate() {
    Rigidbody* body = Object().Get<Rigidbody>();
    if (!body) return;
    if (CenterOfMass) body->SetCenterOfMass(*CenterOfMass);
    if (InertiaBox) {
        // A solid box: I = m (b² + c²) / 12 about each axis.
        const Vec3 b = *InertiaBox * *InertiaBox;
        // At 1200 kg a box of 2 × 1 × 4 m gets 100 × (1 + 16) = 1700 kg·m² about x.
        body->SetInertiaTensor(body->Mass() / 12 * Vec3{b.y + b.z, b.x + b.z, b.x + b.y});
    }
}

}  // namespace bly
