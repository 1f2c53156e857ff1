/*
 * Splits a root bone's animation into moves for the object and a pose without them. `Between` cuts
 * a time span at the loop seams, measures each piece with `Segment` and chains them; `Strip` takes
 * the same travel and turn out of the pose. Both refer to the bone at time 0, so they must change
 * together.
 */
#include "platform/anim/RootMotion.h"

#include <cmath>

namespace bly {
namespace {

constexpr int MaxLoopsAFrame = 1000;  ///< A guard against absurd steps of a very short clip.

}  // namespace

Vec3 ClipRoot::PositionAt(float seconds) const {
    return Channel && !Channel->Position.IsEmpty() ? Channel->Position.Sample(seconds) : Rest.Position;
}

Quat ClipRoot::RotationAt(float seconds) const {
    return Channel && !Channel->Rotation.IsEmpty() ? Channel->Rotation.Sample(seconds) : Rest.Rotation;
}

Motion ClipRoot::Segment(float from, float to) const {
    const Quat start = TwistAbout(RotationAt(0), Up);
    const Quat headingFrom = TwistAbout(RotationAt(from), Up);
    const Quat headingTo = TwistAbout(RotationAt(to), Up);
    Vec3 step = PositionAt(to) - PositionAt(from);
    step -= Up * Dot(step, Up);
    return {start * Inverse(headingFrom) * step, headingTo * Inverse(headingFrom)};
}

Motion ClipRoot::Between(float from, float to, float length, bool loop) const {
    if (!Channel || to <= from) return {};
    // Without looping, time past the end adds nothing: with length 2, 1.5 to 2.5 becomes 1.5 to 2.
    if (!loop || length <= 0) return Segment(std::min(from, length), std::min(to, length));
    Motion total;
    float at = from;
    // Each pass ends at a loop seam or at `to`: with length 2, 1.5 to 4.5 gives 1.5..2, 0..2 and
    // 0..0.5.
    for (int guard = 0; at < to && guard < MaxLoopsAFrame; ++guard) {
        const float cycle = std::floor(at / length) * length;
        const float end = std::min(to, cycle + length);
        total = total.Then(Segment(at - cycle, end - cycle));
        at = end;
    }
    return total;
}

// Keeps the bone's rise along `Up` and its lean, while its ground position and heading go back to
// those of time 0.
BonePose ClipRoot::Strip(const BonePose& sampled) const {
    BonePose stripped = sampled;
    const Vec3 start = PositionAt(0);
    const Vec3 rise = Up * Dot(sampled.Position - start, Up);
    stripped.Position = start + rise;
    const Quat heading = TwistAbout(sampled.Rotation, Up);
    stripped.Rotation = glm::normalize(TwistAbout(RotationAt(0), Up) * Inverse(heading) * sampled.Rotation);
    return stripped;
}

}  // namespace bly
