#pragma once

#include <optional>

#include "platform/core/Math.h"

namespace bly {

class SceneObject;

/// Where a particle's path meets something solid.
struct ParticleHit {
    Vec3 Point;
    Vec3 Normal{0, 1, 0};
    SceneObject* Object = nullptr;  ///< What was hit.
};

/// The world as particles collide with it. The renderer knows no colliders; the physics service answers this and
/// installs itself with `SetParticleCollider` while it runs.
class ParticleCollider {
public:
    virtual ~ParticleCollider() = default;
    /// The nearest hit along the ray within `distance` metres, on the layers in `layers`.
    virtual std::optional<ParticleHit> Raycast(const Ray& ray, float distance, uint32_t layers) const = 0;
};

/// The running game's collider for particles, or none; the installer takes it away before it ends.
void SetParticleCollider(const ParticleCollider* collider);
const ParticleCollider* CurrentParticleCollider();

}  // namespace bly
