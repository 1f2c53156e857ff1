#pragma once

#include <optional>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace bly {

/// The car's body as the physics sees it: where its mass sits, how it resists turning and how the air holds it back.
/// A van's visual middle is high; a centre of mass set lower than it keeps it upright in hard turns without looking it.
class CarDynamics final : public Component {
public:
    std::optional<Vec3> CenterOfMass;  ///< In the car's space; none leaves the colliders' middle.
    /// Box whose inertia the body takes for its mass, m; none leaves the colliders' bounding box.
    std::optional<Vec3> InertiaBox;
    float DragArea = 1.6f;                       ///< m², drag coefficient times frontal area.
    static constexpr float AirDensity = 1.225f;  ///< kg/m³

    static void Describe(Schema& s);

    /// N of air drag at this speed.
    float DragAt(float speed) const { return .5f * AirDensity * DragArea * speed * speed; }

    void OnCreate() override;
};

}  // namespace bly
