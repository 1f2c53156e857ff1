#include "platform/anim/TwoBoneIK.h"

#include <cmath>

#include "platform/scene/SceneObject.h"

namespace bly {
namespace {

constexpr float Slack = 1e-3f;  ///< m kept off full extension and full fold, where the bend axis is lost.

/// The angle at `b` of the triangle with sides `ab`, `bc` and the opposite side `ac`, in degrees.
float AngleOpposite(float ab, float bc, float ac) {
    const float cosine = (ab * ab + bc * bc - ac * ac) / (2 * ab * bc);
    return std::acos(Clamp(cosine, -1, 1)) * RadToDeg;
}

/// Any direction square to `v`.
Vec3 Perpendicular(const Vec3& v) {
    const Vec3 other = std::abs(v.x) < .9f ? Axis::Right : Axis::Up;
    return Normalized(Cross(v, other));
}

}  // namespace

void SolveTwoBone(SceneObject& upper, SceneObject& middle, SceneObject& end, const Vec3& target, float weight) {
    weight = Clamp01(weight);
    if (weight <= 0) return;
    const Vec3 a = upper.Position(), b = middle.Position(), c = end.Position();
    const Vec3 goal = Lerp(c, target, weight);
    const float upperLength = Distance(a, b), lowerLength = Distance(b, c);
    if (upperLength < Slack || lowerLength < Slack) return;

    // First the elbow: open or close it until the hand is as far from the shoulder as the goal is.
    const float reach =
        Clamp(Distance(a, goal), std::abs(upperLength - lowerLength) + Slack, upperLength + lowerLength - Slack);
    Vec3 bendAxis = Cross(a - b, c - b);
    if (LengthSq(bendAxis) < 1e-10f) bendAxis = Cross(a - b, Perpendicular(a - b));
    bendAxis = Normalized(bendAxis);
    const float now = AngleOpposite(upperLength, lowerLength, Distance(a, c));
    const float wanted = AngleOpposite(upperLength, lowerLength, reach);
    // Turning about (a - b) x (c - b) widens the angle at b.
    middle.SetRotation(glm::normalize(AngleAxis(wanted - now, bendAxis) * middle.Rotation()));

    // Then the shoulder: swing the whole limb so the hand points at the goal.
    const Vec3 toHand = end.Position() - a, toGoal = goal - a;
    if (LengthSq(toHand) > 1e-10f && LengthSq(toGoal) > 1e-10f)
        upper.SetRotation(glm::normalize(FromToRotation(toHand, toGoal) * upper.Rotation()));
}

}  // namespace bly
