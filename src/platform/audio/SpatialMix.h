#pragma once

#include "platform/core/Math.h"

namespace bly {

/// How loud a sound is and where it comes from, for a source `offset` away from the listener in the listener's
/// space (x right, y up, z forward), in metres.
struct SpatialMix {
    float Gain = 1;    ///< Of the source's own volume.
    Vec3 Direction{};  ///< Unit, or zero for straight ahead.
};

/// `blend` 0 is flat: full volume, no direction. 1 is positional: full volume within `minDistance`, then falling as
/// minDistance / distance, which halves the loudness at each doubling of the distance, and no further beyond
/// `maxDistance`. Between, both gain and direction move from one to the other.
inline SpatialMix MixAt(const Vec3& offset, float blend, float minDistance, float maxDistance) {
    blend = Clamp01(blend);
    minDistance = std::max(minDistance, 1e-3f);
    const float distance = Length(offset);
    const float attenuation = minDistance / Clamp(distance, minDistance, std::max(maxDistance, minDistance));
    const Vec3 heard = distance > 1e-4f ? offset / distance : Axis::Forward;
    return {Lerp(1.f, attenuation, blend), Normalized(Lerp(Axis::Forward, heard, blend))};
}

}  // namespace bly
