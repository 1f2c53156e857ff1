#pragma once

#include "data/GameLayers.h"
#include "platform/scene/Component.h"

namespace bly {

/// Puts a pedestrian model to work. It stands after the `ModelInstance` on a figure's root: once the model is built it
/// tags the armature and its bones "Skeleton" on layer 10 (a living figure's skeleton), and gives the big bones a
/// rigid body, a box and a joint to the bone above, so that a `RagdollHelper` can let the figure fall. They stay
/// switched off, out of the physics, until it does. The boxes are measured from the bones, so every figure's size
/// fits.
class PedestrianRig final : public Component {
public:
    float Mass = 70;  ///< kg of the whole figure

    static void Describe(Schema& s);

protected:
    void OnCreate() override;
};

}  // namespace bly
