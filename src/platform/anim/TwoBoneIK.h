#pragma once

#include "platform/core/Math.h"

namespace bly {

class SceneObject;

/// Bends a limb of three joints (shoulder, elbow, hand) so that the end reaches toward `target`, by `weight` of the
/// way. The middle joint bends in the plane it already bends in, so an elbow keeps pointing where the animation put
/// it; a target out of reach stretches the limb straight toward it. Only rotations change.
void SolveTwoBone(SceneObject& upper, SceneObject& middle, SceneObject& end, const Vec3& target, float weight = 1);

}  // namespace bly
