#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/System.h"

namespace bly {

class Collider;
class PhysicsWorld;
class Rigidbody;

/// Layer 2 is left out of queries unless a mask names it.
inline constexpr int IgnoreRaycastLayer = 2;
inline constexpr LayerMask DefaultRaycastLayers = AllLayers & ~MaskOf(IgnoreRaycastLayer);
/// How far a query without a limit reaches, m.
inline constexpr float UnlimitedDistance = 1e5f;

/// Whether a query meets trigger colliders.
enum class TriggerQuery { UseGlobal, Ignore, Collide };

struct RaycastHit {
    class Collider* Collider = nullptr;
    Vec3 Point{0};
    Vec3 Normal{0};          ///< Of the surface, towards the query.
    float Distance = 0;      ///< Along the ray or sweep, m.
    int TriangleIndex = -1;  ///< For a mesh.

    class Rigidbody* Rigidbody() const;
    SceneObject& Object() const;
};

/// The physics of the scene: `Shared<Physics>()`. It steps once per physics step of the frame loop, 0.02 s, writes the
/// bodies' poses to their transforms and then sends the trigger and collision hooks: exits first, then entries, each
/// ordered by the colliders' creation. An overlap that exists when a collider comes into the world counts as an
/// entry; one that ends because a collider leaves the world sends no exit.
///
/// Queries see the world as it is at the moment they are made, transforms moved in the same hook included. A ray or
/// sweep ignores colliders that it starts inside of.
class Physics final : public System {
public:
    static constexpr Vec3 DefaultGravity{0, -9.81f, 0};

    bool QueriesHitTriggers = true;  ///< For `TriggerQuery::UseGlobal`.

    Physics();
    ~Physics() override;

    Vec3 Gravity() const;
    void SetGravity(const Vec3& gravity);

    /// The nearest hit within `maxDistance`.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = UnlimitedDistance,
                 LayerMask mask = DefaultRaycastLayers, TriggerQuery triggers = TriggerQuery::UseGlobal);
    bool Raycast(const Ray& ray, float maxDistance = UnlimitedDistance, LayerMask mask = DefaultRaycastLayers,
                 TriggerQuery triggers = TriggerQuery::UseGlobal);
    /// One hit per collider, the nearest first.
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = UnlimitedDistance,
                                       LayerMask mask = DefaultRaycastLayers,
                                       TriggerQuery triggers = TriggerQuery::UseGlobal);
    /// A ball of `radius` swept along the ray; colliders it overlaps at the start are ignored.
    bool SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance = UnlimitedDistance,
                    LayerMask mask = DefaultRaycastLayers, TriggerQuery triggers = TriggerQuery::UseGlobal);
    /// Colliders that overlap the volume, in creation order.
    std::vector<Collider*> OverlapSphere(const Vec3& centre, float radius, LayerMask mask = AllLayers,
                                         TriggerQuery triggers = TriggerQuery::UseGlobal);
    std::vector<Collider*> OverlapBox(const Vec3& centre, const Vec3& halfExtents, const Quat& rotation = {},
                                      LayerMask mask = AllLayers, TriggerQuery triggers = TriggerQuery::UseGlobal);
    bool CheckSphere(const Vec3& centre, float radius, LayerMask mask = AllLayers,
                     TriggerQuery triggers = TriggerQuery::UseGlobal);

    /// Two colliders that pass through each other without contact or trigger calls. Kept while both exist.
    void IgnoreCollision(const Collider& a, const Collider& b, bool ignore = true);
    bool IsIgnoringCollision(const Collider& a, const Collider& b) const;
    /// The layer collision matrix: every pair meets until told otherwise.
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool IsIgnoringLayerCollision(int a, int b) const;

    /// Steps taken so far.
    int64_t StepCount() const;
    PhysicsWorld& World() { return *_world; }
    /// The scene's physics world, unless the game is ending and it is gone already.
    static PhysicsWorld* WorldIfAny();

    void OnInput() override;
    void OnSimulate() override;
    void OnStepsDone() override;

private:
    std::unique_ptr<PhysicsWorld> _world;
};

}  // namespace bly
