#pragma once

#include "platform/car/TyreCurve.h"
#include "platform/core/Math.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Schema.h"

namespace bly {

class Collider;
class SceneObject;

/// One wheel on a ray-cast suspension. The authored part is small; the rest is what the last physics step left, for
/// the game, the sound and the wheel's model.
struct Wheel {
    Ref<SceneObject> Model;  ///< Follows the steering, the spin and the suspension; may be none.
    float SpringRate = 0;    ///< N/m; 0 takes the axle's.
    /// Added to the ground's grip: the game raises them with speed and slip. A larger term gives more tyre force.
    float gripSlip = 0;
    float gripVelo = 0;

    // What the last step left.
    bool Grounded = false;
    float Compression = 0;       ///< m, 0 hanging free .. the axle's travel.
    float SteerAngle = 0;        ///< Degrees, positive to the right.
    float SpinAngle = 0;         ///< Degrees about the axle, 0..360; grows rolling forwards.
    float AngularVelocity = 0;   ///< rad/s, positive rolling forwards.
    float Load = 0;              ///< N on the ground.
    float LongitudinalSlip = 0;  ///< Slip ratio: positive spinning, -1 locked.
    float LateralSlip = 0;       ///< Sideways over rolling speed: tan of the slip angle, signed.
    float SkidSpeed = 0;         ///< m/s of rubber sliding over the ground, for the squeal and the marks.
    Vec3 ContactPoint{0}, ContactNormal{0, 1, 0};
    Ref<Collider> Ground;

    static void Describe(Schema& s);
};

/// A pair of wheels with their suspension, brakes and tyres. Spring, damper and anti-roll rates are per wheel.
struct Axle {
    Vec3 Position{0};           ///< Middle of the axle in the car's space, wheels hanging free (suspension extended).
    float Track = 1.6f;         ///< m between the wheel centres.
    float WheelRadius = .35f;   ///< m
    float WheelInertia = 1.4f;  ///< kg·m² of one wheel with its tyre, brake disc and half shaft.
    float SuspensionTravel = .2f;  ///< m
    float SuspensionRate = 35000;  ///< N/m of spring.
    float BumpDamping = 3500;      ///< N·s/m while compressing.
    float ReboundDamping = 4500;   ///< N·s/m while extending.
    float AntiRollRate = 15000;    ///< N/m of difference between the two sides.
    float MaxSteerAngle = 0;  ///< Degrees at full lock of the outer wheel's mean; 0 for an axle that does not steer.
    float Ackermann = 1;      ///< 0 parallel wheels .. 1 both pointing at the turn's centre.
    bool Powered = false;
    float BrakeTorque = 2500;         ///< N·m a wheel at full pedal.
    float HandbrakeTorque = 0;        ///< N·m a wheel.
    float Grip = 1;                   ///< Peak friction of the tyre on a road of grip 1.
    float LoadSensitivity = .1f;      ///< Friction lost per extra nominal load: heavy tyres grip a little less per N.
    float RollingResistance = .012f;  ///< Of the load.
    TyreCurve Tyre;
    Wheel Left, Right;

    static void Describe(Schema& s);

    Wheel& Side(int i) { return i == 0 ? Left : Right; }
    const Wheel& Side(int i) const { return i == 0 ? Left : Right; }
    /// Where wheel `i` (0 left, 1 right) hangs when the suspension is fully extended, in the car's space.
    Vec3 HangingCentre(int i) const { return Position + Vec3{(i == 0 ? -.5f : .5f) * Track, 0, 0}; }
    /// The wheel centre now, in the car's space.
    Vec3 WheelCentre(int i) const { return HangingCentre(i) + Vec3{0, Side(i).Compression, 0}; }
    float SpringRateOf(int i) const { return Side(i).SpringRate > 0 ? Side(i).SpringRate : SuspensionRate; }
};

}  // namespace bly
