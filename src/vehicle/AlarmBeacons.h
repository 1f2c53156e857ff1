#pragma once

#include <functional>
#include <memory>

#include "data/GameLayers.h"
#include "platform/car/SirenSwitch.h"
#include "platform/core/Color.h"
#include "platform/scene/Component.h"
#include "vehicle/LampPulse.h"

namespace bly {

class Light;
class Material;

/// The emergency beacons: blue and red lamps that pulse against each other, with two real lights that throw the
/// colours on the street. While they are on the car's sound plays the siren and traffic pulls over.
class AlarmBeacons : public Component, public SirenSwitch {
public:
    /// Layer 11 holds the cab's inside, which the beacons must not light in the first-person view.
    static constexpr uint32_t CabLayerBit = 1u << CabLayer;
    static constexpr float LightGain = 2;  ///< Light intensity at the top of a pulse.

    // Authored; each may be absent.
    std::shared_ptr<Material> BlueBeacon, RedBeacon;
    float InitialIntensity = .01f;
    Ref<Light> BlueLight, RedLight;

    static void Describe(Schema& s);

    /// Back to the start value. `buttonTint`, when given, is the HUD button's colour setter.
    void Initialize(std::function<void(const Color&)> buttonTint = {});
    void Activate(bool active);
    bool IsActive() const override { return _active; }
    /// In the first-person view the lights leave the cab dark.
    void SetFirstPersonCamera(bool set);

    /// Blue lamp, 0..1 above the start value; the red one shows 1 minus it.
    float Intensity() const { return _pulse.Value(); }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void WriteLights();
    void WriteColours();

    LampPulse _pulse;
    bool _active = false;
    std::function<void(const Color&)> _buttonTint;
};

}  // namespace bly
