/*
 * Holds the longer scalar, angle, rotation and box helpers. The angle functions build on
 * DeltaAngle, which wraps through Repeat, so they take the short way round. Results are returned
 * by value, except that SmoothDamp updates the caller's velocity and Enclose grows its own box.
 */
#include "platform/core/Math.h"

#include <climits>

namespace bly {

float SmoothStep(float from, float to, float t) {
    // Lerp's own clamp would come too late: at t = 2 the cubic gives -4, which would throw the
    // result back to `from`.
    t = Clamp01(t);
    return Lerp(from, to, t * t * (3 - 2 * t));
}

float MoveTowards(float current, float target, float maxDelta) {
    return std::abs(target - current) <= maxDelta ? target : current + Sign(target - current) * maxDelta;
}

float Repeat(float value, float length) {
    // Floor carries negative values upwards: -30 with length 360 gives 330. The clamp catches
    // rounding that lands just outside.
    return Clamp(value - std::floor(value / length) * length, 0, length);
}

float PingPong(float value, float length) {
    // A triangle wave: with length 3, value 4 has passed the peak and gives 2.
    return length - std::abs(Repeat(value, 2 * length) - length);
}

float DeltaAngle(float from, float to) {
    // From 10 to 350 the wrapped difference is 340, which becomes -20. An exact half turn stays
    // +180.
    const float delta = Repeat(to - from, 360);
    return delta > 180 ? delta - 360 : delta;
}

float LerpAngle(float from, float to, float t) {
    // The result is not wrapped: halfway from 350 to 10 is 360.
    return from + DeltaAngle(from, to) * Clamp01(t);
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    return std::abs(delta) <= maxDelta ? target : current + Sign(delta) * maxDelta;
}

// Keep `velocity` between calls. The step is the exact solution, not an approximation, so a long
// frame stays stable.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    // x(t) = (x0 + (v0 + w x0) t) e^(-w t) solves x'' = -2 w x' - w^2 x.
    const float omega = 2 / std::max(smoothTime, 1e-4f);
    const float decay = std::exp(-omega * deltaTime);
    const float offset = current - target;
    const float drift = (velocity + omega * offset) * deltaTime;
    // Uses the old velocity through `drift`, so `drift` must be computed first.
    velocity = (velocity - omega * drift) * decay;
    return target + (offset + drift) * decay;
}

int RoundToInt(double value) {
    // Clamping would let not-a-number through, and casting it to int is undefined.
    if (std::isnan(value)) return 0;
    return static_cast<int>(std::nearbyint(std::clamp<double>(value, INT_MIN, INT_MAX)));
}

double RoundTo(double value, int decimals) {
    const double scale = std::pow(10., decimals);
    return std::nearbyint(value * scale) / scale;
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    const float distance = Distance(current, target);
    // The zero test prevents a division by zero when `maxDelta` is negative.
    return distance <= maxDelta || distance == 0 ? target : current + (target - current) * (maxDelta / distance);
}

Vec3 ProjectOnPlane(const Vec3& v, const Vec3& unitNormal) {
    return v - unitNormal * Dot(v, unitNormal);
}

float Angle(const Vec3& a, const Vec3& b) {
    // Both terms carry the same factor of the two lengths, so neither vector needs normalising.
    // The arctangent also stays precise near 0 and 180, where an arccosine does not.
    const float sine = Length(Cross(a, b));
    const float cosine = Dot(a, b);
    return sine == 0 && cosine == 0 ? 0 : std::atan2(sine, cosine) * RadToDeg;
}

float Yaw(const Vec3& direction) {
    return std::atan2(direction.x, direction.z) * RadToDeg;
}

Quat FromEuler(const Vec3& degrees) {
    const Vec3 radians = degrees * DegToRad;
    return glm::angleAxis(radians.y, Axis::Up) * glm::angleAxis(radians.x, Axis::Right) *
           glm::angleAxis(radians.z, Axis::Forward);
}

Vec3 ToEuler(const Quat& rotation) {
    const Mat3 m = glm::mat3_cast(rotation);  // Columns: right, up, forward.
    // The cosine of the pitch. It is never negative, so pitch stays within 90 degrees of level,
    // and a rotation built from a steeper pitch reads back as different but equivalent angles.
    const float level = std::hypot(m[2].x, m[2].z);
    Vec3 angles{std::atan2(-m[2].y, level), 0, 0};
    if (level > 1e-4f) {
        angles.y = std::atan2(m[2].x, m[2].z);
        angles.z = std::atan2(m[0].y, m[1].y);
    } else {  // Looking straight up or down, yaw and roll are one turn: call it yaw.
        angles.y = std::atan2(-m[0].z, m[0].x);
    }
    angles *= RadToDeg;
    // Rounding noise just below zero must read as 0, not as 360.
    for (int i = 0; i < 3; ++i) angles[i] = angles[i] < -1e-4f ? angles[i] + 360 : std::max(0.f, angles[i]);
    return angles;
}

Quat AngleAxis(float degrees, const Vec3& axis) {
    const Vec3 unit = Normalized(axis);
    return unit == Vec3{} ? Quat{} : glm::angleAxis(degrees * DegToRad, unit);
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    const Vec3 z = Normalized(forward);
    if (z == Vec3{}) return {};
    const Vec3 x = Normalized(Cross(up, z));
    // `up` is parallel to `forward` or zero, so it cannot settle the roll; the shortest turn is
    // used.
    if (x == Vec3{}) return FromToRotation(Axis::Forward, z);
    return glm::normalize(glm::quat_cast(Mat3{x, Cross(z, x), z}));
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
    const Vec3 a = Normalized(from);
    const Vec3 b = Normalized(to);
    const float cosine = Dot(a, b);
    // For opposite vectors the formula below shrinks to nearly zero. Any perpendicular axis will
    // do, and the reference axis is chosen so as not to be parallel to `a`.
    if (cosine < -.999999f) return AngleAxis(180, Cross(a, std::abs(a.y) < .9f ? Axis::Up : Axis::Right));
    return glm::normalize(Quat{1 + cosine, Cross(a, b)});
}

Quat Slerp(const Quat& from, const Quat& to, float t) {
    return glm::normalize(glm::slerp(from, to, Clamp01(t)));
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    const float angle = Angle(from, to);
    // Slerp clamps the fraction, so a limit beyond the remaining angle stops at `to`. With 90
    // degrees left and a limit of 30, it goes a third of the way.
    return angle == 0 ? to : Slerp(from, to, maxDegrees / angle);
}

float Angle(const Quat& a, const Quat& b) {
    const Quat delta = Inverse(a) * b;
    // A quaternion and its negative are the same rotation; the absolute value picks the shorter
    // turn, at most 180.
    return 2 * std::atan2(Length({delta.x, delta.y, delta.z}), std::abs(delta.w)) * RadToDeg;
}

Mat4 Compose(const Vec3& position, const Quat& rotation, const Vec3& scale) {
    const Mat3 m = glm::mat3_cast(rotation);
    // Scaling the columns applies scale first, then rotation, then position.
    return {Vec4{m[0] * scale.x, 0}, Vec4{m[1] * scale.y, 0}, Vec4{m[2] * scale.z, 0}, Vec4{position, 1}};
}

void Bounds::Enclose(const Vec3& point) {
    Min = glm::min(Min, point);
    Max = glm::max(Max, point);
}

void Bounds::Enclose(const Bounds& other) {
    Enclose(other.Min);
    Enclose(other.Max);
}

bool Bounds::Contains(const Vec3& point) const {
    return Intersects({point, point});
}

bool Bounds::Intersects(const Bounds& other) const {
    // Touching faces count as overlap, so a point on the surface is contained.
    return glm::all(glm::lessThanEqual(Min, other.Max)) && glm::all(glm::lessThanEqual(other.Min, Max));
}

Bounds Bounds::Transformed(const Mat4& matrix) const {
    const Vec3 centre = matrix * Vec4{Centre(), 1};
    const Vec3 half = Extents();
    // Absolute values add up the farthest reach along each axis without visiting eight corners: a
    // unit cube turned 45 degrees about y reaches about .71 in x.
    const Vec3 reach =
        glm::abs(Vec3{matrix[0]}) * half.x + glm::abs(Vec3{matrix[1]}) * half.y + glm::abs(Vec3{matrix[2]}) * half.z;
    return {centre - reach, centre + reach};
}

}  // namespace bly
