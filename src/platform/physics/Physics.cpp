/*
 * Answers ray, sweep and overlap queries against the Bullet world and passes the frame loop's
 * phases on to `PhysicsWorld`. A query flushes pending changes, hands Bullet a callback and reads
 * the result out of it. The callbacks filter twice: `MayAccept` discards whole objects before the
 * costly narrow test, then `Accepts` judges the collider that was actually hit. Hits are mapped
 * back to colliders through `PhysicsWorld::ColliderAt`, since one Bullet object can carry several.
 */
#include "platform/physics/Physics.h"

#include <algorithm>

#include "platform/core/Clock.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace bly {
namespace {

/// Which colliders a query may meet.
struct QueryFilter {
    LayerMask Mask;
    bool Triggers;

    // The layer is tested as a bit: a collider on layer 2 fails `DefaultRaycastLayers`, which has
    // that bit cleared.
    bool Accepts(const Collider& collider) const {
        return (Mask & MaskOf(collider.Object().Layer)) && (Triggers || !collider.IsTrigger());
    }
    /// Before the narrow test: could any collider of this object pass?
    bool MayAccept(const btCollisionObject* object) const {
        // This is only a coarse test on the whole object. The layer is left to `Accepts`, which
        // knows the collider that was hit.
        if (!Triggers && !object->hasContactResponse()) return false;
        return object->getUserIndex() != 0;
    }
};

/// The collider that a hit names: a body's part by its child index, else the object's own collider.
Collider* HitCollider(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* info) {
    // Bullet reports a compound's child index in `m_triangleIndex`, the field that holds the
    // triangle for a mesh. It therefore names a part only when the shape is a compound; -1 stands
    // for no child.
    const bool compound = object->getCollisionShape()->isCompound();
    return PhysicsWorld::ColliderAt(object, compound && info ? info->m_triangleIndex : -1);
}

// Collects the nearest hit in `Best`, or all of them in `Hits` when `All` is set. The value
// returned from `addSingleResult` tells Bullet how far along the ray hits still matter, so
// lowering it prunes everything farther away.
struct RayCallback : btCollisionWorld::RayResultCallback {
    RayCallback(const QueryFilter& filter, const Vec3& from, const Vec3& to, bool all)
        : Filter(filter), From(from), To(to), All(all) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Filter.MayAccept(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        Collider* collider = HitCollider(result.m_collisionObject, result.m_localShapeInfo);
        // Returning the fraction unchanged lets the ray go on to whatever lies behind a rejected
        // collider.
        if (!collider || !Filter.Accepts(*collider) || PhysicsWorld::Contains(*collider, From))
            return m_closestHitFraction;
        RaycastHit hit;
        hit.Collider = collider;
        // The fraction runs from 0 at `From` to 1 at `To`: on a 10 m ray, 0.25 gives a point and a
        // distance 2.5 m out.
        hit.Point = Lerp(From, To, result.m_hitFraction);
        // Bullet may give the normal in the object's own space; turning it by the basis brings it
        // into the world's.
        const btVector3 normal =
            normalInWorldSpace ? result.m_hitNormalLocal
                               : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        hit.Normal = Normalized(FromBullet(normal));
        hit.Distance = Distance(From, To) * result.m_hitFraction;
        // A compound is also concave to Bullet, but its index is a child's, so it must not be
        // passed off as a triangle.
        const bool mesh = !result.m_collisionObject->getCollisionShape()->isCompound() &&
                          result.m_collisionObject->getCollisionShape()->isConcave();
        if (mesh && result.m_localShapeInfo) hit.TriangleIndex = result.m_localShapeInfo->m_triangleIndex;
        m_collisionObject = result.m_collisionObject;
        // The fraction stays as it was, so nearer hits do not hide the farther ones.
        if (All) {
            Hits.push_back(hit);
            return m_closestHitFraction;
        }
        Best = hit;
        m_closestHitFraction = result.m_hitFraction;
        return result.m_hitFraction;
    }

    QueryFilter Filter;
    Vec3 From, To;
    bool All;
    RaycastHit Best;
    std::vector<RaycastHit> Hits;
};

// Keeps the nearest hit of a swept ball, narrowing the fraction as `RayCallback` does. `Distance`
// is how far the ball's centre travels, not how far away the touched point is: a ball of radius
// 0.5 meeting a wall 4 m ahead head-on reports about 3.5.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    SweepCallback(const QueryFilter& filter, const Vec3& from, float length)
        : Filter(filter), From(from), Length(length) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Filter.MayAccept(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        // What the ball overlaps at the start is not in its way.
        constexpr float AtStart = 1e-6f;
        Collider* collider = HitCollider(result.m_hitCollisionObject, result.m_localShapeInfo);
        // Rejected hits leave the fraction alone, so an overlap at the start does not end the
        // sweep.
        if (!collider || !Filter.Accepts(*collider) || result.m_hitFraction <= AtStart ||
            PhysicsWorld::Contains(*collider, From))
            return m_closestHitFraction;
        const btVector3 normal =
            normalInWorldSpace ? result.m_hitNormalLocal
                               : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        Best.Collider = collider;
        // Despite its name, Bullet gives this point in world space, so it is not transformed as
        // the normal may be.
        Best.Point = FromBullet(result.m_hitPointLocal);
        Best.Normal = Normalized(FromBullet(normal));
        Best.Distance = Length * result.m_hitFraction;
        m_closestHitFraction = result.m_hitFraction;
        return result.m_hitFraction;
    }

    QueryFilter Filter;
    Vec3 From;
    float Length;
    RaycastHit Best;
};

// Gathers the colliders that touch `Probe`, a temporary object outside the world. A collider is
// added once per contact point, so `Found` can hold duplicates and follows Bullet's order until
// `Overlap` sorts it.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const QueryFilter& filter, const btCollisionObject& probe) : Filter(filter), Probe(probe) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object != &Probe && Filter.MayAccept(object);
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int index0,
                             const btCollisionObjectWrapper* wrap1, int, int index1) override {
        // A positive distance means the shapes are close but still apart.
        if (point.getDistance() > 0) return 0;
        // Bullet may pass the pair in either order, so the other object and its child index have
        // to be picked from the same side.
        const bool probeFirst = wrap0->getCollisionObject() == &Probe;
        const btCollisionObject* other = probeFirst ? wrap1->getCollisionObject() : wrap0->getCollisionObject();
        const int child = probeFirst ? index1 : index0;
        Collider* collider = PhysicsWorld::ColliderAt(other, other->getCollisionShape()->isCompound() ? child : -1);
        if (collider && Filter.Accepts(*collider)) Found.push_back(collider);
        return 0;
    }

    QueryFilter Filter;
    const btCollisionObject& Probe;
    std::vector<Collider*> Found;
};

}  // namespace

// Null when nothing was hit, or when the collider has no body.
Rigidbody* RaycastHit::Rigidbody() const {
    return Collider ? Collider->AttachedRigidbody() : nullptr;
}

// Call only on a hit: `Collider` is dereferenced without a check.
SceneObject& RaycastHit::Object() const {
    return Collider->Object();
}

Physics::Physics() : System(SystemOrder::Physics), _world(std::make_unique<PhysicsWorld>()) {}

Physics::~Physics() = default;

// Looks the system up with `Find` and passes its absence on as null, which callers must check.
PhysicsWorld* Physics::WorldIfAny() {
    Physics* physics = SharedStore::Find<Physics>();
    return physics ? &physics->World() : nullptr;
}

Vec3 Physics::Gravity() const {
    return FromBullet(_world->Bullet().getGravity());
}

void Physics::SetGravity(const Vec3& gravity) {
    _world->Bullet().setGravity(ToBullet(gravity));
    // Bodies take the world's gravity when they join it; those already in it are told here.
    btCollisionObjectArray& objects = _world->Bullet().getCollisionObjectArray();
    // `upcast` gives null for objects that are not rigid bodies, and bodies flagged to disregard
    // the world's gravity keep their own.
    for (int i = 0; i < objects.size(); ++i)
        if (btRigidBody* body = btRigidBody::upcast(objects[i]);
            body && !(body->getFlags() & BT_DISABLE_WORLD_GRAVITY)) {
            body->setGravity(ToBullet(gravity));
            // A sleeping body is not moved by the solver and would stay at rest under the new
            // gravity.
            body->activate(true);
        }
}

// On a miss, `hit` keeps what the caller had in it.
bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask, TriggerQuery triggers) {
    _world->Flush();
    const Vec3 direction = Normalized(ray.Direction);
    // Written as a negation so that a NaN distance is turned away along with zero and negative
    // ones.
    if (direction == Vec3{} || !(maxDistance > 0)) return false;
    // The clamp keeps the end point finite even for an infinite `maxDistance`.
    const Vec3 to = ray.Origin + direction * std::min(maxDistance, UnlimitedDistance);
    RayCallback callback(
        {mask, triggers == TriggerQuery::UseGlobal ? QueriesHitTriggers : triggers == TriggerQuery::Collide},
        ray.Origin, to, false);
    _world->Bullet().rayTest(ToBullet(ray.Origin), ToBullet(to), callback);
    if (!callback.Best.Collider) return false;
    hit = callback.Best;
    return true;
}

bool Physics::Raycast(const Ray& ray, float maxDistance, LayerMask mask, TriggerQuery triggers) {
    RaycastHit hit;
    return Raycast(ray, hit, maxDistance, mask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, LayerMask mask, TriggerQuery triggers) {
    _world->Flush();
    const Vec3 direction = Normalized(ray.Direction);
    if (direction == Vec3{} || !(maxDistance > 0)) return {};
    const Vec3 to = ray.Origin + direction * std::min(maxDistance, UnlimitedDistance);
    RayCallback callback(
        {mask, triggers == TriggerQuery::UseGlobal ? QueriesHitTriggers : triggers == TriggerQuery::Collide},
        ray.Origin, to, true);
    _world->Bullet().rayTest(ToBullet(ray.Origin), ToBullet(to), callback);
    std::vector<RaycastHit>& hits = callback.Hits;
    // The nearest first, one a collider: a mesh reports every triangle it crosses.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        // Equal distances are ordered by serial, so the result does not depend on the order in
        // which Bullet visits objects.
        return a.Distance != b.Distance ? a.Distance < b.Distance : a.Collider->Serial() < b.Collider->Serial();
    });
    std::vector<RaycastHit> unique;
    // As the hits are sorted, the first one kept for a collider is its nearest: a mesh crossed at
    // 3 m and 5 m with a box at 4 m gives the mesh at 3, then the box at 4.
    for (const RaycastHit& hit : hits)
        if (std::none_of(unique.begin(), unique.end(),
                         [&](const RaycastHit& kept) { return kept.Collider == hit.Collider; }))
            unique.push_back(hit);
    return unique;
}

bool Physics::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance, LayerMask mask,
                         TriggerQuery triggers) {
    _world->Flush();
    const Vec3 direction = Normalized(ray.Direction);
    if (direction == Vec3{} || !(maxDistance > 0) || !(radius > 0)) return false;
    const float length = std::min(maxDistance, UnlimitedDistance);
    const Vec3 to = ray.Origin + direction * length;
    const btSphereShape ball(radius);
    // `length` is the clamped distance between the two ends, so multiplying it by a hit fraction
    // gives metres travelled.
    SweepCallback callback(
        {mask, triggers == TriggerQuery::UseGlobal ? QueriesHitTriggers : triggers == TriggerQuery::Collide},
        ray.Origin, length);
    _world->Bullet().convexSweepTest(&ball, btTransform(btQuaternion::getIdentity(), ToBullet(ray.Origin)),
                                     btTransform(btQuaternion::getIdentity(), ToBullet(to)), callback);
    if (!callback.Best.Collider) return false;
    hit = callback.Best;
    return true;
}

namespace {

// Runs one contact test with a probe that is never added to the world. The shape is only borrowed
// for the call; the cast is there because Bullet's setter takes a non-const pointer.
std::vector<Collider*> Overlap(PhysicsWorld& world, const btCollisionShape& shape, const btTransform& pose,
                               const QueryFilter& filter) {
    world.Flush();
    btCollisionObject probe;
    probe.setCollisionShape(const_cast<btCollisionShape*>(&shape));
    probe.setWorldTransform(pose);
    OverlapCallback callback(filter, probe);
    world.Bullet().contactTest(&probe, callback);
    std::vector<Collider*>& found = callback.Found;
    // Sorting by serial gives creation order and also puts duplicates side by side, which
    // `std::unique` needs: serials 7, 3, 7 become 3, 7.
    std::sort(found.begin(), found.end(),
              [](const Collider* a, const Collider* b) { return a->Serial() < b->Serial(); });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

}  // namespace

std::vector<Collider*> Physics::OverlapSphere(const Vec3& centre, float radius, LayerMask mask, TriggerQuery triggers) {
    if (!(radius > 0)) return {};
    const btSphereShape ball(radius);
    return Overlap(
        *_world, ball, btTransform(btQuaternion::getIdentity(), ToBullet(centre)),
        {mask, triggers == TriggerQuery::UseGlobal ? QueriesHitTriggers : triggers == TriggerQuery::Collide});
}

std::vector<Collider*> Physics::OverlapBox(const Vec3& centre, const Vec3& halfExtents, const Quat& rotation,
                                           LayerMask mask, TriggerQuery triggers) {
    // Negative extents are mirrored and thin ones raised to 1 mm, so a flat box still has some
    // thickness: (-2, 0, 1) becomes (2, 0.001, 1).
    const btBoxShape box(ToBullet(glm::max(glm::abs(halfExtents), Vec3{1e-3f})));
    return Overlap(
        *_world, box, btTransform(ToBullet(rotation), ToBullet(centre)),
        {mask, triggers == TriggerQuery::UseGlobal ? QueriesHitTriggers : triggers == TriggerQuery::Collide});
}

bool Physics::CheckSphere(const Vec3& centre, float radius, LayerMask mask, TriggerQuery triggers) {
    return !OverlapSphere(centre, radius, mask, triggers).empty();
}

void Physics::IgnoreCollision(const Collider& a, const Collider& b, bool ignore) {
    _world->SetIgnored(a, b, ignore);
}

bool Physics::IsIgnoringCollision(const Collider& a, const Collider& b) const {
    return _world->IsIgnored(a, b);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    // The world stores which layers meet, the opposite of what is asked here, so the flag is
    // inverted on the way in and again when read.
    _world->SetLayersMeet(a, b, !ignore);
}

bool Physics::IsIgnoringLayerCollision(int a, int b) const {
    return !_world->LayersMeet(a, b);
}

int64_t Physics::StepCount() const {
    return _world->Steps();
}

// The poses are restored at the input phase, ahead of the frame's steps, because `OnStepsDone`
// interpolates them after the steps.
void Physics::OnInput() {
    _world->RestorePoses();
}

void Physics::OnSimulate() {
    _world->Simulate();
}

void Physics::OnStepsDone() {
    // `StepFraction` tells the world how far to blend the poses between steps.
    _world->Interpolate(Time().StepFraction);
}

}  // namespace bly
