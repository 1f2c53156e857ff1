#pragma once

#include <vector>

#include "platform/car/Axle.h"
#include "platform/scene/Component.h"

namespace bly {

/// The car's axles: front, rear and any others (a six-wheeler's middle). Every frame it poses the wheel models from
/// what the physics left: steering about the up axis, spin about the axle and the suspension's compression.
class Axles final : public Component {
public:
    Axle Front;
    Axle Rear;
    std::vector<Axle> OtherAxles;

    static void Describe(Schema& s);

    /// Front, rear, then the others. Valid until `OtherAxles` changes.
    std::vector<Axle*> All();
    std::vector<Wheel*> AllWheels();
    /// The wheelbase: from the rearmost to the foremost axle, m.
    float Wheelbase() const;

    void OnUpdate() override;
};

}  // namespace bly
