/*
 * Drives a blue and a red lamp from one pulse, so that one fades as the other brightens.
 * Initialize puts materials and lights at the start value with the lights off; once Activate(true)
 * is called, OnUpdate advances the pulse and writes it out until Activate(false). Materials,
 * lights and the optional button tint read the same pulse value, which keeps them in step.
 */
#include "vehicle/AlarmBeacons.h"

#include "platform/core/Clock.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/scene/Schema.h"

namespace bly {

namespace {
constexpr const char* IntensityProperty = "_Intensity";
}  // namespace

void AlarmBeacons::Describe(Schema& s) {
    s.Field("BlueBeacon", &AlarmBeacons::BlueBeacon)
        .Field("RedBeacon", &AlarmBeacons::RedBeacon)
        .Field("InitialIntensity", &AlarmBeacons::InitialIntensity)
        .Field("BlueLight", &AlarmBeacons::BlueLight)
        .Field("RedLight", &AlarmBeacons::RedLight);
}

void AlarmBeacons::OnCreate() {
    // Initialize replaces the tint setter, so this call leaves it empty; hand one over after
    // creation.
    Initialize();
}

void AlarmBeacons::Initialize(std::function<void(const Color&)> buttonTint) {
    _buttonTint = std::move(buttonTint);
    _pulse.Reset(InitialIntensity);
    for (Material* m : {BlueBeacon.get(), RedBeacon.get()})
        if (m) m->SetFloat(IntensityProperty, InitialIntensity);
    for (Light* light : {BlueLight.Get(), RedLight.Get()})
        if (light) {
            light->Intensity = InitialIntensity;
            light->SetEnabled(false);
        }
}

void AlarmBeacons::Activate(bool active) {
    _active = active;
    if (!active) {
        // The start value is written here because OnUpdate returns early from now on and would
        // leave the lamps at mid-pulse.
        for (Material* m : {BlueBeacon.get(), RedBeacon.get()})
            if (m) m->SetFloat(IntensityProperty, _pulse.Start());
        for (Light* light : {BlueLight.Get(), RedLight.Get()})
            if (light) light->Intensity = _pulse.Start();
    }
    for (Light* light : {BlueLight.Get(), RedLight.Get()})
        if (light) light->SetEnabled(active);
}

void AlarmBeacons::SetFirstPersonCamera(bool set) {
    // Changes just the cab's bit and keeps the rest of each mask, so repeated calls give the same
    // result.
    for (Light* light : {BlueLight.Get(), RedLight.Get()})
        if (light) light->CullingMask = set ? light->CullingMask & ~CabLayerBit : light->CullingMask | CabLayerBit;
}

void AlarmBeacons::OnUpdate() {
    if (!_active) return;
    const PulseStep step = _pulse.Advance(Time().Now, Time().Delta);
    if (step == PulseStep::Rising || step == PulseStep::Falling) WriteColours();
    WriteLights();
}

void AlarmBeacons::WriteColours() {
    // At .25 blue shows .25 and red .75, and the tint is a quarter of the way from red to blue.
    const float value = _pulse.Value();
    if (BlueBeacon) BlueBeacon->SetFloat(IntensityProperty, value);
    if (RedBeacon) RedBeacon->SetFloat(IntensityProperty, 1 - value);
    if (_buttonTint) _buttonTint(Lerp(Color::Red, Color::Blue, value));
}

void AlarmBeacons::WriteLights() {
    const float value = _pulse.Value();
    if (RedLight) RedLight->Intensity = (1 - value) * LightGain;
    if (BlueLight) BlueLight->Intensity = value * LightGain;
}

}  // namespace bly
