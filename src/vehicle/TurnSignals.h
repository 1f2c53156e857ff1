#pragma once

#include <functional>
#include <memory>

#include "platform/scene/Component.h"
#include "vehicle/LampPulse.h"

namespace bly {

class AudioClip;
class AudioSource;
class Material;

/// The phase of the blinkers as the HUD's buttons show it.
struct BlinkerPhase {
    bool Left = false, Right = false;
    bool On = false;  ///< From the top of a pulse until it begins to fade.
};

/// Left and right blinkers. They tick, tell the HUD their phase, and cancel themselves once a turn has been made and
/// the wheel has come back.
class TurnSignals : public Component {
public:
    static constexpr float ArmSteer = .4f;     ///< Steering away from where it was when set: the turn is made.
    static constexpr float CancelSteer = .2f;  ///< Back within this of it: the turn is over.
    static constexpr float BlinkVolume = .3f;

    std::shared_ptr<Material> DirLeftMat, DirRightMat;
    float InitialIntensity = .01f;
    std::shared_ptr<AudioClip> BlinkAudio;

    /// The driver's steering input, -1..1; the vehicle sets it. Without one the signals never cancel.
    std::function<float()> SteerInput;

    static void Describe(Schema& s);

    void SetSignalsCallback(std::function<void(const BlinkerPhase&)> callback) { _phaseCallback = std::move(callback); }
    void SetDirLights(bool left, bool right);
    bool Left() const { return _left; }
    bool Right() const { return _right; }
    void Initialize(std::shared_ptr<Material> left, std::shared_ptr<Material> right);

protected:
    void OnCreate() override;
    void OnStep() override;

private:
    float Steer() const { return SteerInput ? SteerInput() : 0; }
    void Write(float value);
    void Report(bool on) const;

    LampPulse _pulse;
    bool _left = false, _right = false;
    float _turnStart = 0;
    bool _autoOff = false;
    bool _phaseEventDone = false;
    std::function<void(const BlinkerPhase&)> _phaseCallback;
    Ref<AudioSource> _sound;
};

/// The reversing lamp: it comes up while reverse is in and goes down when it is out, without blinking.
class ReverseLights : public Component {
public:
    static constexpr float Rate = 10;  ///< Intensity per second: full in 0.1 s.

    std::shared_ptr<Material> ReverseMat;
    float InitialIntensity = 0;
    /// Whether reverse is in; the vehicle sets it.
    std::function<bool()> InReverse;

    static void Describe(Schema& s);
    void Initialize(std::shared_ptr<Material> material);
    float Intensity() const { return _value; }

protected:
    void OnCreate() override;
    void OnStep() override;

private:
    float _start = 0, _value = 0;
};

/// One pulsing beacon with its light.
class BeaconLight : public Component {
public:
    std::shared_ptr<Material> BeaconMat;
    float InitialIntensity = .01f;
    Ref<class Light> Beacon;

    static void Describe(Schema& s);
    void Activate(bool active);
    void ActivateOn() { Activate(true); }
    void ActivateOff() { Activate(false); }
    bool IsActive() const { return _active; }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    LampPulse _pulse;
    bool _active = false;
};

}  // namespace bly
