#pragma once

#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace bly {

class AudioSource;
class Material;

/// Rain on the windscreen: two layers of drops fade in one after the other, the wipers sweep them off through the
/// windscreen material's wiper values, and the blades turn (their place goes to the material as "_Blade" and
/// "_BladeDir" every frame), and the rain is heard from inside or outside the cab as the camera is. The weather
/// switches it, the HUD's wiper button cycles off, normal and fast.
class Rain : public Component {
public:
    static constexpr float TransitionSeconds = 4;             ///< Of a sound fade.
    static constexpr float NormalRest = .4f, FastRest = .1f;  ///< s a wiper rests at each end.
    static constexpr float DropRate = 1;                      ///< Opacity a second of a layer filling or drying.
    static constexpr float PausedTopRate = 2;  ///< Opacity a second of the upper layer drying under a roof.
    static constexpr float PausedBottomRate = .5f;
    static constexpr float BonusRate = 2;  ///< Wipe strength a second gathered while resting.
    static constexpr float FastWiperAdd = -.15f;

    Ref<SceneObject> Windscreen;
    std::shared_ptr<Material> Mat;
    /// Blades that turn about their own z from where they rest, up through `WiperSweep`; one left of the middle
    /// turns the other way from one right of it.
    std::vector<Ref<SceneObject>> Wipers;
    float WiperSweep = 95;  ///< Degrees from parked to the top.
    Ref<AudioSource> RainInCar, RainOutside;
    float FogStart = 0, FogEnd = 50, CameraPlane = 60;  ///< Kept for the windscreen's authors.

    static void Describe(Schema& s);

    void SetRaining(bool rain, bool incar);
    /// New drops stop (under a roof, or the weather paused); those on the glass dry off.
    void Pause() { _pause = true; }
    void Resume() { _pause = false; }
    /// Off, normal, fast, off: the new mode.
    int SwitchWipers();
    void SetCamraLocation(bool incar);

    bool IsRaining() const { return _raining; }
    int WiperMode() const { return _wipersState; }
    float WiperPosition() const { return _wiper; }
    int Layers() const { return _set; }
    float Opacity() const { return _alpha; }
    /// The source playing now, none without rain.
    AudioSource* Playing() const { return _rainAudio.Get(); }

    void OnStart() override;
    void OnUpdate() override;

private:
    void ResetMaterial();
    void MoveWiper(double now, float dt);
    void FadeSound(double now);
    void Drops(double now, float dt);
    void WriteLayer();
    void Hide();
    AudioSource* Wanted(bool incar, float& target) const;
    void TurnBlades();

    int _set = 0;
    float _alpha = 0;
    float _wiper = 0;
    float _wiperStep = 0;
    int _wipersState = 0;
    bool _raining = false;
    bool _pause = false;
    double _rainTransitionTime = 0;
    double _wiperPause = 0;
    float _rainAddBonus = 0;
    float _defRainInCarVolume = 0, _defRainOutsideVolume = 0;
    Ref<AudioSource> _rainAudio;
    float _rainAudioVolume = 0;
    std::vector<Vec3> _wiperRest;  ///< Local Euler angles of each blade, parked.
};

}  // namespace bly
