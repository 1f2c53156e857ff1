#pragma once

#include "platform/anim/AnimationClip.h"
#include "platform/anim/Pose.h"

namespace bly {

/// How one clip moves the root bone, in the space of the bone's parent.
///
/// Root motion takes the bone's travel across the ground plane and its turn about the up axis out of the pose and
/// hands them to the object instead. Write H(t) for the bone's turn about up at clip time t. Once stripped, the bone
/// keeps the heading H(0) while the object has turned by H(t) H(0)^-1, so a step of the bone from time a to b,
/// seen from the object, is H(0) H(a)^-1 (p(b) - p(a)) on the ground plane, with the turn H(b) H(a)^-1.
struct ClipRoot {
    const ClipChannel* Channel = nullptr;  ///< None when the clip does not move the root.
    BonePose Rest;                         ///< Where the clip leaves something unanimated.
    Vec3 Up{0, 1, 0};                      ///< Of unit length.

    /// The move between two times of the clip, counted on across loops (`from` <= `to`).
    Motion Between(float from, float to, float length, bool loop) const;
    /// The sampled pose with the travel and turn taken out.
    BonePose Strip(const BonePose& sampled) const;

private:
    Vec3 PositionAt(float seconds) const;
    Quat RotationAt(float seconds) const;
    Motion Segment(float from, float to) const;
};

}  // namespace bly
