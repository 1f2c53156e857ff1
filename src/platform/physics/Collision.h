#pragma once

#include "platform/core/Math.h"

namespace bly {

class Collider;
class Rigidbody;

/// What `Component::OnCollisionEnter` hears of a new contact between two solid colliders. It is told from the
/// receiver's side: "other" is the collider it was struck by.
struct Collision {
    class Collider* Collider = nullptr;    ///< The other one.
    class Rigidbody* Rigidbody = nullptr;  ///< The other one's body, none for a static collider.
    const class Collider* Own = nullptr;   ///< The receiver's collider in the contact.
    Vec3 Point{0};                         ///< Where they touch, world space.
    Vec3 Normal{0};                        ///< Of the contact, pointing from the other collider towards the receiver's.
    Vec3 RelativeVelocity{0};              ///< The other's velocity at the point minus the receiver's, m/s.
    float Impulse = 0;                     ///< What the step's contact pushed with, N·s.
};

}  // namespace bly
