/*
 * Registers the physics components in one `ComponentRegistry::Add` call whose template arguments
 * are the list itself, so a type left out of it is not registered here.
 */
#include "platform/physics/PhysicsComponents.h"

#include "platform/physics/CharacterController.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PrimitiveColliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/ComponentRegistry.h"

namespace bly {

void RegisterPhysicsComponents(ComponentRegistry& registry) {
    registry.Add<Rigidbody, BoxCollider, SphereCollider, CapsuleCollider, MeshCollider, CharacterController, HingeJoint,
                 ConfigurableJoint>();
}

}  // namespace bly
