#pragma once

#include "platform/physics/Collider.h"

namespace bly {

/// What a `CharacterController::Move` ran into.
enum class CollisionFlags { None = 0, Sides = 1, Above = 2, Below = 4 };

/// An upright capsule for walkers, moved only by `Move`: it slides along what it meets, climbs steps up to
/// `StepOffset` and slopes up to `SlopeLimit`, and is never pushed. Bodies and rays meet it like a kinematic body, and
/// it reports triggers. Up is +y, whatever the object's rotation.
class CharacterController final : public Collider {
public:
    float SlopeLimit = 45;          ///< Degrees from level that it still walks up.
    float StepOffset = .3f;         ///< m
    float SkinWidth = .08f;         ///< Gap kept to surfaces, m.
    float MinMoveDistance = .001f;  ///< Shorter moves are skipped, m.

    static void Describe(Schema& s);

    float Radius() const { return _radius; }
    float Height() const { return _height; }
    void SetRadius(float radius);
    void SetHeight(float height);

    /// Moves by `motion` (m, world space) at once and says what it ran into. Gravity is the caller's.
    CollisionFlags Move(const Vec3& motion);
    /// Walks at `speed` (m/s, its height ignored) for this frame under gravity. True when grounded afterwards.
    bool SimpleMove(const Vec3& speed);
    /// Standing on something after the last move.
    bool IsGrounded() const { return (static_cast<int>(_flags) & static_cast<int>(CollisionFlags::Below)) != 0; }
    CollisionFlags Flags() const { return _flags; }
    /// Of the last move, m/s.
    const Vec3& Velocity() const { return _velocity; }

private:
    void BuildShape(ShapeBuild& build, const Vec3& scale) const override;
    /// Slides the capsule from `from` by `motion`; returns where it stops and adds what it met to `flags`.
    Vec3 Slide(const Vec3& from, Vec3 motion, bool vertical, int& flags) const;
    /// Pushes the capsule out of what it overlaps; returns the corrected centre.
    Vec3 Depenetrate(Vec3 centre) const;

    float _radius = .5f;
    float _height = 2;
    CollisionFlags _flags = CollisionFlags::None;
    Vec3 _velocity{0};
    float _fallSpeed = 0;  ///< m/s downwards, for `SimpleMove`.
};

}  // namespace bly
