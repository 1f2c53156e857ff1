#pragma once

// Space is left-handed: x right, y up, z forward, in metres. Angles are degrees; positive yaw turns right.

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace bly {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using IVec2 = glm::ivec2;
using Quat = glm::quat;  ///< Default-constructs to no rotation.
using Mat3 = glm::mat3;
using Mat4 = glm::mat4;

inline constexpr float Pi = 3.14159265358979f;
inline constexpr float DegToRad = Pi / 180;
inline constexpr float RadToDeg = 180 / Pi;

namespace Axis {
inline constexpr Vec3 Right{1, 0, 0};
inline constexpr Vec3 Up{0, 1, 0};
inline constexpr Vec3 Forward{0, 0, 1};
}  // namespace Axis

// Numbers

constexpr float Clamp(float value, float low, float high) {
    return value < low ? low : value > high ? high : value;
}
constexpr float Clamp01(float value) {
    return Clamp(value, 0, 1);
}
/// 1 for zero and above, else -1.
constexpr float Sign(float value) {
    return value < 0 ? -1.f : 1.f;
}
/// Like every lerp here, clamps `t` to 0..1.
constexpr float Lerp(float from, float to, float t) {
    return from + (to - from) * Clamp01(t);
}
constexpr float InverseLerp(float from, float to, float value) {
    return from == to ? 0 : Clamp01((value - from) / (to - from));
}
float SmoothStep(float from, float to, float t);
float MoveTowards(float current, float target, float maxDelta);
/// Wraps into 0..length.
float Repeat(float value, float length);
float PingPong(float value, float length);
/// The shortest turn from one angle to another, in -180..180.
float DeltaAngle(float from, float to);
float LerpAngle(float from, float to, float t);
float MoveTowardsAngle(float current, float target, float maxDelta);
/// A critically damped spring that arrives in about `smoothTime`; `velocity` is its state.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);
/// Halves go to the even neighbour. Saturates at the ends of the range; not-a-number gives 0.
int RoundToInt(double value);
/// Halves go to the even neighbour.
double RoundTo(double value, int decimals = 0);

// Vectors

inline float Dot(const Vec3& a, const Vec3& b) {
    return glm::dot(a, b);
}
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
    return glm::cross(a, b);
}
inline float Length(const Vec3& v) {
    return glm::length(v);
}
inline float LengthSq(const Vec3& v) {
    return glm::dot(v, v);
}
inline float Distance(const Vec3& a, const Vec3& b) {
    return glm::length(a - b);
}
/// The zero vector for one too short to have a direction.
inline Vec3 Normalized(const Vec3& v) {
    const float length = Length(v);
    return length > 1e-5f ? v / length : Vec3{};
}
/// Projected on the ground plane.
inline Vec3 Flat(const Vec3& v) {
    return {v.x, 0, v.z};
}
inline Vec2 Lerp(const Vec2& from, const Vec2& to, float t) {
    return from + (to - from) * Clamp01(t);
}
inline Vec3 Lerp(const Vec3& from, const Vec3& to, float t) {
    return from + (to - from) * Clamp01(t);
}
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& unitNormal);
/// Unsigned, 0..180; 0 when either vector is zero.
float Angle(const Vec3& a, const Vec3& b);
/// The heading of a direction: 0 along z, 90 along x.
float Yaw(const Vec3& direction);

// Rotations

/// Turns about z, then x, then y.
Quat FromEuler(const Vec3& degrees);
/// Each angle in 0..360.
Vec3 ToEuler(const Quat& rotation);
Quat AngleAxis(float degrees, const Vec3& axis);
/// Points z along `forward`; no rotation for a zero vector.
Quat LookRotation(const Vec3& forward, const Vec3& up = Axis::Up);
Quat FromToRotation(const Vec3& from, const Vec3& to);
Quat Slerp(const Quat& from, const Quat& to, float t);
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
float Angle(const Quat& a, const Quat& b);
inline Quat Inverse(const Quat& rotation) {
    return glm::conjugate(rotation);
}
Mat4 Compose(const Vec3& position, const Quat& rotation, const Vec3& scale);

// Shapes

struct Ray {
    Vec3 Origin;
    Vec3 Direction = Axis::Forward;  ///< Of unit length.

    Vec3 At(float distance) const { return Origin + Direction * distance; }
};

/// A box along the axes.
struct Bounds {
    Vec3 Min;
    Vec3 Max;

    static Bounds Around(const Vec3& centre, const Vec3& size = {}) {
        return {centre - size * .5f, centre + size * .5f};
    }
    Vec3 Centre() const { return (Min + Max) * .5f; }
    Vec3 Size() const { return Max - Min; }
    Vec3 Extents() const { return Size() * .5f; }
    void Enclose(const Vec3& point);
    void Enclose(const Bounds& other);
    bool Contains(const Vec3& point) const;
    bool Intersects(const Bounds& other) const;
    /// The smallest box along the axes that holds this one after the transformation.
    Bounds Transformed(const Mat4& matrix) const;
};

}  // namespace bly
