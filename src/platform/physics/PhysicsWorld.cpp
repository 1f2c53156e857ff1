/*
 * Keeps a Bullet world in step with the scene's rigid bodies, colliders and joints. Components
 * register through `Add` and are queued; `Flush` then brings Bullet up to date: bodies first, then
 * colliders, compound shapes and joints. `Simulate` flushes, prepares the bodies, takes one step,
 * writes the poses back to the scene and hands out contacts. Each body keeps a previous, a current
 * and a shown pose, so `Interpolate` can display it between steps and `RestorePoses` can return to
 * the current pose, both without touching Bullet. Pair filtering runs inside Bullet's callbacks.
 */
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>

#include <algorithm>

#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"

namespace bly {
namespace {

// Broadphase groups: static objects never pair with each other.
constexpr int GroupStatic = 1;
constexpr int GroupMoving = 2;

// What a Bullet object's user index says its user pointer is.
constexpr int OwnerCollider = 1;
// Index and pointer must be set together: `ColliderAt` and `BodyOf` cast the pointer by this
// number alone, and return null for any other index.
constexpr int OwnerBody = 2;

// Bullet's sleep thresholds are made for big scenes; these let a box come to rest within a second or two.
constexpr float SleepSpeed = .1f;         // m/s
constexpr float SleepAngularSpeed = .1f;  // rad/s

RigidPose PoseOf(const SceneObject& object) {
    return {object.Position(), object.Rotation()};
}

/// Writes a pose to a transform and reads it back, so that the next move calls `OnMoved` again.
void Show(SceneObject& object, const RigidPose& pose) {
    object.SetPose(pose.Position, pose.Rotation);
    (void)object.Position();
}

int Depth(const SceneObject& object) {
    int depth = 0;
    for (const SceneObject* up = object.Parent(); up; up = up->Parent()) ++depth;
    return depth;
}

/// Moving bodies, parents before children, so that writing a parent's pose leaves its children's alone.
std::vector<Rigidbody*> InHierarchyOrder(const std::vector<Rigidbody*>& bodies, bool (*wanted)(const Rigidbody&)) {
    std::vector<std::pair<int, Rigidbody*>> ordered;
    for (Rigidbody* body : bodies)
        if (wanted(*body)) ordered.emplace_back(Depth(body->Object()), body);
    // Stable, so bodies at the same depth keep the order in which they were passed.
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Rigidbody*> result;
    result.reserve(ordered.size());
    for (const auto& entry : ordered) result.push_back(entry.second);
    return result;
}

RigidPose LocalPoseOf(const SceneObject& object) {
    return {object.LocalPosition(), object.LocalRotation()};
}

// A pure translation. Multiplied on the right of a pose it moves along that pose's own axes, which
// is how the code goes between an object's origin and its centre of mass.
RigidPose Shift(const Vec3& offset) {
    return {offset, Quat{}};
}

/// Bullet's damping per second from a drag that takes `drag × step` of the speed off every step.
float DampingFor(float drag) {
    // Zero and negative drag both mean no damping.
    if (drag <= 0) return 0;
    // Bullet multiplies speed by (1 - damping)^step. With this value that comes to 1 / (1 + drag ×
    // step): for a step of .02 s and a drag of 5, the speed is divided by 1.1 each step. However
    // large the drag, the result stays below 1 in exact arithmetic, so it slows a body but never
    // reverses it.
    return Clamp01(1 - std::pow(1 + drag * PhysicsWorld::Step, -1 / PhysicsWorld::Step));
}

bool IsMeshShape(const btCollisionShape* shape) {
    const int type = shape->getShapeType();
    return type == TRIANGLE_MESH_SHAPE_PROXYTYPE || type == SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE;
}

/// Mixes the two surfaces' materials, and smooths contacts with the inner edges of a mesh.
bool ContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int part0, int index0,
                  const btCollisionObjectWrapper* wrap1, int part1, int index1) {
    const Collider* a = PhysicsWorld::ColliderAt(wrap0->getCollisionObject(), index0);
    const Collider* b = PhysicsWorld::ColliderAt(wrap1->getCollisionObject(), index1);
    if (a && b) {
        // The average replaces the product Bullet computes by default: frictions of .4 and .8 give
        // .6, not .32. If either side has no known collider, Bullet's values stay.
        point.m_combinedFriction = (a->Material.Friction + b->Material.Friction) / 2;
        point.m_combinedRestitution = (a->Material.Bounciness + b->Material.Bounciness) / 2;
    }
    // The mesh goes first in the call, together with its own part and triangle index, so the two
    // branches swap the wrappers and the indices as one.
    if (IsMeshShape(wrap1->getCollisionObject()->getCollisionShape()))
        btAdjustInternalEdgeContacts(point, wrap1, wrap0, part1, index1);
    else if (IsMeshShape(wrap0->getCollisionObject()->getCollisionShape()))
        btAdjustInternalEdgeContacts(point, wrap0, wrap1, part0, index0);
    return true;
}

// Keeps the order of the rest, and does nothing when the item is absent. Of duplicates only the
// first goes.
template <class T>
void EraseOne(std::vector<T*>& list, const T* item) {
    const auto found = std::find(list.begin(), list.end(), item);
    if (found != list.end()) list.erase(found);
}

}  // namespace

// Carries a reference to its world, so that the static `NearCallback`, which Bullet hands only a
// dispatcher, can find the filters to apply.
struct PhysicsWorld::Dispatcher : btCollisionDispatcher {
    Dispatcher(btCollisionConfiguration* configuration, PhysicsWorld& world)
        : btCollisionDispatcher(configuration), World(world) {}
    PhysicsWorld& World;
};

// Takes the place of Bullet's own group and mask test, so it has to repeat that test itself. The
// broadphase asks when it is about to create a pair, not in every step. A collider that changes
// its body is taken out and added again, which makes the broadphase ask anew.
struct PhysicsWorld::PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        // A body never meets its own triggers and meshes.
        const Rigidbody* a = BodyOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const Rigidbody* b = BodyOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        // Static colliders and characters have no body. Without `!a`, two of them would compare
        // equal, null to null, and never pair.
        return !a || a != b;
    }
};

PhysicsWorld::PhysicsWorld() {
    _configuration = std::make_unique<btDefaultCollisionConfiguration>();
    _dispatcher = std::make_unique<Dispatcher>(_configuration.get(), *this);
    _dispatcher->setNearCallback(&PhysicsWorld::NearCallback);
    _broadphase = std::make_unique<btDbvtBroadphase>();
    _pairFilter = std::make_unique<PairFilter>();
    _broadphase->getOverlappingPairCache()->setOverlapFilterCallback(_pairFilter.get());
    _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    // Bullet's world keeps plain pointers to the parts made above and owns none of them, so they
    // have to live as long as it does.
    _world = std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(),
                                                       _configuration.get());
    _world->setGravity(btVector3(0, -9.81f, 0));
    // Static objects sleep, so only what moves has its bounds refreshed every step.
    _world->setForceUpdateAllAabbs(false);
    _layers.fill(AllLayers);
    // This hook is one global for all of Bullet. `ContactAdded` uses only what the two objects
    // carry, so it serves several worlds alike.
    gContactAddedCallback = &ContactAdded;
}

// Takes constraints out before the bodies they refer to. Clearing `Registered` turns a later
// `Remove` or `Queue` of a component into a no-op, so none of them reaches into the destroyed
// world through this state.
PhysicsWorld::~PhysicsWorld() {
    // The components outlive nothing of Bullet's: take everything out and tell them it is gone.
    for (Joint* joint : _joints) {
        JointState& state = *joint->_state;
        if (state.Constraint) _world->removeConstraint(state.Constraint.get());
        state.Constraint.reset();
        state.Registered = false;
    }
    for (Collider* collider : _colliders) {
        ColliderState& state = *collider->_state;
        // A part has no object in the world; its shape sits in the body's compound. It may still
        // hold an `Object` from an earlier kind, so the pointer alone does not tell.
        if (state.Object && state.Kind != Attachment::None && state.Kind != Attachment::Part)
            _world->removeCollisionObject(state.Object.get());
        state.Kind = Attachment::None;
        state.Body = nullptr;
        state.Registered = false;
    }
    for (Rigidbody* body : _bodies) {
        BodyState& state = *body->_state;
        if (state.InWorld) _world->removeRigidBody(state.Body.get());
        state.Parts.clear();
        state.Followers.clear();
        state.InWorld = false;
        state.Registered = false;
    }
}

// Registration

void PhysicsWorld::Add(Collider& collider) {
    // Nothing reaches Bullet here. The collider is only listed and queued, and the next `Flush`
    // decides what it attaches to. Adding it twice has no effect.
    ColliderState& state = *collider._state;
    if (state.Registered) return;
    state.Registered = true;
    _colliders.push_back(&collider);
    Queue(collider);
}

void PhysicsWorld::Remove(Collider& collider) {
    ColliderState& state = *collider._state;
    if (!state.Registered) return;
    // Detaching comes first, while body and shape are still known. A queue entry may stay behind;
    // `Look` drops it because `Registered` is false by then.
    Detach(collider);
    state.Registered = false;
    EraseOne(_colliders, &collider);
    _contacts.Forget(collider);
}

void PhysicsWorld::Queue(Collider& collider) {
    ColliderState& state = *collider._state;
    // `Queued` keeps a collider from being listed twice, however often it changes between flushes.
    // `Look` clears it, so a change made after that queues it again.
    if (!state.Registered || state.Queued) return;
    state.Queued = true;
    _queuedColliders.emplace_back(&collider);
}

void PhysicsWorld::Add(Rigidbody& body) {
    BodyState& state = *body._state;
    if (state.Registered) return;
    state.Registered = true;
    _bodies.push_back(&body);
    Queue(body);
}

void PhysicsWorld::Remove(Rigidbody& body) {
    BodyState& state = *body._state;
    if (!state.Registered) return;
    // `Leave` saves the velocities in the state, so a body that is added again goes on moving as
    // before, unless it is kinematic.
    if (state.InWorld) Leave(body);
    state.Registered = false;
    EraseOne(_bodies, &body);
}

void PhysicsWorld::Queue(Rigidbody& body) {
    BodyState& state = *body._state;
    if (!state.Registered || state.Queued) return;
    state.Queued = true;
    _queuedBodies.emplace_back(&body);
}

void PhysicsWorld::Add(Joint& joint) {
    JointState& state = *joint._state;
    if (state.Registered) return;
    state.Registered = true;
    _joints.push_back(&joint);
    // The constraint is made at the end of the next `Flush`, when both bodies have had their
    // chance to enter the world.
    _jointsPending = true;
}

void PhysicsWorld::Remove(Joint& joint) {
    JointState& state = *joint._state;
    if (!state.Registered) return;
    // Must come before the joint leaves the list, since `TearDownJoints` finds joints only through
    // `_joints`.
    TearDown(joint);
    state.Registered = false;
    EraseOne(_joints, &joint);
}

// Only takes the constraint away. The next `Flush` finds the joint without one and builds it
// again, with the frames it already has as long as `Framed` is still set.
void PhysicsWorld::Rebuild(Joint& joint) {
    TearDown(joint);
}

// Bringing Bullet up to date

void PhysicsWorld::Flush() {
    // A `ShapeDirty` flag alone does not get past this line: whoever sets it outside a flush must
    // also queue something.
    if (_queuedBodies.empty() && _queuedColliders.empty() && !_jointsPending) return;
    // Bodies first, so that a collider finds the body it belongs to in the world.
    while (!_queuedBodies.empty() || !_queuedColliders.empty()) {
        // Looking at a component can queue others, as `Enter` does with its colliders, so each
        // round works on its own lists and the loop runs until both queues stay empty.
        std::vector<Rigidbody*> bodies;
        for (const Ref<Rigidbody>& body : _queuedBodies)
            if (Rigidbody* alive = body.Get()) bodies.push_back(alive);
        _queuedBodies.clear();
        // Parents first: a body below another is placed relative to it.
        for (Rigidbody* body : InHierarchyOrder(bodies, [](const Rigidbody&) { return true; })) Look(*body);
        // Moved out first, because `Look` may append to `_queuedColliders` while this list is
        // being walked. The `clear` makes sure that the moved-from vector is empty.
        const std::vector<Ref<Collider>> colliders = std::move(_queuedColliders);
        _queuedColliders.clear();
        for (const Ref<Collider>& collider : colliders)
            if (Collider* alive = collider.Get()) Look(*alive);
    }
    // Done once after all colliders, so a body that gained ten parts in this flush is rebuilt
    // once. Joints must wait for it: a shifted centre of mass tears them down and changes their
    // frames.
    for (Rigidbody* body : _bodies)
        if (body->_state->InWorld && body->_state->ShapeDirty) RebuildShape(*body);
    if (_jointsPending) {
        // Cleared before the loop, because `Build` sets it again for a joint whose bodies are not
        // both there yet.
        _jointsPending = false;
        for (Joint* joint : _joints)
            if (!joint->_state->Constraint) Build(*joint);
    }
}

// Compares the object's transform with what this world last showed there. A difference means that
// the game or an ancestor moved it, and the true pose in Bullet has to follow.
void PhysicsWorld::Look(Rigidbody& body) {
    BodyState& state = *body._state;
    state.Queued = false;
    if (!state.Registered) return;
    if (!state.InWorld) return Enter(body);
    if (state.KindDirty) RefreshKind(body);
    const Vec3 scale = body.Object().WorldScale();
    // An authored centre of mass is multiplied by the scale, so the shape has to be rebuilt even
    // if no collider changes.
    if (scale != state.Scale) {
        state.Scale = scale;
        state.ShapeDirty = true;
    }
    const RigidPose pose = PoseOf(body.Object());
    // The nearest body above it that is in the world.
    const Rigidbody* carrier = nullptr;
    for (const SceneObject* up = body.Object().Parent(); up && !carrier; up = up->Parent())
        if (const Rigidbody* above = up->Get<Rigidbody>(); above && above->_state->InWorld) carrier = above;
    // A kinematic body below another that only its transform moves rides along with that body.
    const bool rider = carrier && body._kinematic && !state.Target;
    // A pose equal to the shown one is this world's own write coming back, so there is nothing to
    // do. A rider goes on even then, because its carrier's true pose may have changed.
    if (!rider && pose.IsNear(state.Shown)) return;
    if (carrier) {
        // It keeps its place relative to the carrier's true pose, whatever pose that one shows now.
        const BodyState& above = *carrier->_state;
        // Takes the place relative to the carrier's shown pose and applies it to the true one.
        // With the carrier shown at x = 9.5 but truly at 10, a body seen at 11.5 is 2 away and
        // truly belongs at 12.
        const RigidPose truth = above.Current * above.Shown.Inverted() * pose;
        if (!rider || !truth.IsNear(state.Current)) Teleport(body, truth);
        // `Teleport` has just recorded the true pose as shown, but the transform still displays
        // `pose`. Without this correction the next look would take the difference for a move by
        // the game.
        state.Shown = pose;
        state.ShownLocal = LocalPoseOf(body.Object());
        return;
    }
    // Moved by an ancestor while it showed a pose between steps: the true pose is carried along with it. A pose
    // set on the object itself is taken as it is.
    const bool carried = LocalPoseOf(body.Object()).IsNear(state.ShownLocal) && !state.Shown.IsNear(state.Current);
    Teleport(body, carried ? pose * state.Shown.Inverted() * state.Current : pose);
}

// Puts the body into Bullet's world at its object's pose. The Bullet body and compound are made on
// the first entry and reused on later ones.
void PhysicsWorld::Enter(Rigidbody& body) {
    BodyState& state = *body._state;
    if (!state.Compound) state.Compound = std::make_unique<btCompoundShape>(true, 0);
    if (!state.Body) {
        btRigidBody::btRigidBodyConstructionInfo info(body._mass, nullptr, state.Compound.get());
        state.Body = std::make_unique<btRigidBody>(info);
        state.Body->setUserPointer(&body);
        state.Body->setUserIndex(OwnerBody);
        state.Body->setSleepingThresholds(SleepSpeed, SleepAngularSpeed);
    }
    btRigidBody& rigid = *state.Body;
    const RigidPose pose = PoseOf(body.Object());
    state.Scale = body.Object().WorldScale();
    // With no offset the Bullet transform equals the object's pose. `RebuildShape` relies on this
    // pairing when it works back from the transform to the object.
    state.ComOffset = Vec3{0};
    state.Previous = state.Current = state.Shown = pose;
    state.ShownLocal = LocalPoseOf(body.Object());
    state.Target.reset();
    const btTransform transform = ToBullet(pose);
    rigid.setWorldTransform(transform);
    rigid.setInterpolationWorldTransform(transform);
    // Velocities kept in the state while the body was outside the world, such as those `Leave`
    // saved, are handed over once. `RefreshKind` sets them to zero again for a kinematic body.
    rigid.setLinearVelocity(ToBullet(state.Velocity));
    rigid.setAngularVelocity(ToBullet(state.AngularVelocity));
    state.Velocity = state.AngularVelocity = Vec3{0};
    state.KindDirty = false;
    RefreshKind(body);
    // Set only after `RefreshKind`, which would otherwise try to remove a body that was never
    // added.
    state.InWorld = true;
    // Its colliders, and those below it that belonged to an outer body, join it.
    for (Collider* collider : body.Object().GetAllInChildren<Collider>()) Queue(*collider);
    // Joints that waited for this body can be built at the end of this flush.
    _jointsPending = true;
}

void PhysicsWorld::Leave(Rigidbody& body) {
    BodyState& state = *body._state;
    // While `InWorld` is still true, so that the joints' own bodies are woken and no constraint is
    // left pointing to a removed body.
    TearDownJoints(body);
    // Its colliders become static, or join an outer body, at the next flush.
    for (Collider* part : state.Parts) {
        // Reset by hand rather than through `Detach`, which would rebuild the compound once for
        // every part.
        part->_state->Kind = Attachment::None;
        part->_state->Body = nullptr;
        Queue(*part);
    }
    state.Parts.clear();
    // Walks a copy, because `Detach` erases from `Followers`.
    for (Collider* follower : std::vector<Collider*>(state.Followers)) {
        Detach(*follower);
        Queue(*follower);
    }
    // The compound holds plain pointers to shapes that the colliders may free later, so it must
    // let go of all of them now.
    while (state.Compound->getNumChildShapes() > 0)
        state.Compound->removeChildShapeByIndex(state.Compound->getNumChildShapes() - 1);
    btVector3 min, max;
    state.Body->getAabb(min, max);
    // Read before removal and kept for the next `Enter`.
    state.Velocity = FromBullet(state.Body->getLinearVelocity());
    state.AngularVelocity = FromBullet(state.Body->getAngularVelocity());
    _world->removeRigidBody(state.Body.get());
    state.InWorld = false;
    WakeAround(min, max);
}

// Switches a body between kinematic and dynamic. Bullet sorts bodies into its lists when they are
// added, so a body already in the world is taken out and added again.
void PhysicsWorld::RefreshKind(Rigidbody& body) {
    BodyState& state = *body._state;
    btRigidBody& rigid = *state.Body;
    state.KindDirty = false;
    if (state.InWorld) _world->removeRigidBody(&rigid);
    // The material flag is what makes Bullet call `ContactAdded` for this body's contacts.
    int flags = (rigid.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT) |
                btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (body._kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rigid.setCollisionFlags(flags);
    // The mass decides whether Bullet takes it for static, so it comes before the body joins the world.
    RebuildShape(body);
    if (body._kinematic) {
        // Bullet derives a kinematic body's velocity from its transforms, so what it had as a
        // dynamic one must not linger.
        rigid.setLinearVelocity(btVector3(0, 0, 0));
        rigid.setAngularVelocity(btVector3(0, 0, 0));
        rigid.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // Forced, because `setActivationState` does not leave `DISABLE_DEACTIVATION`: a body that
        // had been kinematic could never fall asleep again.
        rigid.forceActivationState(ACTIVE_TAG);
        rigid.setDeactivationTime(0);
    }
    _world->addRigidBody(&rigid, GroupMoving, GroupStatic | GroupMoving);
}

// Fills the compound from `Parts` and sets centre of mass, mass and inertia. Bullet's transform
// sits at the centre of mass, so when that shifts the transform shifts too, while the object's
// pose stays where it was.
void PhysicsWorld::RebuildShape(Rigidbody& body) {
    BodyState& state = *body._state;
    btRigidBody& rigid = *state.Body;
    btCompoundShape& compound = *state.Compound;
    state.ShapeDirty = false;
    // Uses the old offset, so it must be read before `ComOffset` changes. With the object at x = 2
    // and an offset of .5, Bullet has 2.5 and this gives 2 again.
    const RigidPose objectPose = FromBullet(rigid.getWorldTransform()) * Shift(-state.ComOffset);

    // The centre of mass: authored, or the middle of the parts weighed by their volumes.
    Vec3 com{0};
    if (body._centerOfMass) {
        com = *body._centerOfMass * state.Scale;
    } else {
        float total = 0;
        // Volumes of 1 at x = 0 and 3 at x = 2 put the centre at 6 / 4 = 1.5. Without parts, or
        // with a total volume of zero, it stays at the object's origin.
        for (const Collider* part : state.Parts) {
            const float weight = part->_state->Build.Volume;
            com += (part->_state->Local * part->_state->Build.Offset).Position * weight;
            total += weight;
        }
        if (total > 0) com /= total;
    }
    while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    // Child i of the compound is `Parts[i]`. `ColliderAt` and `ShapePose` depend on this order, so
    // nothing may reorder one without the other.
    for (const Collider* part : state.Parts)
        compound.addChildShape(ToBullet(Shift(-com) * part->_state->Local * part->_state->Build.Offset),
                               part->_state->Build.Shape);
    compound.recalculateLocalAabb();
    const bool moved = com != state.ComOffset;
    state.ComOffset = com;
    const btTransform transform = ToBullet(objectPose * Shift(com));
    rigid.setWorldTransform(transform);
    rigid.setInterpolationWorldTransform(transform);

    if (body._kinematic) {
        // A mass of zero makes Bullet treat the body as immovable by forces and contacts.
        rigid.setMassProps(0, btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        if (body._inertia) {
            inertia = ToBullet(*body._inertia);
        } else if (compound.getNumChildShapes() > 0) {
            // Bullet estimates a compound's inertia from its bounding box, not from the single
            // shapes.
            compound.calculateLocalInertia(body._mass, inertia);
        } else {
            constexpr float Radius = .5f;  // A body without solid parts turns like a ball of this size, m.
            inertia.setValue(1, 1, 1);
            // A solid ball has 2/5 × m × r² about each axis: 10 kg gives .4 × 10 × .25 = 1. Zero
            // inertia would make Bullet lock the rotation.
            inertia *= .4f * body._mass * Radius * Radius;
        }
        // The lower limit keeps a mass of zero from turning a dynamic body into a static one.
        rigid.setMassProps(std::max(body._mass, 1e-4f), inertia);
    }
    // `setMassProps` sets only the inertia in the body's own axes; the solver uses the one in
    // world axes, which has to be derived again.
    rigid.updateInertiaTensor();
    // There is no handle while the body is outside the world. Inside it, the cached pairs hold
    // contacts and child indices of the old compound, so they are dropped and the bounds
    // refreshed.
    if (rigid.getBroadphaseHandle()) {
        _broadphase->getOverlappingPairCache()->cleanProxyFromPairs(rigid.getBroadphaseHandle(), _dispatcher.get());
        _world->updateSingleAabb(&rigid);
        rigid.activate(true);
    }
    // A constraint's frames are measured from the centre of mass, so they are wrong once it
    // shifts. The joints come back with new ones through `Build`.
    if (moved) TearDownJoints(body);
}

// Sets a new true pose without passing through what lies between. The velocity stays. An
// outstanding `Target` is dropped, since it would pull a kinematic body away again.
void PhysicsWorld::Teleport(Rigidbody& body, const RigidPose& pose) {
    BodyState& state = *body._state;
    btRigidBody& rigid = *state.Body;
    const btTransform transform = ToBullet(pose * Shift(state.ComOffset));
    rigid.setWorldTransform(transform);
    // Without this Bullet would take a kinematic body's jump for a very fast movement and push
    // what it touches accordingly.
    rigid.setInterpolationWorldTransform(transform);
    rigid.activate(true);
    _world->updateSingleAabb(&rigid);
    // With all three equal, `Interpolate` has nothing to blend, so the body does not slide visibly
    // from the old place to the new one.
    state.Previous = state.Current = state.Shown = pose;
    state.ShownLocal = LocalPoseOf(body.Object());
    state.Target.reset();
    PlaceFollowers(body, pose);
}

// Decides what the collider is now: a part of a body's compound, a follower with its own object
// that moves with a body, a static object or a character. It attaches the collider anew only if
// kind, body or shape changed; otherwise it just updates the place.
void PhysicsWorld::Look(Collider& collider) {
    ColliderState& state = *collider._state;
    state.Queued = false;
    if (!state.Registered) return;

    Rigidbody* body = nullptr;
    // The search starts at the collider's own object and takes the nearest body in the world. A
    // character belongs to none, even with a body above it.
    if (!dynamic_cast<const CharacterController*>(&collider))
        for (const SceneObject* at = &collider.Object(); at && !body; at = at->Parent())
            if (Rigidbody* found = at->Get<Rigidbody>(); found && found->_state->InWorld) body = found;
    const Vec3 scale = collider.Object().WorldScale();
    const bool reshape = state.Reshape || !state.Built || scale != state.BuiltScale;
    Attachment kind = Attachment::Static;
    if (dynamic_cast<const CharacterController*>(&collider)) {
        kind = Attachment::Character;
    } else if (body) {
        // Whether the shape is concave is known only once it is built. Until then it counts as a
        // possible part, and is corrected below.
        const bool concave = reshape ? false : state.Build.Concave;
        kind = collider.IsTrigger() || concave ? Attachment::Follower : Attachment::Part;
    }
    if (reshape || kind != state.Kind || body != state.Body) {
        // Before the new shape replaces `state.Build`, because the compound or the collision
        // object still points to the old one.
        Detach(collider);
        if (reshape) {
            ShapeBuild build;
            collider.BuildShape(build, scale);
            // `BuildShape` may fill in just `Owned`. If it provides neither, `Shape` stays null
            // and `Attach` leaves the collider unattached.
            if (build.Owned && !build.Shape) build.Shape = build.Owned.get();
            state.Build = std::move(build);
            state.BuiltScale = scale;
            state.Built = true;
            state.Reshape = false;
            // A concave shape cannot be a part, so it becomes a follower with an object of its
            // own.
            if (body && state.Build.Concave && kind == Attachment::Part) kind = Attachment::Follower;
        }
        state.Kind = kind;
        state.Body = body;
        return Attach(collider);
    }

    const RigidPose pose = PoseOf(collider.Object());
    switch (state.Kind) {
        case Attachment::Part: {
            // Both poses are the shown ones, so a body displayed between steps does not count as a
            // movement of its part.
            const RigidPose local = PoseOf(body->Object()).Inverted() * pose;
            if (!local.IsNear(state.Local)) {
                state.Local = local;
                body->_state->ShapeDirty = true;
            }
            break;
        }
        case Attachment::Follower: {
            state.Local = PoseOf(body->Object()).Inverted() * pose;
            const BodyState& owner = *body->_state;
            // Goes to the body's true pose, taken from Bullet with the centre of mass shift
            // undone, not to where the transform shows it.
            Place(collider, FromBullet(owner.Body->getWorldTransform()) * Shift(-owner.ComOffset) * state.Local);
            break;
        }
        case Attachment::Static:
        case Attachment::Character:
            if (!pose.IsNear(state.Shown)) {
                // Wakes the surroundings of both the old and the new place: what rested on it may
                // have to fall, and what it now touches must react.
                btVector3 min, max;
                state.Object->getCollisionShape()->getAabb(state.Object->getWorldTransform(), min, max);
                Place(collider, pose);
                WakeAround(min, max);
                state.Object->getCollisionShape()->getAabb(state.Object->getWorldTransform(), min, max);
                WakeAround(min, max);
            }
            break;
        case Attachment::None:
            break;
    }
}

// Expects `Kind`, `Body` and `Build` to be set and the collider to be detached, since it appends
// to the body's list without looking for duplicates.
void PhysicsWorld::Attach(Collider& collider) {
    ColliderState& state = *collider._state;
    if (!state.Build.Shape) {
        state.Kind = Attachment::None;
        state.Body = nullptr;
        return;
    }
    const RigidPose pose = PoseOf(collider.Object());
    if (state.Kind == Attachment::Part) {
        // A part gets no object of its own. It joins the compound at the rebuild that `ShapeDirty`
        // asks for.
        state.Local = PoseOf(state.Body->Object()).Inverted() * pose;
        state.Body->_state->Parts.push_back(&collider);
        state.Body->_state->ShapeDirty = true;
        return;
    }
    // Kept when the collider is detached and used again for the next attachment.
    if (!state.Object) {
        state.Object = std::make_unique<btCollisionObject>();
        state.Object->setUserPointer(&collider);
        state.Object->setUserIndex(OwnerCollider);
    }
    btCollisionObject& object = *state.Object;
    object.setCollisionShape(state.Build.Shape);
    const bool isStatic = state.Kind == Attachment::Static;
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    flags |= isStatic ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
    // Bullet still finds a trigger's contacts but pushes nothing apart.
    if (collider.IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (state.Kind == Attachment::Character) flags |= btCollisionObject::CF_CHARACTER_OBJECT;
    object.setCollisionFlags(flags);
    object.setFriction(collider.Material.Friction);
    object.setRestitution(collider.Material.Bounciness);
    // Static objects sleep: Bullet then leaves their bounds alone until they are moved.
    object.forceActivationState(isStatic ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    RigidPose placed = pose;
    // Placed from the body's true pose, so a body displayed between steps does not leave its
    // follower a little behind.
    if (state.Kind == Attachment::Follower) {
        state.Local = PoseOf(state.Body->Object()).Inverted() * pose;
        state.Body->_state->Followers.push_back(&collider);
        const BodyState& owner = *state.Body->_state;
        placed = FromBullet(owner.Body->getWorldTransform()) * Shift(-owner.ComOffset) * state.Local;
    }
    const btTransform transform = ToBullet(placed * state.Build.Offset);
    object.setWorldTransform(transform);
    object.setInterpolationWorldTransform(transform);
    state.Shown = placed;
    _world->addCollisionObject(&object, isStatic ? GroupStatic : GroupMoving,
                               isStatic ? GroupMoving : GroupStatic | GroupMoving);
}

// Takes the collider out of whatever holds it and leaves `Kind` at `None`. The built shape stays,
// so attaching it again need not build a new one. Calling it twice does nothing.
void PhysicsWorld::Detach(Collider& collider) {
    ColliderState& state = *collider._state;
    switch (state.Kind) {
        case Attachment::Part: {
            BodyState& owner = *state.Body->_state;
            EraseOne(owner.Parts, &collider);
            // The compound must let go of the shape now: it may be about to be freed.
            if (owner.InWorld) RebuildShape(*state.Body);
            break;
        }
        case Attachment::Follower:
            EraseOne(state.Body->_state->Followers, &collider);
            _world->removeCollisionObject(state.Object.get());
            break;
        case Attachment::Static:
        case Attachment::Character: {
            btVector3 min, max;
            // The bounds must be read while the object still has its shape and place; bodies that
            // leaned on it are woken once it is gone.
            state.Object->getCollisionShape()->getAabb(state.Object->getWorldTransform(), min, max);
            _world->removeCollisionObject(state.Object.get());
            WakeAround(min, max);
            break;
        }
        case Attachment::None:
            break;
    }
    state.Kind = Attachment::None;
    state.Body = nullptr;
}

// Takes the object's pose and adds the shape's offset itself. The bounds are refreshed by hand
// because Bullet leaves those of sleeping static objects alone.
void PhysicsWorld::Place(Collider& collider, const RigidPose& objectPose) {
    ColliderState& state = *collider._state;
    const btTransform transform = ToBullet(objectPose * state.Build.Offset);
    state.Object->setWorldTransform(transform);
    state.Object->setInterpolationWorldTransform(transform);
    state.Shown = objectPose;
    _world->updateSingleAabb(state.Object.get());
}

// The pose is that of the body's object, not of its centre of mass, because `Local` is measured
// from the object.
void PhysicsWorld::PlaceFollowers(Rigidbody& body, const RigidPose& objectPose) {
    for (Collider* follower : body._state->Followers) Place(*follower, objectPose * follower->_state->Local);
}

// Sleeping bodies do not notice that their support has moved or gone, so everything dynamic near
// the given bounds is activated. Returning true lets the search go on to the next object.
void PhysicsWorld::WakeAround(const btVector3& min, const btVector3& max) {
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (IsDynamic(object)) object->activate(true);
            return true;
        }
    } waker;
    constexpr float Margin = .05f;  // m: also what rests on the box's top.
    const btVector3 grow(Margin, Margin, Margin);
    _broadphase->aabbTest(min - grow, max + grow, waker);
}

// Joints

void PhysicsWorld::Build(Joint& joint) {
    JointState& state = *joint._state;
    Rigidbody* own = joint.Object().Get<Rigidbody>();
    Rigidbody* connected = joint.ConnectedBody.Get();
    // An empty reference with a lifetime once named a body that is gone. Such a joint must not be
    // taken for one tied to the world, which has no lifetime set.
    const bool lostConnection = !connected && joint.ConnectedBody.Life() != Lifetime{};
    if (!own || !own->_state->InWorld || lostConnection || own == connected ||
        (connected && !connected->_state->InWorld)) {
        _jointsPending = true;  // Tried again at every flush until both are there.
        return;
    }
    // The frames are taken from the poses at the first build and kept. A joint rebuilt later thus
    // pulls its bodies back to their first arrangement, not to wherever they have drifted.
    if (!state.Framed) {
        const Vec3 x = Normalized(joint.Axis) == Vec3{} ? bly::Axis::Right : Normalized(joint.Axis);
        // Removes the part along x, leaving a right angle: with x = (1, 0, 0), a second axis of
        // (1, 1, 0) becomes (0, 1, 0).
        Vec3 y = joint.SecondAxis() - x * Dot(joint.SecondAxis(), x);
        // A parallel or zero second axis leaves almost nothing, so one is made up from a direction
        // well away from x. For x = (0, 1, 0) that is Right × x = (0, 0, 1).
        if (LengthSq(y) < 1e-6f) y = Cross(std::abs(x.y) < .9f ? bly::Axis::Up : bly::Axis::Right, x);
        y = Normalized(y);
        // The third axis is x × y, which makes the basis right-handed; a mirrored one could not be
        // turned into a rotation.
        const Quat basis = glm::normalize(glm::quat_cast(Mat3{x, y, Cross(x, y)}));
        // A `RigidPose` carries no scale, so the anchor is scaled before it goes in.
        state.FrameInOwn = {joint.Anchor * own->Object().WorldScale(), basis};
        const RigidPose world = own->_state->Current * state.FrameInOwn;
        state.FrameInConnected = connected ? connected->_state->Current.Inverted() * world : world;
        state.Framed = true;
    }
    // The stored frames are measured from the objects, Bullet's from the centres of mass. The
    // shift is applied here, not stored, so the frames survive a change of the centre.
    const btTransform inOwn = ToBullet(Shift(-own->_state->ComOffset) * state.FrameInOwn);
    const btTransform inConnected =
        ToBullet(connected ? Shift(-connected->_state->ComOffset) * state.FrameInConnected : state.FrameInConnected);
    // Bullet's shared fixed body stands at the world's origin, so a frame in world space serves as
    // its local frame.
    btRigidBody& other = connected ? *connected->_state->Body : btTypedConstraint::getFixedBody();
    state.Constraint = joint.MakeConstraint(other, *own->_state->Body, inConnected, inOwn);
    state.Own = own;
    state.Connected = connected;
    // Bullet's second argument switches collisions between the two bodies off, hence the negation.
    _world->addConstraint(state.Constraint.get(), !joint.EnableCollision);
    // Called after the state is filled, as `Configure` takes no arguments and the constraint is in
    // the world by then.
    joint.Configure();
    own->_state->Body->activate(true);
}

void PhysicsWorld::TearDown(Joint& joint) {
    JointState& state = *joint._state;
    if (state.Constraint) {
        _world->removeConstraint(state.Constraint.get());
        state.Constraint.reset();
        // The body may have been held up by the joint alone, and asleep it would go on hanging
        // there.
        if (state.Own && state.Own->_state->InWorld) state.Own->_state->Body->activate(true);
    }
    // These are plain pointers, which is why `Leave` tears a body's joints down before the body
    // goes.
    state.Own = state.Connected = nullptr;
    if (state.Registered) _jointsPending = true;
}

void PhysicsWorld::TearDownJoints(const Rigidbody& body) {
    for (Joint* joint : _joints)
        if (joint->_state->Own == &body || joint->_state->Connected == &body) TearDown(*joint);
}

// Stepping

void PhysicsWorld::Prepare(Rigidbody& body) {
    BodyState& state = *body._state;
    btRigidBody& rigid = *state.Body;
    if (body._kinematic) {
        // Without a target the transform stays as it was, and Bullet derives a velocity of zero
        // from it.
        if (state.Target) {
            // Bullet finds the kinematic velocity from this and the last step's transform.
            rigid.setWorldTransform(ToBullet(*state.Target * Shift(state.ComOffset)));
            // Before the step, so that the followers' contacts are found at the place where the
            // body will be.
            PlaceFollowers(body, *state.Target);
        }
        return;
    }
    const bool worldGravity = !(rigid.getFlags() & BT_DISABLE_WORLD_GRAVITY);
    if (body.UseGravity != worldGravity) {
        rigid.setFlags(body.UseGravity ? rigid.getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                                       : rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        // The flag only stops the world from overwriting the body's gravity. The value already
        // stored would still be applied, so it is set to zero as well.
        rigid.setGravity(body.UseGravity ? _world->getGravity() : btVector3(0, 0, 0));
    }
    rigid.setDamping(DampingFor(body.Drag), DampingFor(body.AngularDrag));
    const int frozen = static_cast<int>(body.Constraints);
    // Bullet multiplies velocity changes by these factors per world axis: `FreezePositionX` alone
    // gives (0, 1, 1).
    const auto free = [&](RigidbodyConstraints axis) { return frozen & static_cast<int>(axis) ? 0.f : 1.f; };
    using C = RigidbodyConstraints;
    rigid.setLinearFactor(btVector3(free(C::FreezePositionX), free(C::FreezePositionY), free(C::FreezePositionZ)));
    rigid.setAngularFactor(btVector3(free(C::FreezeRotationX), free(C::FreezeRotationY), free(C::FreezeRotationZ)));
    // An acceleration, so mass and inertia play no part: 10 rad/s² over a step of .02 s adds .2
    // rad/s. It is cleared afterwards and counts for one step only.
    if (state.AngularAcceleration != Vec3{0}) {
        rigid.setAngularVelocity(rigid.getAngularVelocity() + ToBullet(state.AngularAcceleration * Step));
        state.AngularAcceleration = Vec3{0};
        rigid.activate(true);
    }
    // Scales the whole vector, which keeps the axis of rotation: 10 rad/s with a limit of 7 is
    // multiplied by .7.
    const btScalar turning = rigid.getAngularVelocity().length();
    if (turning > body.MaxAngularVelocity && turning > 0)
        rigid.setAngularVelocity(rigid.getAngularVelocity() * (body.MaxAngularVelocity / turning));
}

void PhysicsWorld::Simulate() {
    Flush();
    for (Rigidbody* body : _bodies)
        if (body->_state->InWorld) Prepare(*body);
    // With zero substeps Bullet takes exactly one step of the given length and neither saves up
    // time nor interpolates.
    _world->stepSimulation(Step, 0, Step);
    ++_steps;
    // Before the contacts are dispatched, so the transforms already show the result of this step.
    WriteBack();
    _contacts.Gather(*_dispatcher);
    _contacts.Dispatch();
}

void PhysicsWorld::WriteBack() {
    const auto inWorld = [](const Rigidbody& body) { return body._state->InWorld; };
    for (Rigidbody* body : InHierarchyOrder(_bodies, inWorld)) {
        BodyState& state = *body->_state;
        // Also done for bodies that are skipped below. Their two poses then become equal, which
        // tells `Interpolate` and `Reshow` that they did not move.
        state.Previous = state.Current;
        RigidPose pose;
        if (body->_kinematic) {
            if (!state.Target) continue;
            pose = *state.Target;
            state.Target.reset();
        } else {
            // A sleeping body's transform is not written, so it causes no move notices.
            if (!state.Body->isActive()) continue;
            pose = FromBullet(state.Body->getWorldTransform()) * Shift(-state.ComOffset);
        }
        state.Current = pose;
        Show(body->Object(), pose);
        // Recorded after the write, so that the look it may cause finds the shown pose and takes
        // no action.
        state.Shown = pose;
        state.ShownLocal = LocalPoseOf(body->Object());
        PlaceFollowers(*body, pose);
    }
}

// Returns bodies shown between steps to their true pose. An empty answer tells `Reshow` that the
// body already shows it.
void PhysicsWorld::RestorePoses() {
    Reshow([](const Rigidbody& body) -> std::optional<RigidPose> {
        const BodyState& state = *body._state;
        if (state.Shown.IsNear(state.Current)) return std::nullopt;
        return state.Current;
    });
}

// A fraction of 0 gives the pose before the last step, 1 the one after it: from x = 2 to x = 3,
// .25 shows 2.25. The true pose is not changed.
void PhysicsWorld::Interpolate(float fraction) {
    Reshow([fraction](const Rigidbody& body) -> std::optional<RigidPose> {
        const BodyState& state = *body._state;
        if (!body.Interpolate || state.Previous.IsNear(state.Current)) return std::nullopt;
        return RigidPose{Lerp(state.Previous.Position, state.Current.Position, fraction),
                         Slerp(state.Previous.Rotation, state.Current.Rotation, fraction)};
    });
}

// Writes the poses that `wanted` asks for, parents first, and changes only transforms and the
// record of what is shown. Writing a parent shifts its children, so bodies below one written in
// this call may need to be put back even if nothing is wanted for them.
void PhysicsWorld::Reshow(const std::function<std::optional<RigidPose>(const Rigidbody&)>& wanted) {
    const auto inWorld = [](const Rigidbody& body) { return body._state->InWorld; };
    std::vector<const SceneObject*> written;
    const auto underWritten = [&](const SceneObject& object) {
        for (const SceneObject* up = object.Parent(); up; up = up->Parent())
            if (std::find(written.begin(), written.end(), up) != written.end()) return true;
        return false;
    };
    for (Rigidbody* body : InHierarchyOrder(_bodies, inWorld)) {
        BodyState& state = *body->_state;
        SceneObject& object = body->Object();
        // A kinematic body that nothing moves but its transform rides along with what it hangs from.
        if (body->_kinematic && state.Previous.IsNear(state.Current)) continue;
        const std::optional<RigidPose> pose = wanted(*body);
        // True while the transform still has the pose this world last wrote.
        const bool ours = PoseOf(object).IsNear(state.Shown);
        // Shifted only because a body above it was just shown elsewhere: it goes back to its own pose.
        const bool carried = !ours && LocalPoseOf(object).IsNear(state.ShownLocal) && underWritten(object);
        if (!ours && !carried) continue;  // The game moved it since: that stands.
        if (!pose && ours) continue;
        // A carried body for which nothing is wanted returns to the pose it showed before its
        // parent was written.
        const RigidPose shown = pose.value_or(state.Shown);
        Show(object, shown);
        state.Shown = shown;
        state.ShownLocal = LocalPoseOf(object);
        written.push_back(&object);
    }
}

// Filters

bool PhysicsWorld::Meets(const Collider& a, const Collider& b) const {
    return LayersMeet(a.Object().Layer, b.Object().Layer) && !IsIgnored(a, b);
}

void PhysicsWorld::SetIgnored(const Collider& a, const Collider& b, bool ignore) {
    // Sorted, so that (a, b) and (b, a) are the same entry. `std::minmax` returns references; the
    // spelled-out type copies the two numbers, where `auto` would not.
    const std::pair<uint64_t, uint64_t> key = std::minmax(a.Serial(), b.Serial());
    if (ignore)
        _ignored.insert(key);
    else
        _ignored.erase(key);
    // Remembered so that `Judge` can skip the lookups for every pair while no filter is set.
    _filtering = !_ignored.empty() ||
                 std::any_of(_layers.begin(), _layers.end(), [](LayerMask row) { return row != AllLayers; });
    // Pairs already touching are looked at again in the next step.
    for (const Collider* collider : {&a, &b})
        if (collider->_state->Kind != Attachment::None) {
            // A part has no active object of its own, so its body is woken instead.
            btCollisionObject* object = collider->_state->Kind == Attachment::Part
                                            ? collider->_state->Body->_state->Body.get()
                                            : collider->_state->Object.get();
            object->activate(true);
        }
}

bool PhysicsWorld::IsIgnored(const Collider& a, const Collider& b) const {
    return !_ignored.empty() && _ignored.count(std::minmax(a.Serial(), b.Serial())) > 0;
}

void PhysicsWorld::DropIgnores(const Collider& collider) {
    const uint64_t serial = collider.Serial();
    // The serial can be either half of a sorted key: dropping 7 removes both (4, 7) and (7, 9).
    std::erase_if(_ignored, [serial](const auto& pair) { return pair.first == serial || pair.second == serial; });
}

void PhysicsWorld::SetLayersMeet(int a, int b, bool meet) {
    // Wraps layer numbers into 0 to 31, so 33 means layer 1 and the array is never read out of
    // bounds.
    a &= 31;
    b &= 31;
    if (meet) {
        // Both rows are changed together to keep the table symmetric: keeping 2 and 5 apart clears
        // bit 5 in row 2 and bit 2 in row 5.
        _layers[a] |= MaskOf(b);
        _layers[b] |= MaskOf(a);
    } else {
        _layers[a] &= ~MaskOf(b);
        _layers[b] &= ~MaskOf(a);
    }
    _filtering = !_ignored.empty() ||
                 std::any_of(_layers.begin(), _layers.end(), [](LayerMask row) { return row != AllLayers; });
}

// Answers for a whole pair of Bullet objects, each of which may stand for several colliders: `All`
// needs no filtering, `None` needs no collision test, and `Some` means that single points must be
// sorted out afterwards.
PhysicsWorld::Verdict PhysicsWorld::Judge(const btCollisionObject* a, const btCollisionObject* b) const {
    // Two things that nothing moves need no contacts, unless one is a trigger.
    if (a->hasContactResponse() && b->hasContactResponse() && !IsDynamic(a) && !IsDynamic(b)) return Verdict::None;
    if (!_filtering) return Verdict::All;
    const auto colliders = [](const btCollisionObject* object) {
        std::vector<const Collider*> all;
        if (object->getUserIndex() == OwnerCollider)
            all.push_back(static_cast<const Collider*>(object->getUserPointer()));
        else if (object->getUserIndex() == OwnerBody)
            for (const Collider* part : BodyOf(object)->_state->Parts) all.push_back(part);
        return all;
    };
    // A body with two parts, one of which may meet the other object, counts one of each and gives
    // `Some`. A body without parts counts nothing and gives `All`.
    int meeting = 0, apart = 0;
    for (const Collider* ca : colliders(a))
        for (const Collider* cb : colliders(b)) Meets(*ca, *cb) ? ++meeting : ++apart;
    return apart == 0 ? Verdict::All : meeting == 0 ? Verdict::None : Verdict::Some;
}

// Bullet calls this for each overlapping pair in every step. It is static because Bullet takes a
// plain function pointer.
void PhysicsWorld::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                const btDispatcherInfo& info) {
    const PhysicsWorld& world = static_cast<Dispatcher&>(dispatcher).World;
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const Verdict verdict = world.Judge(a, b);
    if (verdict == Verdict::None) {
        // Forget what they touched before they were kept apart.
        if (pair.m_algorithm) {
            // The pair keeps its contacts from step to step, and the solver would go on using the
            // old ones if they were just left there.
            btManifoldArray manifolds;
            pair.m_algorithm->getAllContactManifolds(manifolds);
            for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
        }
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    if (verdict == Verdict::Some) world.FilterPoints(pair);
}

void PhysicsWorld::FilterPoints(btBroadphasePair& pair) const {
    if (!pair.m_algorithm) return;
    btManifoldArray manifolds;
    pair.m_algorithm->getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i) {
        btPersistentManifold& manifold = *manifolds[i];
        // Backwards, because removing a point moves the last one into its place. That one has then
        // already been checked, whereas going forwards would skip it.
        for (int j = manifold.getNumContacts() - 1; j >= 0; --j) {
            const btManifoldPoint& point = manifold.getContactPoint(j);
            const Collider* a = ColliderAt(manifold.getBody0(), point.m_index0);
            const Collider* b = ColliderAt(manifold.getBody1(), point.m_index1);
            if (a && b && !Meets(*a, *b)) manifold.removeContactPoint(j);
        }
    }
}

// Lookups

Collider* PhysicsWorld::ColliderAt(const btCollisionObject* object, int child) {
    if (!object) return nullptr;
    if (object->getUserIndex() == OwnerCollider) return static_cast<Collider*>(object->getUserPointer());
    if (object->getUserIndex() != OwnerBody) return nullptr;
    const auto& parts = static_cast<Rigidbody*>(object->getUserPointer())->_state->Parts;
    if (child >= 0 && child < static_cast<int>(parts.size())) return parts[child];
    // Without a usable index only a body with a single part gives a clear answer; with several
    // parts the result is null.
    return parts.size() == 1 ? parts.front() : nullptr;
}

Rigidbody* PhysicsWorld::BodyOf(const btCollisionObject* object) {
    if (!object) return nullptr;
    if (object->getUserIndex() == OwnerBody) return static_cast<Rigidbody*>(object->getUserPointer());
    if (object->getUserIndex() == OwnerCollider) {
        const ColliderState& state = *static_cast<Collider*>(object->getUserPointer())->_state;
        // Static colliders and characters belong to no body, and parts do not appear as objects of
        // their own.
        return state.Kind == Attachment::Follower ? state.Body : nullptr;
    }
    return nullptr;
}

bool PhysicsWorld::IsDynamic(const btCollisionObject* object) {
    return !object->isStaticOrKinematicObject();
}

// The pose of the shape itself, including its offset, not that of the scene object. For a part it
// relies on the compound being up to date with `Parts`.
btTransform PhysicsWorld::ShapePose(const Collider& collider) {
    const ColliderState& state = *collider._state;
    if (state.Kind == Attachment::Part) {
        const BodyState& owner = *state.Body->_state;
        const auto found = std::find(owner.Parts.begin(), owner.Parts.end(), &collider);
        const int child = static_cast<int>(found - owner.Parts.begin());
        return owner.Body->getWorldTransform() * owner.Compound->getChildTransform(child);
    }
    return state.Object ? state.Object->getWorldTransform() : btTransform::getIdentity();
}

// Tests in the shape's own space, where the axes are aligned. The built shape already includes the
// scale, so the point needs none.
bool PhysicsWorld::Contains(const Collider& collider, const Vec3& point) {
    const ColliderState& state = *collider._state;
    if (state.Kind == Attachment::None || !state.Build.Shape) return false;
    const Vec3 local = FromBullet(ShapePose(collider).invXform(ToBullet(point)));
    constexpr float Inset = 1e-4f;  // m: a ray that starts on the surface still meets it.
    const btCollisionShape& shape = *state.Build.Shape;
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            // Bullet stores the half extents without the collision margin, so the margin is added
            // back to get the real size.
            const Vec3 half = FromBullet(static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin());
            return std::abs(local.x) < half.x - Inset && std::abs(local.y) < half.y - Inset &&
                   std::abs(local.z) < half.z - Inset;
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            const float radius = static_cast<const btSphereShape&>(shape).getRadius() - Inset;
            return LengthSq(local) < radius * radius;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            Vec3 along{0};
            const int axis = capsule.getUpAxis();
            // The nearest point on the capsule's inner line, which excludes the round caps. With a
            // half height of .5 and a radius of .3, a point at .7 on the axis is .2 from the
            // line's end and so inside.
            along[axis] = Clamp(local[axis], -capsule.getHalfHeight(), capsule.getHalfHeight());
            const float radius = capsule.getRadius() - Inset;
            return LengthSq(local - along) < radius * radius;
        }
        // Meshes and other shapes have no inside here, so a point is never reported as contained
        // in them.
        default:
            return false;
    }
}

}  // namespace bly
