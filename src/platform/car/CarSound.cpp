/*
 * Turns the car's state into sound. OnCreate builds four audio sources on one child object and
 * loads the one-shot clips; OnUpdate then derives engine and squeal levels from the drivetrain and
 * wheels and steers the two loops with them. OnStep follows the beacons for the siren and answers
 * gear grinds flagged by Drivetrain::Shift. Volume scales each sound, and a null clip keeps its
 * sound silent while the levels and counters still move.
 */
#include "platform/car/CarSound.h"

#include <algorithm>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/car/Axles.h"
#include "platform/car/CarController.h"
#include "platform/car/Drivetrain.h"
#include "platform/core/Assets.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/scene/Scene.h"

namespace bly {

void CarSound::Describe(Schema& s) {
    Component::Describe(s);
    // Volume and alarm are left out because the game sets them at run time.
    s.Field("EngineClip", &CarSound::EngineClip)
        .Field("SquealClip", &CarSound::SquealClip)
        .Field("GrindClip", &CarSound::GrindClip)
        .Field("PressureClip", &CarSound::PressureClip)
        .Field("SirenClip", &CarSound::SirenClip)
        .Field("MinDistance", &CarSound::MinDistance)
        .Field("EngineIdlePitch", &CarSound::EngineIdlePitch)
        .Field("EngineMaxPitch", &CarSound::EngineMaxPitch)
        .Field("EngineIdleVolume", &CarSound::EngineIdleVolume)
        .Field("SquealStartSpeed", &CarSound::SquealStartSpeed)
        .Field("SquealFullSpeed", &CarSound::SquealFullSpeed)
        .Field("SquealVolume", &CarSound::SquealVolume)
        .Field("GrindVolume", &CarSound::GrindVolume)
        .Field("PressureVolume", &CarSound::PressureVolume)
        .Field("SirenVolume", &CarSound::SirenVolume)
        .Field("SpatialBlend", &CarSound::SpatialBlend)
        .Method("PlayPressure", &CarSound::PlayPressure);
}

std::shared_ptr<AudioClip> CarSound::Find(const std::string& name) {
    if (name.empty()) return nullptr;
    try {
        // Only AssetError is absorbed, so a missing clip becomes null, which the callers test for.
        return LoadAsset<AudioClip>(name);
    } catch (const AssetError&) {
        Log::Debug("CarSound: no sound \"{}\"", name);
        return nullptr;
    }
}

AudioSource* CarSound::MakeSource(const std::string& clip, bool loop) {
    // The first call creates the child and later calls find it, so the sources share one holder.
    // Blend and distance are copied here, so changing those fields afterwards does not reach
    // existing sources.
    SceneObject* holder = Object().Find("CarSound");
    if (!holder) holder = &CreateObject("CarSound", &Object());
    AudioSource& source = holder->Add<AudioSource>();
    source.PlayOnAwake = false;
    source.Loop = loop;
    source.SpatialBlend = SpatialBlend;
    source.MinDistance = MinDistance;
    source.Clip = Find(clip);
    return &source;
}

void CarSound::OnCreate() {
    _controller = Object().Get<CarController>();
    _engine = MakeSource(EngineClip, true);
    _squealSource = MakeSource(SquealClip, true);
    _siren = MakeSource(SirenClip, true);
    // Grind and hiss share this source, since PlayOneShot is handed the clip on each call.
    _effects = MakeSource("", false);
    _grindClip = Find(GrindClip);
    _pressureClip = Find(PressureClip);
}

void CarSound::PlayPressure() {
    const double now = Time().Now;
    if (now < _pressureUntil) return;
    ++_pressures;
    // With a 1.5 s clip started at 10 s, calls before 11.5 s are ignored. Without a clip the
    // length is 0 and nothing is held back.
    _pressureUntil = static_cast<float>(now) + (_pressureClip ? _pressureClip->Length() : 0.f);
    if (_pressureClip && _effects && _effects->IsRunning())
        _effects->PlayOneShot(_pressureClip, PressureVolume * Volume);
}

void CarSound::OnUpdate() {
    const CarController* car = _controller.Get();
    const Drivetrain* drive = car ? car->GetDrivetrain() : nullptr;
    if (drive) {
        const float revs = InverseLerp(drive->MinRpm, drive->MaxRpm, drive->Rpm());
        _enginePitch = Lerp(EngineIdlePitch, EngineMaxPitch, revs);
        // Revs and load weigh half each: at revs .5 and full load the mix is .75, giving .35 + .65
        // × .75 ≈ .84 with the default idle volume. A stopped engine gives 0, which stops the loop
        // below.
        _engineVolume = drive->EngineRunning() ? Lerp(EngineIdleVolume, 1, .5f * revs + .5f * drive->Load()) : 0;
    }
    // The fastest-sliding wheel sets the squeal; with the default speeds, 3.75 m/s gives a level
    // of .5.
    float skid = 0;
    if (Axles* axles = car ? car->GetAxles() : nullptr)
        for (const Wheel* wheel : axles->AllWheels()) skid = std::max(skid, wheel->SkidSpeed);
    _squeal = InverseLerp(SquealStartSpeed, SquealFullSpeed, skid);

    if (AudioSource* engine = _engine.Get(); engine && engine->Clip && engine->IsRunning()) {
        engine->Pitch = _enginePitch;
        engine->Volume = _engineVolume * Volume;
        // Play is called only on a silent source, so the loop is not restarted on each update.
        if (_engineVolume > 0 && !engine->IsPlaying()) engine->Play();
        if (_engineVolume <= 0 && engine->IsPlaying()) engine->Stop();
    }
    if (AudioSource* squeal = _squealSource.Get(); squeal && squeal->Clip && squeal->IsRunning()) {
        squeal->Volume = _squeal * SquealVolume * Volume;
        squeal->Pitch = Lerp(.9f, 1.1f, _squeal);
        if (_squeal > 0 && !squeal->IsPlaying()) squeal->Play();
        if (_squeal <= 0 && squeal->IsPlaying()) squeal->Stop();
    }
}

void CarSound::OnStep() {
    if (const SirenSwitch* beacons = alarm.Get()) {
        const bool on = beacons->IsActive();
        AudioSource* siren = _siren.Get();
        if (siren) siren->Volume = SirenVolume * Volume;
        const bool audible = siren && siren->Clip && siren->IsRunning();
        // Comparing with the previous step's _sirenOn makes Play and Stop act on a change only, so
        // _sirenOn must be updated after both tests.
        if (on && !_sirenOn && audible) siren->Play();
        if (!on && _sirenOn && audible) siren->Stop();
        _sirenOn = on;
    }
    CarController* car = _controller.Get();
    if (Drivetrain* drive = car ? car->GetDrivetrain() : nullptr; drive && drive->grindGears) {
        // Clearing the flag makes one refused shift sound once, and it is cleared even when no
        // clip can play.
        drive->grindGears = false;
        ++_grinds;
        if (_grindClip && _effects && _effects->IsRunning()) _effects->PlayOneShot(_grindClip, GrindVolume * Volume);
    }
}

}  // namespace bly
