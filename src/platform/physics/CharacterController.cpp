/*
 * Moves an upright capsule by sweeping it through the Bullet world instead of simulating it.
 * `Move` frees the capsule from overlaps with `Depenetrate`, then calls `Slide` three times, up,
 * across and down, and writes the end position to both the scene object and the Bullet object. The
 * two helpers work on a local centre and share the shape in `_state`, so nothing is moved until
 * the whole path is known. The flags gathered on the way answer `IsGrounded`, which `SimpleMove`
 * reads to decide whether its fall speed carries over to the next frame.
 */
#include "platform/physics/CharacterController.h"

#include "platform/core/Clock.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Schema.h"

namespace bly {
namespace {

// A surface met in a flat move uses up one pass, and whatever motion is left after the last pass
// is dropped. In a corner this ends the bouncing between two walls.
constexpr int SlideIterations = 4;
constexpr int DepenetrationIterations = 4;
constexpr float Tiny = 1e-5f;  // m: a move shorter than this is no move.

/// What the capsule's sweeps and overlap tests meet: solid colliders other than its own that its layer meets.
struct CapsuleFilter {
    const Collider& Self;
    const PhysicsWorld& World;

    // `child` is the index within a compound shape, or -1 for a plain one. An object for which no
    // collider is found still blocks the capsule.
    bool Accepts(const btCollisionObject* object, int child) const {
        if (object->getUserPointer() == &Self || !object->hasContactResponse()) return false;
        const Collider* other = PhysicsWorld::ColliderAt(object, child);
        return !other || World.Meets(Self, *other);
    }
};

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const CapsuleFilter& filter, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), Filter(filter) {}

    // A coarse cut before the exact test. It replaces Bullet's group and mask check, and the
    // layers have to wait for `addSingleResult`, because the child that was hit is not known yet.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object->getUserPointer() != &Filter.Self && object->hasContactResponse();
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        // Bullet puts the child's index of a compound into `m_triangleIndex`, but for a triangle
        // mesh the same field holds a triangle. It is therefore passed on for compounds and
        // replaced by -1 otherwise.
        const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        const bool compound = result.m_hitCollisionObject->getCollisionShape()->isCompound();
        // Returning the fraction unchanged leaves the sweep as long as it was, so a refused hit
        // does not hide an acceptable one behind it.
        if (!Filter.Accepts(result.m_hitCollisionObject, compound ? child : -1)) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    const CapsuleFilter& Filter;
};

// Keeps the deepest accepted overlap of one contact test. `Deepest` starts at 0, so points that
// are near but not overlapping, with a distance of 0 or more, are ignored.
struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
    PenetrationCallback(const CapsuleFilter& filter, const btCollisionObject& probe) : Filter(filter), Probe(probe) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object != &Probe && object->getUserPointer() != &Filter.Self && object->hasContactResponse();
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int index0,
                             const btCollisionObjectWrapper* wrap1, int, int index1) override {
        // The probe can be either object of the pair, so the other object, its child index and the
        // sign of the push all depend on which one it is.
        const bool probeFirst = wrap0->getCollisionObject() == &Probe;
        const btCollisionObject* other = probeFirst ? wrap1->getCollisionObject() : wrap0->getCollisionObject();
        const int child = probeFirst ? index1 : index0;
        if (!Filter.Accepts(other, other->getCollisionShape()->isCompound() ? child : -1)) return 0;
        const float depth = -point.getDistance();
        if (depth > Deepest) {
            Deepest = depth;
            // Bullet's normal points from object 1 towards object 0; the probe goes out along it.
            Push = FromBullet(point.m_normalWorldOnB) * (probeFirst ? 1.f : -1.f);
        }
        return 0;
    }

    const CapsuleFilter& Filter;
    const btCollisionObject& Probe;
    float Deepest = 0;
    Vec3 Push{0};
};

}  // namespace

void CharacterController::Describe(Schema& s) {
    Collider::Describe(s);
    s.Field("Radius", &CharacterController::_radius)
        .Field("Height", &CharacterController::_height)
        .Field("SlopeLimit", &CharacterController::SlopeLimit)
        .Field("StepOffset", &CharacterController::StepOffset)
        .Field("SkinWidth", &CharacterController::SkinWidth)
        .Field("MinMoveDistance", &CharacterController::MinMoveDistance);
}

void CharacterController::SetRadius(float radius) {
    if (radius == _radius) return;
    _radius = radius;
    ShapeChanged();
}

void CharacterController::SetHeight(float height) {
    if (height == _height) return;
    _height = height;
    ShapeChanged();
}

void CharacterController::BuildShape(ShapeBuild& build, const Vec3& scale) const {
    const float across = std::max(std::abs(scale.x), std::abs(scale.z));
    // The floor keeps a scale or radius of 0 from giving a capsule without thickness.
    const float radius = std::max(_radius * across, .01f);
    const float height = std::max(_height * std::abs(scale.y), 2 * radius);
    // Bullet counts only the cylinder between the cap centres as height. Radius .5 and height 2
    // give a cylinder of 1; a height of .6 is first raised to 1, which leaves a cylinder of 0, a
    // sphere.
    build.Owned = std::make_unique<btCapsuleShape>(radius, height - 2 * radius);
    build.Offset = {Center() * scale, Quat{}};
}

CollisionFlags CharacterController::Move(const Vec3& motion) {
    PhysicsWorld& world = Shared<Physics>().World();
    // Shape changes and moves are merely queued when they happen, so they are settled before
    // `_state` is read below.
    world.Flush();
    SceneObject& object = Object();
    const float delta = Time().Delta;
    // Without a placed capsule there is nothing to sweep: the object takes the whole motion and
    // meets nothing.
    if (!IsInWorld() || _state->Kind != Attachment::Character) {
        object.SetPosition(object.Position() + motion);
        _velocity = delta > 0 ? motion / delta : Vec3{0};
        return _flags = CollisionFlags::None;
    }
    // The old flags are returned, so a walker that stands still stays grounded.
    if (Length(motion) < MinMoveDistance) {
        _velocity = Vec3{0};
        return _flags;
    }
    // The capsule stays upright: only its centre follows the object's rotation.
    const Vec3 offset = object.Rotation() * (Center() * object.WorldScale());
    // Taken before `Depenetrate`, so the velocity at the end includes any push out of an overlap.
    const Vec3 start = object.Position() + offset;
    int flags = 0;
    Vec3 at = Depenetrate(start);

    // The vertical motion is split by sign: a y of -.2 gives a rise of 0 and a fall of .2, so at
    // most one of the two is above 0.
    const float rise = std::max(motion.y, 0.f);
    const float fall = std::max(-motion.y, 0.f);
    const Vec3 across{motion.x, 0, motion.z};
    // A move without a flat part takes no step up.
    const float step = LengthSq(across) > Tiny * Tiny ? StepOffset : 0;
    // Up by the step and any rise, across, then down by the step and any fall.
    const float startHeight = at.y;
    at = Slide(at, Vec3{0, step + rise, 0}, true, flags);
    // The part of the step that was really climbed, to be taken back below. With a rise of 1 and a
    // step of .3, a gain of 1.3 gives .3; under a ceiling that allows .1 and without a rise, it is
    // .1 instead of .3.
    const float stepped = std::max(at.y - startHeight - rise, 0.f);
    at = Slide(at, across, false, flags);
    // This is the slide that can find ground. Even with no fall, taking back the step sweeps down,
    // and the extra `SkinWidth` reaches a floor just below. A move straight up leaves next to
    // nothing to sweep, so it ends ungrounded.
    at = Slide(at, Vec3{0, -(stepped + fall), 0}, true, flags);

    const RigidPose placed{at - offset, object.Rotation()};
    object.SetPosition(placed.Position);
    (void)object.Position();
    // The Bullet object is placed at once, so later queries meet the capsule where it now stands.
    // The broadphase keeps its own box for it, which would stay at the old place without
    // `updateSingleAabb`.
    btCollisionObject& own = *_state->Object;
    const btTransform transform = ToBullet(placed * _state->Build.Offset);
    own.setWorldTransform(transform);
    own.setInterpolationWorldTransform(transform);
    _state->Shown = placed;
    world.Bullet().updateSingleAabb(&own);
    // From the distance really covered, not the one asked for: a walker held by a wall shows about
    // 0.
    _velocity = delta > 0 ? (at - start) / delta : Vec3{0};
    return _flags = static_cast<CollisionFlags>(flags);
}

bool CharacterController::SimpleMove(const Vec3& speed) {
    const float delta = Time().Delta;
    const float gravity = -Shared<Physics>().Gravity().y;
    // Added before the move, so a grounded walker is also pressed down a little and finds the
    // floor again. Under 10 m/s² and a frame of .02 s, that is .2 m/s, or .004 m.
    _fallSpeed += gravity * delta;
    Move(Vec3{speed.x, -_fallSpeed, speed.z} * delta);
    // Without this the speed would keep growing on the ground, and stepping off a ledge would
    // start with a plunge.
    if (IsGrounded()) _fallSpeed = 0;
    return IsGrounded();
}

Vec3 CharacterController::Slide(const Vec3& from, Vec3 motion, bool vertical, int& flags) const {
    PhysicsWorld& world = Shared<Physics>().World();
    const CapsuleFilter filter{*this, world};
    const auto& shape = static_cast<const btConvexShape&>(*_state->Build.Shape);
    // The least upward part of a normal that counts as ground: about .707 for a limit of 45
    // degrees.
    const float walkable = std::cos(SlopeLimit * DegToRad);
    Vec3 at = from;
    for (int i = 0; i < SlideIterations && LengthSq(motion) > Tiny * Tiny; ++i) {
        const float length = Length(motion);
        const Vec3 direction = motion / length;
        // Sweep a little further than the move, so that the skin stays clear of what lies just beyond.
        const Vec3 to = at + direction * (length + SkinWidth);
        SweepCallback sweep(filter, ToBullet(at), ToBullet(to));
        world.Bullet().convexSweepTest(&shape, btTransform(btQuaternion::getIdentity(), ToBullet(at)),
                                       btTransform(btQuaternion::getIdentity(), ToBullet(to)), sweep);
        if (!sweep.hasHit()) {
            at += motion;
            break;
        }
        // The fraction is of the lengthened sweep, so the skin is taken off afterwards. A move of
        // 1 with a skin of .08 that hits at .5 advances .54 - .08 = .46. A surface already within
        // the skin gives 0, never a step back.
        const float reach = std::max(sweep.m_closestHitFraction * (length + SkinWidth) - SkinWidth, 0.f);
        at += direction * std::min(reach, length);
        Vec3 normal = Normalized(FromBullet(sweep.m_hitNormalWorld));
        // A vertical move ends at its first hit. Coming down on a slope past the limit counts as
        // `Sides`, so it does not ground the walker.
        if (vertical) {
            if (direction.y > 0)
                flags |= static_cast<int>(CollisionFlags::Above);
            else if (normal.y >= walkable)
                flags |= static_cast<int>(CollisionFlags::Below);
            else
                flags |= static_cast<int>(CollisionFlags::Sides);
            break;
        }
        if (normal.y < walkable) {
            // A wall or a steep slope: slide along it without climbing.
            flags |= static_cast<int>(CollisionFlags::Sides);
            normal = Normalized(Vec3{normal.x, 0, normal.z});
        }
        // What is left loses its part into the surface. A motion of (1, 0, 1) stopped at once by a
        // wall with normal (-1, 0, 0) goes on as (0, 0, 1); a head-on one becomes 0 and ends the
        // loop. On a walkable slope the normal keeps its y, so the rest climbs.
        Vec3 left = motion - direction * std::min(reach, length);
        left -= normal * Dot(left, normal);
        motion = left;
    }
    return at;
}

// Resolves the deepest overlap, then tests again, since that push can lead into something else. In
// a gap too narrow for the capsule the passes run out and the centre returned may still overlap.
Vec3 CharacterController::Depenetrate(Vec3 centre) const {
    PhysicsWorld& world = Shared<Physics>().World();
    const CapsuleFilter filter{*this, world};
    // A stand-alone object that borrows the capsule's shape and is never added to the world, so
    // trying out centres leaves the real one where it is.
    btCollisionObject probe;
    probe.setCollisionShape(_state->Build.Shape);
    for (int i = 0; i < DepenetrationIterations; ++i) {
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBullet(centre)));
        PenetrationCallback overlap(filter, probe);
        world.Bullet().contactTest(&probe, overlap);
        if (overlap.Deepest <= 0) break;
        centre += overlap.Push * overlap.Deepest;
    }
    return centre;
}

}  // namespace bly
