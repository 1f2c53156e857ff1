/*
 * Adds four component types to the given registry in one call; further ones of this kind join the
 * same list.
 */
#include "platform/anim/AnimComponents.h"

#include "platform/anim/Animator.h"
#include "platform/anim/CameraPath.h"
#include "platform/anim/NavMeshAgent.h"
#include "platform/anim/NavMeshSurface.h"
#include "platform/scene/ComponentRegistry.h"

namespace bly {

void RegisterAnimComponents(ComponentRegistry& registry) {
    registry.Add<Animator, CameraPath, NavMeshAgent, NavMeshSurface>();
}

}  // namespace bly
