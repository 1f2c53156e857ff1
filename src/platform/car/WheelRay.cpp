/*
 * Finds the ground under a wheel in two passes. The physics engine lists candidates along a ray
 * somewhat longer than the reach; then the car's own colliders are dropped, boxes are intersected
 * again in their own space, and the nearest result within the true reach wins.
 */
#include "platform/car/WheelRay.h"

#include <limits>

#include "platform/physics/Collider.h"
#include "platform/physics/PrimitiveColliders.h"
#include "platform/physics/Rigidbody.h"

namespace bly {
namespace {

constexpr float SearchMargin = .6f;  // m past the reach in which the approximate test may place what is within it

/// Where the ray enters the box, exactly, or false when it misses it.
bool EnterBox(const BoxCollider& box, const Ray& ray, float& distance, Vec3& normal) {
    const SceneObject& object = box.Object();
    const Quat rotation = object.Rotation();
    const Vec3 scale = object.WorldScale();
    const Vec3 centre = object.TransformPoint(box.Center());
    const Vec3 half = glm::abs(box.Size() * scale) * .5f;
    const Quat inverse = Inverse(rotation);
    const Vec3 origin = inverse * (ray.Origin - centre), direction = inverse * ray.Direction;
    float enter = -std::numeric_limits<float>::max(), leave = std::numeric_limits<float>::max();
    int axis = -1;
    float side = 0;
    for (int i = 0; i < 3; ++i) {
        // The ray runs parallel to this pair of faces, so there is nothing to divide by: it either
        // misses the box or is not limited by this axis.
        if (std::abs(direction[i]) < 1e-9f) {
            if (std::abs(origin[i]) > half[i]) return false;
            continue;
        }
        // Casting straight down from 2 above the centre with a half height of .5 gives 2.5 and
        // 1.5; swapped, the ray enters at 1.5 through the positive face.
        float near = (-half[i] - origin[i]) / direction[i], far = (half[i] - origin[i]) / direction[i];
        float face = -1;
        if (near > far) {
            std::swap(near, far);
            face = 1;
        }
        if (near > enter) {
            enter = near;
            axis = i;
            side = face;
        }
        leave = std::min(leave, far);
    }
    // A negative entry means the ray starts inside the box or beyond it, which counts as a miss.
    if (axis < 0 || enter > leave || enter < 0) return false;
    Vec3 local{0};
    local[axis] = side;
    distance = enter;
    normal = Normalized(rotation * local);
    return true;
}

}  // namespace

bool CastWheelRay(const Ray& ray, float reach, LayerMask mask, const SceneObject& car, RaycastHit& hit) {
    float best = reach;
    bool found = false;
    for (const RaycastHit& candidate :
         Shared<Physics>().RaycastAll(ray, reach + SearchMargin, mask, TriggerQuery::Ignore)) {
        if (candidate.Object().IsWithin(&car)) continue;
        if (const Rigidbody* body = candidate.Rigidbody(); body && body->Object().IsWithin(&car)) continue;
        RaycastHit exact = candidate;
        if (const auto* box = dynamic_cast<const BoxCollider*>(candidate.Collider)) {
            if (!EnterBox(*box, ray, exact.Distance, exact.Normal)) continue;
            exact.Point = ray.At(exact.Distance);
        }
        // The exact distance can exceed the reach or change which hit is nearest, so both are
        // settled here; `hit` stays untouched when nothing qualifies.
        if (exact.Distance <= best) {
            best = exact.Distance;
            hit = exact;
            found = true;
        }
    }
    return found;
}

}  // namespace bly
