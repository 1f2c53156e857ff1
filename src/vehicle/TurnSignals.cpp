/*
 * Drives three kinds of vehicle lamp by writing an intensity to their materials: blinking turn
 * signals, a reversing lamp that ramps, and a pulsing beacon. Signals and beacon advance a pulse
 * and act on the step it returns, whereas the reversing lamp moves its own value between two
 * limits. SetDirLights picks the blinking sides; OnStep then runs the pulse, reports the on and
 * off phases and switches the signals off after a turn.
 */
#include "vehicle/TurnSignals.h"

#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Clock.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Schema.h"

namespace bly {

namespace {
constexpr const char* IntensityProperty = "_Intensity";

void SetIntensity(Material* material, float value) {
    if (material) material->SetFloat(IntensityProperty, value);
}
}  // namespace

// Turn signals.

void TurnSignals::Describe(Schema& s) {
    s.Field("DirLeftMat", &TurnSignals::DirLeftMat)
        .Field("DirRightMat", &TurnSignals::DirRightMat)
        .Field("InitialIntensity", &TurnSignals::InitialIntensity)
        .Field("BlinkAudio", &TurnSignals::BlinkAudio);
}

void TurnSignals::OnCreate() {
    _pulse.Reset(InitialIntensity);
    SetIntensity(DirLeftMat.get(), InitialIntensity);
    SetIntensity(DirRightMat.get(), InitialIntensity);
    AudioSource& sound = Object().Add<AudioSource>();
    sound.PlayOnAwake = false;
    _sound = &sound;
}

void TurnSignals::Initialize(std::shared_ptr<Material> left, std::shared_ptr<Material> right) {
    DirLeftMat = std::move(left);
    DirRightMat = std::move(right);
}

void TurnSignals::SetDirLights(bool left, bool right) {
    _left = left;
    _right = right;
    // The steering at this moment is the reference for the automatic switch-off in OnStep.
    _turnStart = Steer();
    _autoOff = false;
    _pulse.EndHold(Time().Now);
    // Both lamps go back to the initial value, because Write touches only the sides that are on
    // and would leave the other one partly lit.
    SetIntensity(DirLeftMat.get(), InitialIntensity);
    SetIntensity(DirRightMat.get(), InitialIntensity);
    Report(false);
}

void TurnSignals::Write(float value) {
    if (_left) SetIntensity(DirLeftMat.get(), value);
    if (_right) SetIntensity(DirRightMat.get(), value);
}

void TurnSignals::Report(bool on) const {
    if (_phaseCallback) _phaseCallback({_left, _right, on});
}

void TurnSignals::OnStep() {
    if (!_left && !_right) return;
    const PulseStep step = _pulse.Advance(Time().Now, Time().Delta);
    switch (step) {
        case PulseStep::Rising:
            Write(_pulse.Value());
            break;
        case PulseStep::Top:
            Report(true);
            // Allows one off report for this cycle: the first Falling or Bottom step sends it and
            // sets the flag again.
            _phaseEventDone = false;
            if (_sound && BlinkAudio) _sound->PlayOneShot(BlinkAudio, BlinkVolume);
            break;
        case PulseStep::Falling:
        case PulseStep::Bottom:
            // The off phase has begun: the HUD's buttons go white as the lamps fade.
            if (!_phaseEventDone) {
                _phaseEventDone = true;
                Report(false);
            }
            if (step == PulseStep::Falling) Write(_pulse.Value());
            break;
        case PulseStep::Holding:
            break;
    }

    const float d = std::fabs(_turnStart - Steer());
    // Steering must first move more than ArmSteer from the reference, then come back to within
    // CancelSteer. With limits of .5 and .1 and a reference of 0, .6 arms it and .05 cancels;
    // small corrections before arming do nothing.
    if (!_autoOff) {
        if (d > ArmSteer) _autoOff = true;
    } else if (d < CancelSteer) {
        _autoOff = false;
        // Cleared before Report, so that the callback hears that neither side is on. The lamps are
        // then written directly, as Write would skip both.
        _left = _right = false;
        SetIntensity(DirLeftMat.get(), InitialIntensity);
        SetIntensity(DirRightMat.get(), InitialIntensity);
        Report(false);
    }
}

// Reversing lamp.

void ReverseLights::Describe(Schema& s) {
    s.Field("ReverseMat", &ReverseLights::ReverseMat).Field("InitialIntensity", &ReverseLights::InitialIntensity);
}

void ReverseLights::Initialize(std::shared_ptr<Material> material) {
    ReverseMat = std::move(material);
}

void ReverseLights::OnCreate() {
    // An InitialIntensity of 0 with a material present means that the material's own value is the
    // resting level.
    if (ReverseMat && InitialIntensity == 0) {
        _start = ReverseMat->GetFloat(IntensityProperty);
    } else {
        _start = InitialIntensity;
        SetIntensity(ReverseMat.get(), _start);
    }
    _value = 0;
}

void ReverseLights::OnStep() {
    if (!ReverseMat) return;
    const bool reverse = InReverse && InReverse();
    const float dt = Time().Delta;
    // The limit is tested before the step, so the last step may pass _start + 1 by up to Rate *
    // dt; after that nothing more is written until the direction changes.
    if (reverse && _value < _start + 1) {
        _value += Rate * dt;
        SetIntensity(ReverseMat.get(), _value);
    } else if (!reverse && _value > _start) {
        _value -= Rate * dt;
        SetIntensity(ReverseMat.get(), _value);
    }
}

// Single beacon.

void BeaconLight::Describe(Schema& s) {
    s.Field("BeaconMat", &BeaconLight::BeaconMat)
        .Field("InitialIntensity", &BeaconLight::InitialIntensity)
        .Field("Beacon", &BeaconLight::Beacon)
        .Method("ActivateOn", &BeaconLight::ActivateOn)
        .Method("ActivateOff", &BeaconLight::ActivateOff);
}

void BeaconLight::OnCreate() {
    _pulse.Reset(InitialIntensity);
    SetIntensity(BeaconMat.get(), InitialIntensity);
    if (Beacon) {
        Beacon->Intensity = InitialIntensity;
        Beacon->SetEnabled(false);
    }
}

void BeaconLight::Activate(bool active) {
    _active = active;
    // Puts material and light back to the pulse's starting value, so that no half-faded glow
    // stays. The pulse itself is not reset here.
    if (!active) {
        SetIntensity(BeaconMat.get(), _pulse.Start());
        if (Beacon) Beacon->Intensity = _pulse.Start();
    }
    if (Beacon) Beacon->SetEnabled(active);
}

void BeaconLight::OnUpdate() {
    if (!_active) return;
    const PulseStep step = _pulse.Advance(Time().Now, Time().Delta);
    if (step == PulseStep::Rising || step == PulseStep::Falling) SetIntensity(BeaconMat.get(), _pulse.Value());
    // The light is set on every update while active, whatever the step, at twice the pulse: a
    // value of .5 gives an intensity of 1.
    if (Beacon) Beacon->Intensity = _pulse.Value() * 2;
}

}  // namespace bly
