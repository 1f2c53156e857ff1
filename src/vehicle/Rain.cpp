/*
 * Runs the rain on the glass, its sound and the wiper blades as small state machines stepped once
 * a frame by OnUpdate. SetRaining starts a sound fade and the filling or drying of the layers;
 * _set and _alpha hold which layer is changing and how far it is. MoveWiper owns the blade
 * position from 0 to 1, which both the blades and WriteLayer's material values follow. SetRaining
 * expects OnStart to have run, since OnStart records the volumes the fades aim at.
 */
#include "vehicle/Rain.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Clock.h"
#include "platform/core/Random.h"
#include "platform/render/Material.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Schema.h"

namespace bly {

namespace {
constexpr float ParkedBelow = .011f;  ///< A resting wiper at or below this turns up again.
constexpr float HeldLow = .01f;       ///< Where a running wiper turns at the bottom.
constexpr float FlickerLow = .7f;     ///< Both layers full: the first flickers between this and 1.
constexpr int WiperModes = 3;

// A renderer draws with what we write only when it is the shared material; the windscreen names it.
void Write(Material* material, const char* name, float value) {
    if (material) material->SetFloat(name, value);
}
}  // namespace

void Rain::Describe(Schema& s) {
    s.Field("Windscreen", &Rain::Windscreen)
        .Field("Mat", &Rain::Mat)
        .Field("Wipers", &Rain::Wipers)
        .Field("WiperSweep", &Rain::WiperSweep)
        .Field("RainInCar", &Rain::RainInCar)
        .Field("RainOutside", &Rain::RainOutside)
        .Field("FogStart", &Rain::FogStart)
        .Field("FogEnd", &Rain::FogEnd)
        .Field("CameraPlane", &Rain::CameraPlane);
}

void Rain::ResetMaterial() {
    Write(Mat.get(), "_Drops1", 0);
    Write(Mat.get(), "_Drops2", 0);
    Write(Mat.get(), "_WiperDir", 1);
    Write(Mat.get(), "_WiperAlpha", 0);
    Write(Mat.get(), "_WiperAdd", 0);
}

void Rain::OnStart() {
    // The drive's effect volume scales these with every other sound of the drive.
    if (AudioSource* inside = RainInCar.Get()) {
        _defRainInCarVolume = inside->Volume;
        inside->Volume = 0;
    }
    if (AudioSource* outside = RainOutside.Get()) {
        _defRainOutsideVolume = outside->Volume;
        outside->Volume = 0;
    }
    if (Windscreen) Windscreen->SetActive(false);
    ResetMaterial();
    // An empty entry still gets a rest angle, so both lists share their indexes.
    for (const Ref<SceneObject>& blade : Wipers) _wiperRest.push_back(blade ? blade->LocalEulerAngles() : Vec3{0});
}

void Rain::TurnBlades() {
    // The windscreen's sheet clears the arc the blades pass, whatever the layers are doing.
    Write(Mat.get(), "_Blade", _wiper);
    Write(Mat.get(), "_BladeDir", _wiperStep >= 0 ? 1.f : 0.f);
    for (size_t i = 0; i < Wipers.size() && i < _wiperRest.size(); ++i) {
        SceneObject* blade = Wipers[i].Get();
        if (!blade) continue;
        // Blades on either side of the middle turn opposite ways. The angle is built from the rest
        // pose, so no error adds up: at _wiper .5 and a sweep of 95 it is 47.5 degrees from rest.
        const float toward = blade->LocalPosition().x < 0 ? 1.f : -1.f;
        const Vec3 rest = _wiperRest[i];
        blade->SetLocalEulerAngles({rest.x, rest.y, rest.z + toward * WiperSweep * _wiper});
    }
}

AudioSource* Rain::Wanted(bool incar, float& target) const {
    target = incar ? _defRainInCarVolume : _defRainOutsideVolume;
    return incar ? RainInCar.Get() : RainOutside.Get();
}

void Rain::SetRaining(bool rain, bool incar) {
    const double now = Time().Now;
    if (rain && !_raining) {
        _raining = true;
        _rainTransitionTime = now;
        if (Windscreen) Windscreen->SetActive(true);
        ResetMaterial();
        if (AudioSource* old = _rainAudio.Get(); old) old->Stop();
        _rainAudio = Wanted(incar, _rainAudioVolume);
        if (AudioSource* source = _rainAudio.Get()) {
            source->Volume = 0;
            source->Loop = true;
            source->Play();
        }
    } else if (!rain && _raining) {
        _raining = false;
        _rainTransitionTime = now;
        // With _set above 1 Drops only flickers the first layer and returns, so drying would not
        // begin. Stepping back to 1 lets the upper layer dry first.
        if (_set > 1) _set = 1;
        _pause = false;
    }
}

int Rain::SwitchWipers() {
    _wipersState = (_wipersState + 1) % WiperModes;
    if (_wipersState > 0) _wiperStep = 1;
    return _wipersState;
}

void Rain::SetCamraLocation(bool incar) {
    float target = 0;
    // Without rain no source is wanted, so a sound still fading out is stopped at once here.
    AudioSource* wanted = _raining ? Wanted(incar, target) : nullptr;
    if (wanted != _rainAudio.Get()) {
        if (AudioSource* old = _rainAudio.Get()) old->Stop();
        _rainAudio = wanted;
    }
    _rainAudioVolume = target;
    AudioSource* source = _rainAudio.Get();
    if (!source) return;
    const double now = Time().Now;
    // A camera change during a fade joins it where it stands: 1 s into the 4 s, a target of .8
    // gives .2.
    source->Volume = _rainTransitionTime > 0
                         ? Lerp(0.f, target, static_cast<float>(now - _rainTransitionTime) / TransitionSeconds)
                         : target;
    source->Loop = true;
    if (!source->IsPlaying()) source->Play();
}

// The blade crosses its range in about 1 s in normal mode and .5 s in fast. _wiperPause holds the
// time at which a rest ends, or 0 while the blade moves.
void Rain::MoveWiper(double now, float dt) {
    const bool fast = _wipersState == 2;
    if (_wiperPause > 0) {
        if (now >= _wiperPause) {
            if (_wiper >= 1) {
                _wiperStep = -1;
            } else if (_wiper <= ParkedBelow) {
                _wiperStep = 1;
            }
            _wiperPause = 0;
            _rainAddBonus = 0;
        } else {
            // Resting builds up extra wipe strength, dropped when the rest ends: .4 s at 2 a
            // second gathers about .8.
            _rainAddBonus += BonusRate * dt;
        }
    } else {
        _wiper += _wiperStep * dt * (fast ? 2.f : 1.f);
    }
    const float rest = fast ? FastRest : NormalRest;
    // Switched off, the blade finishes its way and parks at 0 with no step. If it was resting at
    // the bottom at .01, it makes one more full sweep first, because the end of that rest turns it
    // up.
    if (_wipersState == 0) {
        if (_wiper > 1) {
            _wiper = 1;
            _wiperPause = now + NormalRest;
        } else if (_wiper < 0) {
            _wiper = 0;
            _wiperStep = 0;
            _set = 0;
        }
    } else if (_wiper > 1) {
        _wiper = 1;
        _wiperPause = now + rest;
    } else if (_wiper < 0) {
        _wiper = HeldLow;
        _wiperPause = now + rest;
    }
    TurnBlades();
}

void Rain::FadeSound(double now) {
    if (_rainTransitionTime <= 0) return;
    AudioSource* source = _rainAudio.Get();
    const float f = static_cast<float>(now - _rainTransitionTime) / TransitionSeconds;
    if (_raining) {
        if (f > 1) {
            if (source) source->Volume = _rainAudioVolume;
            _rainTransitionTime = 0;
        } else if (source) {
            source->Volume = Lerp(0.f, _rainAudioVolume, f);
        }
    } else if (1 - f < 0) {
        // The sound takes 4 s to fade while two full layers dry in about 2 s, so the glass is
        // normally dry by now. If _set is still above 0, Drops calls Hide later.
        _rainTransitionTime = 0;
        if (source) source->Volume = 0;
        if (_set == 0) Hide();
    } else if (source) {
        source->Volume = Lerp(0.f, _rainAudioVolume, 1 - f);
    }
}

void Rain::Hide() {
    if (Windscreen) Windscreen->SetActive(false);
    if (AudioSource* source = _rainAudio.Get()) {
        source->Volume = 0;
        source->Stop();
    }
}

void Rain::WriteLayer() {
    Material* m = Mat.get();
    Write(m, _set == 0 ? "_Drops1" : _set == 1 ? "_Drops2" : "_Drops3", _alpha);
    if (_wipersState == 2) {
        Write(m, "_WiperDir", 1);
        Write(m, "_WiperAlpha", 1);
        Write(m, "_WiperAdd", FastWiperAdd);
        return;
    }
    Write(m, "_WiperDir", _wiperStep >= 0 ? 1.f : 0.f);
    if (_wiper > 0) {
        Write(m, "_WiperAlpha", _wiper);
        Write(m, "_WiperAdd", _pause ? 0 : _wiper / 3 + _rainAddBonus);
    } else {
        Write(m, "_WiperAlpha", 0);
        Write(m, "_WiperAdd", 0);
    }
}

void Rain::Drops(double, float dt) {
    if (_pause) {
        WriteLayer();
        _alpha = MoveTowards(_alpha, 0, (_set <= 0 ? PausedBottomRate : PausedTopRate) * dt);
        if (_alpha <= 0 && _set > 0) {
            --_set;
            _alpha = 1;
        }
        return;
    }
    if (_set > 1) {
        Write(Mat.get(), "_Drops1", Random().Range(FlickerLow, 1.f));
        return;
    }
    WriteLayer();
    _alpha = MoveTowards(_alpha, _raining ? 1.f : 0.f, DropRate * dt);
    if (_raining && _alpha >= 1) {
        // A full first layer hands over to the second, which starts from 0. When that is full too,
        // _set becomes 2 and _alpha stays at 1, ready for drying.
        ++_set;
        if (_set == 1) _alpha = 0;
    } else if (!_raining && _alpha <= 0) {
        if (_set == 0) {
            // Waits for the sound's fade to be over, since Hide also stops the source.
            if (_rainTransitionTime <= 0) Hide();
        } else {
            --_set;
            _alpha = 1;
        }
    }
}

void Rain::OnUpdate() {
    const double now = Time().Now;
    const float dt = Time().Delta;
    // Comes before the windscreen test, so that the blades also move and park while the windscreen
    // object is hidden.
    MoveWiper(now, dt);
    if (!Windscreen || !Windscreen->IsActiveSelf()) return;
    FadeSound(now);
    Drops(now, dt);
}

}  // namespace bly
