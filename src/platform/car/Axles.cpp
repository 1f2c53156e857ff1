/*
 * Describes wheels and axles to the schema, lists them for the physics and poses the wheel models.
 * The physics step writes steering, spin and compression into each `Wheel`; the frame's update
 * reads them and places the models, changing none of that state. The lists hold pointers into this
 * component, so what is written through them lands in its own axles.
 */
#include "platform/car/Axles.h"

#include <algorithm>

#include "platform/scene/SceneObject.h"

namespace bly {

void Wheel::Describe(Schema& s) {
    s.Field("Model", &Wheel::Model)
        .Field("SpringRate", &Wheel::SpringRate)
        .Field("gripSlip", &Wheel::gripSlip)
        .Field("gripVelo", &Wheel::gripVelo);
}

void Axle::Describe(Schema& s) {
    s.Field("Position", &Axle::Position)
        .Field("Track", &Axle::Track)
        .Field("WheelRadius", &Axle::WheelRadius)
        .Field("WheelInertia", &Axle::WheelInertia)
        .Field("SuspensionTravel", &Axle::SuspensionTravel)
        .Field("SuspensionRate", &Axle::SuspensionRate)
        .Field("BumpDamping", &Axle::BumpDamping)
        .Field("ReboundDamping", &Axle::ReboundDamping)
        .Field("AntiRollRate", &Axle::AntiRollRate)
        .Field("MaxSteerAngle", &Axle::MaxSteerAngle)
        .Field("Ackermann", &Axle::Ackermann)
        .Field("Powered", &Axle::Powered)
        .Field("BrakeTorque", &Axle::BrakeTorque)
        .Field("HandbrakeTorque", &Axle::HandbrakeTorque)
        .Field("Grip", &Axle::Grip)
        .Field("LoadSensitivity", &Axle::LoadSensitivity)
        .Field("RollingResistance", &Axle::RollingResistance)
        .Field("Tyre", &Axle::Tyre)
        .Field("Left", &Axle::Left)
        .Field("Right", &Axle::Right);
}

void Axles::Describe(Schema& s) {
    Component::Describe(s);
    s.Field("Front", &Axles::Front).Field("Rear", &Axles::Rear).Field("OtherAxles", &Axles::OtherAxles);
}

std::vector<Axle*> Axles::All() {
    std::vector<Axle*> all{&Front, &Rear};
    for (Axle& axle : OtherAxles) all.push_back(&axle);
    return all;
}

// Left comes before right, as in `Axle::Side`: side `i` of axle `a` in `All` is at 2a + i.
std::vector<Wheel*> Axles::AllWheels() {
    std::vector<Wheel*> wheels;
    for (Axle* axle : All()) {
        wheels.push_back(&axle->Left);
        wheels.push_back(&axle->Right);
    }
    return wheels;
}

// Takes the extremes instead of front minus rear, so the result is not negative whatever the
// order: axles at z 1.5, -1.2 and -2.4 give 3.9. Axles that share one z give 0.
float Axles::Wheelbase() const {
    float front = std::max(Front.Position.z, Rear.Position.z), rear = std::min(Front.Position.z, Rear.Position.z);
    for (const Axle& axle : OtherAxles) {
        front = std::max(front, axle.Position.z);
        rear = std::min(rear, axle.Position.z);
    }
    return front - rear;
}

void Axles::OnUpdate() {
    // Between steps the car's transform is drawn between two poses; the wheels go with it as they are set from it.
    const SceneObject& car = Object();
    for (Axle* axle : All())
        for (int i = 0; i < 2; ++i) {
            const Wheel& wheel = axle->Side(i);
            SceneObject* model = wheel.Model.Get();
            if (!model) continue;
            // The right-hand factor acts first: the wheel spins about its own axle and is then
            // steered. Swapped, a steered wheel would tumble about the car's axis.
            const Quat local = AngleAxis(wheel.SteerAngle, Axis::Up) * AngleAxis(wheel.SpinAngle, Axis::Right);
            model->SetPose(car.TransformPoint(axle->WheelCentre(i)), car.Rotation() * local);
        }
}

}  // namespace bly
