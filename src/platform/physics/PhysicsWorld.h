#pragma once

// The Bullet side of the physics service, and what each component keeps there. Only this folder includes it.

#include <btBulletDynamicsCommon.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "platform/physics/BulletMath.h"
#include "platform/physics/ContactTracker.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace bly {

class Collider;
class Joint;
class Rigidbody;

/// Where a collider's shape lives in Bullet.
enum class Attachment {
    None,       ///< Not in the world, or without a shape.
    Static,     ///< Its own object, fixed unless its transform moves.
    Part,       ///< A child of a body's compound shape.
    Follower,   ///< Its own object that moves with a body: triggers and meshes.
    Character,  ///< Its own object that a `CharacterController` moves.
};

/// A collider's shape, as its subclass makes it.
struct ShapeBuild {
    std::unique_ptr<btCollisionShape> Owned;
    std::shared_ptr<const void> Kept;  ///< Keeps a shared shape alive.
    btCollisionShape* Shape = nullptr;
    RigidPose Offset;      ///< Of the shape in the object's frame, scale applied.
    float Volume = 0;      ///< m³, to find the centre of mass.
    bool Concave = false;  ///< Cannot be part of a moving body's shape.
};

struct ColliderState {
    ShapeBuild Build;
    Vec3 BuiltScale{0};
    bool Built = false;
    std::unique_ptr<btCollisionObject> Object;  ///< Unless it is part of a body's shape.
    Attachment Kind = Attachment::None;
    Rigidbody* Body = nullptr;  ///< For a part or a follower.
    RigidPose Local;            ///< Of the object relative to the body's object.
    RigidPose Shown;            ///< Of the object in the world when it was last placed.
    bool Registered = false;
    bool Queued = false;  ///< In the list of colliders to look at again.
    bool Reshape = false;
};

struct BodyState {
    std::unique_ptr<btRigidBody> Body;
    std::unique_ptr<btCompoundShape> Compound;
    std::vector<Collider*> Parts;  ///< In the order of the compound's children.
    std::vector<Collider*> Followers;
    RigidPose Previous, Current;  ///< The object's pose before and after the last step.
    RigidPose Shown;              ///< What its transform was last given.
    RigidPose ShownLocal;         ///< The same, relative to its parent.
    Vec3 ComOffset{0};            ///< From the object's origin to the centre of mass, in the object's frame, m.
    Vec3 Scale{1};
    std::optional<RigidPose> Target;       ///< Of `MovePosition` and `MoveRotation`.
    Vec3 AngularAcceleration{0};           ///< rad/s², for the next step.
    Vec3 Velocity{0}, AngularVelocity{0};  ///< Kept while it is out of the world.
    bool Registered = false;
    bool InWorld = false;
    bool Queued = false;
    bool ShapeDirty = false;
    bool KindDirty = false;
};

struct JointState {
    std::unique_ptr<btTypedConstraint> Constraint;
    Rigidbody* Own = nullptr;
    Rigidbody* Connected = nullptr;
    bool Framed = false;
    RigidPose FrameInOwn;        ///< In the own object's space, scale applied.
    RigidPose FrameInConnected;  ///< In the connected object's space, or the world's.
    bool Registered = false;
};

class PhysicsWorld {
public:
    static constexpr float Step = .02f;  ///< s

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;

    btDiscreteDynamicsWorld& Bullet() { return *_world; }
    int64_t Steps() const { return _steps; }
    ContactTracker& Contacts() { return _contacts; }

    // From the components.
    void Add(Collider& collider);
    void Remove(Collider& collider);
    /// Moved, re-parented, reshaped or turned into a trigger: looked at again before the next use.
    void Queue(Collider& collider);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    void Queue(Rigidbody& body);
    void Add(Joint& joint);
    void Remove(Joint& joint);
    /// The joint is made again on the next use, keeping its rest pose.
    void Rebuild(Joint& joint);

    /// Brings Bullet up to date with the scene: what came, went or moved since the last use.
    void Flush();
    /// One step: flush, simulate, write the poses back, then send the hooks.
    void Simulate();
    /// Gives the transforms of moving bodies their true pose again, before the step hooks.
    void RestorePoses();
    /// Shows the moving bodies between their last two steps.
    void Interpolate(float fraction);

    // Filters.
    bool Meets(const Collider& a, const Collider& b) const;
    void SetIgnored(const Collider& a, const Collider& b, bool ignore);
    bool IsIgnored(const Collider& a, const Collider& b) const;
    /// The collider is being destroyed.
    void DropIgnores(const Collider& collider);
    void SetLayersMeet(int a, int b, bool meet);
    bool LayersMeet(int a, int b) const { return (_layers[a & 31] >> (b & 31)) & 1u; }

    // Lookups from Bullet's objects.
    /// The collider behind a Bullet object; for a body, its part at `child`.
    static Collider* ColliderAt(const btCollisionObject* object, int child);
    /// The moving body behind a Bullet object: a body, or the one a follower moves with.
    static Rigidbody* BodyOf(const btCollisionObject* object);
    static bool IsDynamic(const btCollisionObject* object);
    /// The world pose of a collider's shape; only while it is attached.
    static btTransform ShapePose(const Collider& collider);
    /// For queries that start inside a shape.
    static bool Contains(const Collider& collider, const Vec3& point);

    /// Wakes the dynamic bodies whose bounds meet the box.
    void WakeAround(const btVector3& min, const btVector3& max);

    enum class Verdict { None, All, Some };
    /// Whether a pair of Bullet objects is to be looked at, and whether all of their colliders meet.
    Verdict Judge(const btCollisionObject* a, const btCollisionObject* b) const;

private:
    struct Dispatcher;
    struct PairFilter;

    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
    void FilterPoints(btBroadphasePair& pair) const;

    void Enter(Rigidbody& body);
    void Leave(Rigidbody& body);
    void Teleport(Rigidbody& body, const RigidPose& pose);
    void Look(Rigidbody& body);
    void Look(Collider& collider);
    void Attach(Collider& collider);
    void Detach(Collider& collider);
    void Place(Collider& collider, const RigidPose& objectPose);
    void PlaceFollowers(Rigidbody& body, const RigidPose& objectPose);
    void RebuildShape(Rigidbody& body);
    void RefreshKind(Rigidbody& body);
    void Prepare(Rigidbody& body);
    void WriteBack();
    /// Gives each body's transform the pose that `wanted` asks for, unless the game has moved it since.
    void Reshow(const std::function<std::optional<RigidPose>(const Rigidbody&)>& wanted);
    void Build(Joint& joint);
    void TearDown(Joint& joint);
    void TearDownJoints(const Rigidbody& body);

    std::unique_ptr<btDefaultCollisionConfiguration> _configuration;
    std::unique_ptr<Dispatcher> _dispatcher;
    std::unique_ptr<btDbvtBroadphase> _broadphase;
    std::unique_ptr<PairFilter> _pairFilter;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _world;

    std::vector<Rigidbody*> _bodies;  ///< Registered, oldest first.
    std::vector<Collider*> _colliders;
    std::vector<Joint*> _joints;
    std::vector<Ref<Rigidbody>> _queuedBodies;
    std::vector<Ref<Collider>> _queuedColliders;
    bool _jointsPending = false;

    std::array<LayerMask, 32> _layers;
    std::set<std::pair<uint64_t, uint64_t>> _ignored;  ///< By serial, lower first.
    bool _filtering = false;                           ///< Some layer pair or collider pair is kept apart.

    ContactTracker _contacts;
    int64_t _steps = 0;
};

}  // namespace bly
