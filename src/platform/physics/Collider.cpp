/*
 * Ties a collider's life to the physics world. Enabling registers it, disabling or destroying
 * takes it out, and changes in between are marked in `_state` and queued for the world's next
 * flush. Code that needs the placed shape therefore flushes first, and a registered collider whose
 * `Kind` is still `None` has no place yet.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Schema.h"

namespace bly {
void PhysicMaterial::Describe(Schema& s) {
    s.Field("Friction", &PhysicMaterial::Friction).Field("Bounciness", &PhysicMaterial::Bounciness);
}

Collider::Collider() : _state(std::make_unique<ColliderState>()) {}

Collider::~Collider() {
    // The world may already be gone when the last colliders end, so it is asked for without making
    // one. Ignored pairs are dropped even for a collider that is not registered.
    if (PhysicsWorld* world = Physics::WorldIfAny()) {
        if (_state && _state->Registered) world->Remove(*this);
        world->DropIgnores(*this);
    }
}

void Collider::Describe(Schema& s) {
    Component::Describe(s);
    s.Field("IsTrigger", &Collider::_isTrigger)
        .Field("Center", &Collider::_center)
        .Field("Material", &Collider::Material);
}

void Collider::SetTrigger(bool isTrigger) {
    if (isTrigger == _isTrigger) return;
    _isTrigger = isTrigger;
    ShapeChanged();
}

void Collider::SetCenter(const Vec3& center) {
    if (center == _center) return;
    _center = center;
    ShapeChanged();
}

Rigidbody* Collider::AttachedRigidbody() const {
    if (!_state || !_state->Registered) return nullptr;
    if (_state->Kind != Attachment::None) return _state->Body;
    // Not placed yet: the body it will join.
    for (const SceneObject* at = &Object(); at; at = at->Parent())
        if (Rigidbody* body = at->Get<Rigidbody>(); body && body->IsRunning()) return body;
    return nullptr;
}

bool Collider::IsInWorld() const {
    return _state && _state->Registered;
}

Bounds Collider::WorldBounds() const {
    if (!_state || !_state->Registered) return Bounds::Around(Object().Position());
    PhysicsWorld& world = Shared<Physics>().World();
    // `Kind` is checked after the flush, because the flush can place a collider that was still
    // waiting.
    world.Flush();
    if (_state->Kind == Attachment::None) return Bounds::Around(Object().Position());
    btVector3 min, max;
    _state->Build.Shape->getAabb(PhysicsWorld::ShapePose(*this), min, max);
    return {FromBullet(min), FromBullet(max)};
}

void Collider::ShapeChanged() {
    if (!_state) return;
    // Marked even outside the world; the queue is for registered colliders.
    _state->Reshape = true;
    if (_state->Registered)
        if (PhysicsWorld* world = Physics::WorldIfAny()) world->Queue(*this);
}

void Collider::OnEnable() {
    // Its fields or the object's scale may have changed while it was off, so the shape is made
    // afresh.
    _state->Reshape = true;
    Shared<Physics>().World().Add(*this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* world = Physics::WorldIfAny()) world->Remove(*this);
}

void Collider::OnMoved() {
    // A move queues the collider without marking `Reshape`, unlike `ShapeChanged`.
    if (_state && _state->Registered)
        if (PhysicsWorld* world = Physics::WorldIfAny()) world->Queue(*this);
}

}  // namespace bly
