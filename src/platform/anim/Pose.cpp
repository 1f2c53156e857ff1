/*
 * Blends poses and motions as weighted sums that are divided out at the end. Rotations are summed
 * as four plain numbers and brought back to unit length, which approximates a turn between them
 * without depending on weights that add up to 1.
 */
#include "platform/anim/Pose.h"

namespace bly {
namespace {

Vec4 AsVec(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}

}  // namespace

void PoseBlend::Add(const Pose& pose, float weight) {
    if (weight <= 0) return;
    for (size_t i = 0; i < _sum.size() && i < pose.size(); ++i) {
        Sum& sum = _sum[i];
        Vec4 rotation = AsVec(pose[i].Rotation);
        // q and -q are the same turn: keep them on the side of what is already summed.
        if (sum.Weight > 0 && glm::dot(sum.Rotation, rotation) < 0) rotation = -rotation;
        sum.Position += pose[i].Position * weight;
        sum.Rotation += rotation * weight;
        sum.Scale += pose[i].Scale * weight;
        sum.Weight += weight;
    }
}

Pose PoseBlend::Result(const Pose& fallback) const {
    Pose result(_sum.size());
    for (size_t i = 0; i < _sum.size(); ++i) {
        const Sum& sum = _sum[i];
        const float length = glm::length(sum.Rotation);
        // A joint that got no weight, or whose rotations cancelled out, has no direction to
        // normalise and takes the fallback's.
        if (sum.Weight <= 0 || length < 1e-6f) {
            if (i < fallback.size()) result[i] = fallback[i];
            continue;
        }
        // Positions 0 and 4 with weights 1 and 3 sum to 12, and over 4 give 3.
        result[i].Position = sum.Position / sum.Weight;
        result[i].Scale = sum.Scale / sum.Weight;
        const Vec4 q = sum.Rotation / length;
        result[i].Rotation = Quat(q.w, q.x, q.y, q.z);
    }
    return result;
}

Motion BlendMotions(const std::vector<std::pair<Motion, float>>& motions) {
    Vec3 shift{0};
    Vec4 turn{0};
    float total = 0;
    for (const auto& [motion, weight] : motions) {
        if (weight <= 0) continue;
        Vec4 q = AsVec(motion.Turn);
        if (total > 0 && glm::dot(turn, q) < 0) q = -q;
        shift += motion.Shift * weight;
        turn += q * weight;
        total += weight;
    }
    if (total <= 0 || glm::length(turn) < 1e-6f) return {};
    const Vec4 q = turn / glm::length(turn);
    return {shift / total, Quat(q.w, q.x, q.y, q.z)};
}

Quat TwistAbout(const Quat& rotation, const Vec3& unitAxis) {
    // Keeps only the part of the rotation's axis that lies along `unitAxis`; with `w` and
    // normalised, that is the turn about it. The axis must have length 1, or the projection is
    // scaled wrongly.
    const Vec3 along = unitAxis * Dot(Vec3(rotation.x, rotation.y, rotation.z), unitAxis);
    const Quat twist(rotation.w, along.x, along.y, along.z);
    const float length = glm::length(twist);
    return length < 1e-6f ? Quat{} : twist / length;
}

}  // namespace bly
