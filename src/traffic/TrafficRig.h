#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace bly {

class MeshRenderer;

/// Puts a traffic model to work. It stands after the `ModelInstance` on a traffic car's or a signal head's root and
/// before the traffic components: a model's parts exist only once it is built, so the rig finds them by the node
/// names every traffic model shares and hands them over.
///
/// - A car gets its `Body`, its brake and turn lamps (`TailLightL/R`, `IndicatorFL/FR/RL/RR`, the rear ones sharing
///   the front ones' material) and a wheel model on each hub (`WheelFL/FR/RL/RR`): a simple car turns the hubs, a
///   physics car's axles carry the wheels.
/// - A signal head's `TrafficLight` gets the `Red`, `Amber` and `Green` lamps, each with a dark lens behind it that
///   shows while the lamp is off.
class TrafficRig final : public Component {
public:
    std::string WheelModel = "wheel_traffic";
    float WheelScale = 1;  ///< Of the wheel model, to the hub's size.
    /// The model's root is set this far below the object's origin, m: a simple car's origin stands above the road,
    /// so that its ground ray starts clear of it.
    float ModelDrop = 0;

    static void Describe(Schema& s);

protected:
    void OnCreate() override;

private:
    void Car();
    void SignalHead();
    MeshRenderer* Renderer(std::string_view node) const;
};

}  // namespace bly
