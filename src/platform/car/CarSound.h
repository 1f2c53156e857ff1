#pragma once

#include <memory>
#include <string>

#include "platform/car/SirenSwitch.h"
#include "platform/scene/Component.h"

namespace bly {

class AudioClip;
class AudioSource;
class CarController;

/// The car's sounds, on sources of a child object "CarSound": the engine loop pitched by rpm and mixed by rpm and load,
/// tyre squeal by how fast rubber slides, the gear grind, the brakes' air hiss, and the siren while `alarm` is on.
/// Clips are named in data as sounds/<name>.wav; a missing one is silent.
class CarSound final : public Component {
public:
    std::string EngineClip = "engine_loop";
    std::string SquealClip = "tyre_squeal_loop";
    std::string GrindClip = "gear_grind";
    std::string PressureClip = "brake_hiss";
    std::string SirenClip;                               ///< None by default: a vehicle with a siren names it.
    float EngineIdlePitch = .6f, EngineMaxPitch = 1.9f;  ///< At the minimum and maximum engine speed.
    float EngineIdleVolume = .35f;                       ///< At idle without load; full volume at the limit under load.
    float SquealStartSpeed = 1.5f, SquealFullSpeed = 6;  ///< m/s of sliding rubber.
    float SquealVolume = .8f, GrindVolume = 1, PressureVolume = .7f, SirenVolume = 1;
    float SpatialBlend = 1;
    float MinDistance = 1;  ///< Metres within which the car's sounds play at full volume.
    float Volume = 1;       ///< Over every sound of the car: the player's effect volume, set by the game.

    /// The vehicle's beacons: the siren plays while they are on. Set by the game.
    Ref<SirenSwitch> alarm;

    static void Describe(Schema& s);

    /// The brakes' air hiss, unless it is already playing.
    void PlayPressure();

    float EnginePitch() const { return _enginePitch; }
    float EngineVolume() const { return _engineVolume; }
    float SquealLevel() const { return _squeal; }
    bool IsSirenOn() const { return _sirenOn; }
    int GrindsPlayed() const { return _grinds; }
    int PressuresPlayed() const { return _pressures; }

    void OnCreate() override;
    void OnUpdate() override;
    void OnStep() override;

private:
    static std::shared_ptr<AudioClip> Find(const std::string& name);
    AudioSource* MakeSource(const std::string& clip, bool loop);

    Ref<CarController> _controller;
    Ref<AudioSource> _engine, _squealSource, _siren, _effects;
    std::shared_ptr<AudioClip> _grindClip, _pressureClip;
    float _enginePitch = 1, _engineVolume = 0, _squeal = 0;
    float _pressureUntil = -1;  ///< Game time when the hiss now playing ends.
    bool _sirenOn = false;
    int _grinds = 0, _pressures = 0;
};

}  // namespace bly
