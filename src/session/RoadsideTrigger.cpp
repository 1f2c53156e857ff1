/*
 * Looks past the collider that was hit to the object of the rigid body it is attached to, so any
 * part of a vehicle counts as that vehicle and a collider without a body matches nothing.
 */
#include "session/RoadsideTrigger.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"
#include "session/SessionVehicle.h"
#include "traffic/TrafficCar.h"

namespace bly::RoadsideTrigger {

SessionVehicle* PlayerVehicle(const Collider& other) {
    const Rigidbody* body = other.AttachedRigidbody();
    return body ? body->Object().Get<SessionVehicle>() : nullptr;
}

bool IsTrafficCar(const Collider& other) {
    const Rigidbody* body = other.AttachedRigidbody();
    return body && body->Object().Get<TrafficCar>();
}

}  // namespace bly::RoadsideTrigger
