/*
 * Turns Bullet's contact points into enter and exit calls on components. `Gather` reduces the
 * points to a sorted list with one entry a pair, and `Dispatch` compares it with the pairs that
 * touched before, keeps it as the new state and then calls the hooks. Both lists must stay in the
 * same order for that comparison to work. Hooks can end objects, so pairs hold references that are
 * checked again before use.
 */
#include "platform/physics/ContactTracker.h"

#include <algorithm>

#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace bly {
namespace {

/// Contact points further apart than this do not count as touching, m. Bullet keeps points a little beyond contact.
constexpr float TouchDistance = .005f;

/// Calls `hook` on the collider's object and, when it is part of a body on another object, on that one too.
void Tell(Collider& receiver, const std::function<void(Component&)>& hook) {
    // Both objects are looked up before the first hook runs, since that hook may end either one or
    // detach the collider.
    const Ref<SceneObject> own = &receiver.Object();
    Ref<SceneObject> body;
    if (Rigidbody* attached = receiver.AttachedRigidbody(); attached && &attached->Object() != own.Get())
        body = &attached->Object();
    if (SceneObject* object = own.Get()) object->Notify(hook);
    if (SceneObject* object = body.Get()) object->Notify(hook);
}

bool StillThere(const Ref<Collider>& collider) {
    const Collider* alive = collider.Get();
    return alive && alive->IsInWorld();
}

}  // namespace

void ContactTracker::Gather(btDispatcher& dispatcher) {
    _gathered.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* object0 = manifold.getBody0();
        const btCollisionObject* object1 = manifold.getBody1();
        // Solid pairs need a dynamic body on one side; trigger pairs are kept without one.
        const bool anyDynamic = PhysicsWorld::IsDynamic(object0) || PhysicsWorld::IsDynamic(object1);
        for (int j = 0; j < manifold.getNumContacts(); ++j) {
            const btManifoldPoint& point = manifold.getContactPoint(j);
            if (point.getDistance() > TouchDistance) continue;
            // The point's index lets a body with several colliders name the one touched, so one
            // manifold can yield several pairs.
            Collider* a = PhysicsWorld::ColliderAt(object0, point.m_index0);
            Collider* b = PhysicsWorld::ColliderAt(object1, point.m_index1);
            if (!a || !b || a == b) continue;
            Pair pair;
            pair.Trigger = a->IsTrigger() || b->IsTrigger();
            if (!pair.Trigger && !anyDynamic) continue;
            // Bullet's normal points from object 1 towards object 0.
            Vec3 normal = FromBullet(point.m_normalWorldOnB);
            // The lower serial goes first, so a pair has the same key whichever way round Bullet
            // lists it. Serials 9 and 4 become 4 and 9, and the normal is turned so that it still
            // points towards `A`.
            if (a->Serial() > b->Serial()) {
                std::swap(a, b);
                normal = -normal;
            }
            pair.First = a->Serial();
            pair.Second = b->Serial();
            pair.A = a;
            pair.B = b;
            pair.Point = FromBullet((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * .5f);
            pair.NormalOnA = normal;
            pair.Impulse = point.getAppliedImpulse();
            _gathered.push_back(pair);
        }
    }
    // Stable, so a pair's points keep Bullet's order and the first of them supplies the merged
    // entry's point and normal. Four points with an impulse of 2 each become one entry with 8.
    std::stable_sort(_gathered.begin(), _gathered.end());
    // One entry a pair, with the impulses of all its points.
    std::vector<Pair> merged;
    merged.reserve(_gathered.size());
    for (const Pair& pair : _gathered) {
        if (!merged.empty() && merged.back().SameAs(pair))
            merged.back().Impulse += pair.Impulse;
        else
            merged.push_back(pair);
    }
    _gathered = std::move(merged);
}

void ContactTracker::Dispatch() {
    std::vector<Pair> exits, entries;
    size_t i = 0, j = 0;
    // Walks both sorted lists side by side. If pairs 1-2 and 1-3 touched before and 1-3 and 2-4
    // touch now, 1-2 is an exit, 2-4 an entry, and 1-3 is passed over in silence.
    while (i < _touching.size() || j < _gathered.size()) {
        if (j == _gathered.size() || (i < _touching.size() && _touching[i] < _gathered[j])) {
            exits.push_back(_touching[i++]);
        } else if (i == _touching.size() || _gathered[j] < _touching[i]) {
            entries.push_back(_gathered[j++]);
        } else {
            ++i;
            ++j;
        }
    }
    // The new state is in place before any hook runs. The hooks are driven from the local lists,
    // so a `Forget` during one cannot disturb the loops below.
    _touching.swap(_gathered);
    _gathered.clear();
    // Exits go out before entries. A solid pair that parts is dropped without a call.
    for (const Pair& pair : exits)
        if (pair.Trigger) SendTrigger(pair, false);
    for (const Pair& pair : entries) pair.Trigger ? SendTrigger(pair, true) : SendCollision(pair);
}

// Forgotten pairs send no exit, and if the collider touches the same thing again later, that
// counts as a new entry. Erasing keeps the list sorted.
void ContactTracker::Forget(const Collider& collider) {
    const uint64_t serial = collider.Serial();
    std::erase_if(_touching, [&](const Pair& pair) { return pair.First == serial || pair.Second == serial; });
}

void ContactTracker::SendTrigger(const Pair& pair, bool entering) {
    // A hook may end either collider: each call checks again.
    const auto tell = [entering](const Ref<Collider>& receiver, const Ref<Collider>& other) {
        if (!StillThere(receiver) || !StillThere(other)) return;
        Tell(*receiver, [&](Component& component) {
            // Looked up for each component, since the hook of the one before may have ended the
            // other collider.
            if (Collider* alive = other.Get())
                entering ? component.OnTriggerEnter(*alive) : component.OnTriggerExit(*alive);
        });
    };
    tell(pair.A, pair.B);
    tell(pair.B, pair.A);
}

void ContactTracker::SendCollision(const Pair& pair) {
    // `side` turns the stored normal for the receiver: it points towards `A` as it is, so `B` gets
    // it negated.
    const auto tell = [&pair](const Ref<Collider>& receiver, const Ref<Collider>& other, float side) {
        if (!StillThere(receiver) || !StillThere(other)) return;
        Collision collision;
        collision.Collider = other.Get();
        collision.Rigidbody = other->AttachedRigidbody();
        collision.Own = receiver.Get();
        collision.Point = pair.Point;
        collision.Normal = pair.NormalOnA * side;
        // Read at the time of the call, not when the pair was gathered. A collider without a body
        // counts as still, so a receiver falling onto one at (0, -3, 0) hears a relative velocity
        // of (0, 3, 0).
        const auto velocity = [&](const Collider& collider) {
            const Rigidbody* body = collider.AttachedRigidbody();
            return body ? body->PointVelocity(pair.Point) : Vec3{0};
        };
        collision.RelativeVelocity = velocity(*other) - velocity(*receiver);
        collision.Impulse = pair.Impulse;
        Tell(*receiver, [&](Component& component) { component.OnCollisionEnter(collision); });
    };
    tell(pair.A, pair.B, 1);
    tell(pair.B, pair.A, -1);
}

}  // namespace bly
