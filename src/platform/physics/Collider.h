#pragma once

#include <memory>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace bly {

class Rigidbody;
struct ColliderState;
struct ShapeBuild;

/// How a surface grips and bounces. Two touching surfaces use the mean of their values.
struct PhysicMaterial {
    float Friction = .6f;  ///< Coulomb coefficient, 0 for ice.
    float Bounciness = 0;  ///< 0 keeps nothing of the speed into the surface, 1 keeps all of it.

    static void Describe(Schema& s);
};

/// A solid or trigger volume on a scene object. On an object with a `Rigidbody`, or below one, it is part of that
/// body; without one it is a static part of the world that may still be moved by its transform. The object's `Layer`
/// decides what it meets (`Physics::IgnoreLayerCollision`) and which queries see it.
///
/// A trigger meets without a push and reports `OnTriggerEnter` and `OnTriggerExit`, with the other collider, to every
/// component of both objects and of both bodies' objects. A solid collider that strikes another with a moving body
/// between them reports `OnCollisionEnter` the same way. Pairs report only when at least one side moves: a body, a
/// collider on one, or a `CharacterController`.
class Collider : public Component {
public:
    PhysicMaterial Material;  ///< Read at every contact.

    Collider();
    ~Collider() override;
    static void Describe(Schema& s);

    bool IsTrigger() const { return _isTrigger; }
    void SetTrigger(bool isTrigger);
    /// The shape's centre in the object's own space, scaled with it.
    const Vec3& Center() const { return _center; }
    void SetCenter(const Vec3& center);

    /// The body this is part of, or none when it is static. Only while it is in the world.
    Rigidbody* AttachedRigidbody() const;
    /// Taking part in the physics now: enabled on an active object.
    bool IsInWorld() const;
    /// The box along the world's axes that holds the shape; empty at the object's position when not in the world.
    Bounds WorldBounds() const;

protected:
    /// Makes the shape for an object of this world scale. Subclasses call `ShapeChanged` when a field of theirs
    /// changes.
    virtual void BuildShape(ShapeBuild& build, const Vec3& scale) const = 0;
    void ShapeChanged();

    void OnEnable() override;
    void OnDisable() override;
    void OnMoved() override;

private:
    friend class PhysicsWorld;
    friend class CharacterController;

    std::unique_ptr<ColliderState> _state;
    Vec3 _center{0};
    bool _isTrigger = false;
};

}  // namespace bly
