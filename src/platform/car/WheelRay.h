#pragma once

#include "platform/physics/Physics.h"

namespace bly {

/// The ground under a wheel: the nearest solid collider along the ray within `reach` that is not part of `car`.
/// Box colliders are met exactly: the physics engine's ray test against convex shapes is approximate, by centimetres on
/// a kerb and by decimetres on a large ground slab, which a spring turns into a shaking ride.
bool CastWheelRay(const Ray& ray, float reach, LayerMask mask, const SceneObject& car, RaycastHit& hit);

}  // namespace bly
