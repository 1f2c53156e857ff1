#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace bly {

/// A door on a sprung hinge about its object's local up axis (the origin stands on the hinge). The spring draws it
/// toward its target angle; the car's own acceleration swings it, so a hard stop throws a loose door open. It stops at
/// the frame (0) and at its widest (`MaxAngle` on the side it opens to).
class DoorHinge : public Component {
public:
    float Spring = 800;    ///< N·m per radian away from the target.
    float Damper = 8;      ///< N·m per rad/s.
    float Target = 0;      ///< Degrees; the sign is the side it opens to.
    float Inertia = 12;    ///< kg·m² about the hinge: a 35 kg door a metre wide.
    float MaxAngle = 115;  ///< Degrees open at most.
    float Lever = .5f;     ///< m from the hinge to the door's centre of mass.
    float Mass = 35;       ///< kg.
    float Bounce = .2f;    ///< Of the speed kept off the frame or the stop.

    static void Describe(Schema& s);

    /// Degrees open, signed as `Target`.
    float Angle() const { return _angle; }
    /// Puts the door at `degrees` at rest.
    void SetAngle(float degrees);
    void SetSpring(float spring, float target);

    void OnCreate() override;
    void OnStep() override;

private:
    void Apply();

    Quat _rest{1, 0, 0, 0};
    float _angle = 0, _velocity = 0;  ///< Degrees and degrees a second.
    float _side = 0;                  ///< The side it opens to: -1, 1, or 0 while unknown.
    Vec3 _prevVelocity{0};
    bool _hasVelocity = false;
};

}  // namespace bly
