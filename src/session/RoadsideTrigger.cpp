#include "session/RoadsideTrigger.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"
#include "session/SessionVehicle.h"
#include "traffic/SimpleTraffic.h"

namespace bly::RoadsideTrigger {

SessionVehicle* PlayerVehicle(const Collider& other) {
    const Rigidbody* body = other.AttachedRigidbody();
    return body ? body->Object().Get<SessionVehicle>() : nullptr;
}

bool IsSimpleTraffic(const Collider& other) {
    const Rigidbody* body = other.AttachedRigidbody();
    return body && body->Object().Get<SimpleTraffic>();
}

}  // namespace bly::RoadsideTrigger
