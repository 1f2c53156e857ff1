#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace bly {

/// The local pose of one animated object.
struct BonePose {
    Vec3 Position;
    Quat Rotation;
    Vec3 Scale{1};
};

/// A pose for each bound object of an animator, in the order of its bindings.
using Pose = std::vector<BonePose>;

/// Adds poses with weights and hands back their blend. Rotations are averaged on one hemisphere and normalised,
/// which is close to a slerp for the small angles between blended clips.
class PoseBlend {
public:
    explicit PoseBlend(size_t bones) : _sum(bones) {}
    void Add(const Pose& pose, float weight);
    /// Bones that no pose reached, or with all-zero weights, take `fallback`.
    Pose Result(const Pose& fallback) const;

private:
    struct Sum {
        Vec3 Position{0};
        Vec4 Rotation{0};
        Vec3 Scale{0};
        float Weight = 0;
    };
    std::vector<Sum> _sum;
};

/// A move over some time: a shift in the frame of the heading at its start, then a turn about the up axis.
struct Motion {
    Vec3 Shift{0};
    Quat Turn;

    /// This one, then `next`.
    Motion Then(const Motion& next) const { return {Shift + Turn * next.Shift, Turn * next.Turn}; }
};

/// Blends moves with weights, like `PoseBlend`.
Motion BlendMotions(const std::vector<std::pair<Motion, float>>& motions);

/// The part of `rotation` that turns about `unitAxis`.
Quat TwistAbout(const Quat& rotation, const Vec3& unitAxis);

}  // namespace bly
