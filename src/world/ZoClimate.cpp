/*
 * Moves a clock round a ring of day keyframes, blends the two about the current time, lays rain or
 * snow over the result and hands it to the scene. Two timers drive this, each armed again by its
 * own callback. The clock tick ends in `SetClimate`, where blending happens; the weather check
 * merely flips `_israining` and starts a blend that later ticks play out. Zone reports from the
 * effect manager choose between rain and snow and can arrive between ticks. Night and snow
 * overwrite shared materials, so both are undone on destroy and on quit.
 */
#include "world/ZoClimate.h"

#include <cmath>

#include "platform/core/Assets.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/Material.h"
#include "platform/scene/Schema.h"
#include "world/MaterialEditor.h"
#include "world/ZoEffectManager.h"

namespace bly {

void ZoClimate::Describe(Schema& s) {
    s.Field("SunLight", &ZoClimate::SunLight)
        .Field("MainCam", &ZoClimate::MainCam)
        .Field("DayClimate", &ZoClimate::DayClimate)
        .Field("RainData", &ZoClimate::RainData)
        .Field("SnowData", &ZoClimate::SnowData)
        .Field("SunriseTime", &ZoClimate::SunriseTime)
        .Field("SunsetTime", &ZoClimate::SunsetTime)
        .Field("CanRain", &ZoClimate::CanRain)
        .Field("RainTransitionTime", &ZoClimate::RainTransitionTime)
        .Field("DayLength", &ZoClimate::DayLength)
        .Field("DaySpeed", &ZoClimate::DaySpeed)
        .Field("StartTime", &ZoClimate::StartTime)
        .Field("TimeOfDay", &ZoClimate::TimeOfDay)
        .Field("RainProbability", &ZoClimate::RainProbability)
        .Field("NightMatMaps", &ZoClimate::NightMatMaps)
        .Field("SnowMatMaps", &ZoClimate::SnowMatMaps)
        .Method("SwitchRain", &ZoClimate::SwitchRain)
        .Method("Pause", &ZoClimate::Pause)
        .Method("Resume", &ZoClimate::Resume);
}

ZoClimate* ZoClimate::Instance() {
    return bly::Current<ZoClimate>().Get();
}

void ZoClimate::OnCreate() {
    bly::Current<ZoClimate>() = this;
    // `SetTime` indexes the first keyframe and takes indices modulo the count, so the list must
    // not be empty by then. With a single keyframe both ends of the pair are index 0.
    if (DayClimate.empty()) {
        Log::Error("ZoClimate: {} has no day keyframes; a plain noon stands in", Object().Path());
        DayClimate.push_back({.name = "noon", .time = .5f});
    }
    SetTime(StartTime);
}

void ZoClimate::OnStart() {
    if (ZoEffectManager* manager = ZoEffectManager::Instance())
        manager->SetCallback([this](const EffectChange& change) { OnEffectChanged(change.Effect, change.Active); });
    FindEffects();
    if (CanRain) ScheduleWeather(FirstWeatherCheck + Random().Range(0.f, WeatherJitter));
    _timeTimer = After(TickSeconds, [this] { OnTime(); });
}

// Both timer callbacks capture `this`, so they are cancelled first. The instance slot is cleared
// only while it still holds this object, since another climate may have taken it over in its
// `OnCreate`.
void ZoClimate::OnDestroy() {
    _rainTimer.Cancel();
    _timeTimer.Cancel();
    if (_night) UpdateNightMaterials(false);
    if (_issnow) SetSnowWeather(false);
    if (bly::Current<ZoClimate>().Get() == this) bly::Current<ZoClimate>() = nullptr;
}

void ZoClimate::OnQuit() {
    // Shared materials outlive the scene in the asset cache: leave them with their day look.
    if (_night) UpdateNightMaterials(false);
    if (_issnow) SetSnowWeather(false);
}

// The nearest keyframe always borders the stretch that holds `t`; the comparison tells on which
// side. With keyframes at 0, .25, .5 and .75, a time of .4 is nearest to .5 and lies before it, so
// the pair is .25 to .5. A time of .9 wraps to the pair .75 to 0.
void ZoClimate::SetTime(float t) {
    _time = t;
    size_t nearest = 0;
    for (size_t i = 1; i < DayClimate.size(); ++i)
        if (std::abs(DayClimate[i].time - t) < std::abs(DayClimate[nearest].time - t)) nearest = i;
    const size_t count = DayClimate.size();
    if (t >= DayClimate[nearest].time) {
        _from = nearest;
        _to = (nearest + 1) % count;
    } else {
        // `count` is added first because the unsigned index would wrap below zero when `nearest`
        // is 0.
        _from = (nearest + count - 1) % count;
        _to = nearest;
    }
    // `Night()` reads `TimeOfDay`, so this has to come before the check.
    TimeOfDay = t;
    if (Night() != _night) UpdateNightMaterials(Night());
    SetClimate(DayClimate[_from], DayClimate[_to]);
}

void ZoClimate::AdvancePair() {
    _from = _to;
    _to = (_to + 1) % DayClimate.size();
    Log::Debug("{} - {}", DayClimate[_from].ToString(), DayClimate[_to].ToString());
}

void ZoClimate::OnTime() {
    // A frozen clock skips only the time step; `SetClimate` still runs each tick, so weather keeps
    // blending.
    if (DayLength < FrozenDayLength) {
        float step = 1 / DayLength;
        // With `DayLength` 1200 and `DaySpeed` 2, the .6 of the day between the night limits takes
        // 360 s instead of 720, while the night keeps its 480 s.
        if (TimeOfDay > NightEnd && TimeOfDay < NightStart) step *= DaySpeed;
        _time += step;
        // The wrapping pair ends at time 0, which any later time would already exceed, so it waits
        // for the clock to pass 1 instead.
        if (DayClimate[_from].time < DayClimate[_to].time) {
            if (_time > DayClimate[_to].time) AdvancePair();
        } else if (_time > 1) {
            _time -= 1;
            AdvancePair();
        }
        TimeOfDay = _time;
        if (Night() != _night) UpdateNightMaterials(Night());
    }
    SetClimate(DayClimate[_from], DayClimate[_to]);
    _timeTimer = After(TickSeconds, [this] { OnTime(); });
}

void ZoClimate::SetClimate(const ZoClimateData& from, const ZoClimateData& to) {
    // The wrapping pair counts its end as 1: from .75 at time .9 the factor is .15 / .25 = .6.
    const float f =
        to.time > from.time ? (_time - from.time) / (to.time - from.time) : (_time - from.time) / (1 - from.time);
    ZoClimateData::Interpolate(from, to, f, _current);

    const double now = Time().Now;
    const float transition = std::max(RainTransitionTime, 1e-3f);
    // `d` runs 0 to .5, so at full strength the look is half day, half weather, and the particle
    // rate is 1. In both directions the blend starts at the snapshot `_transitionData`. Two
    // seconds into a 5 s onset, `d` is .2 and the look is .4 of the way to the mix; two seconds
    // into clearing, `d` is .3 and the snapshot still weighs .6. The sun angle is put back so that
    // weather never moves the sun.
    const auto blendWeather = [&](float d, bool towardsWeather) {
        _rateMultiplier = 2 * d;
        const Vec3 sunAngle = _current.SunAngle;
        const ZoClimateData w = ZoClimateData::Interpolate(_current, ActiveWeather(), d);
        ZoClimateData::Interpolate(towardsWeather ? _transitionData : w, towardsWeather ? w : _transitionData, 2 * d,
                                   _current);
        _current.SunAngle = sunAngle;
        const int inUse = _issnow ? SnowEffect : RainEffect;
        SetEffectRate(inUse, _rateMultiplier * _effects[inUse].BaseRate);
    };
    if (_israining) {
        float d = .5f;
        if (_blending) {
            d = static_cast<float>(now - _rainTransition) / transition;
            if (d > 1) {
                _blending = false;
                d = 1;
            }
            d *= .5f;
        }
        blendWeather(d, true);
    } else if (_blending) {
        float d = 1 - static_cast<float>(now - _rainTransition) / transition;
        if (d < 0) {
            _blending = false;
            d = 0;
        }
        blendWeather(d * .5f, false);
    }

    const int inUse = _issnow ? SnowEffect : RainEffect;
    if (_rateMultiplier <= EffectOffStrength && EffectPlaying(inUse)) {
        PlayEffect(inUse, false);
    } else if (_rateMultiplier > EffectOffStrength && !EffectPlaying(inUse)) {
        PlayEffect(inUse, true);
    }
    ApplyToScene();
}

void ZoClimate::BeginBlend() {
    // The snapshot is the look shown now, so a change in the middle of a blend does not jump.
    _rainTransition = Time().Now;
    _blending = true;
    _transitionData = _current;
}

void ZoClimate::ScheduleWeather(float seconds) {
    _rainTimer = After(seconds, [this] { PrepareWeather(); });
}

void ZoClimate::PrepareWeather() {
    // Returning without scheduling ends the chain of checks.
    if (!CanRain) return;
    const float r = Random().Value();
    const float p = RainProbability * (_israining ? 2 : 1);
    const bool change = r < p;
    if (change) {
        _israining = !_israining;
        // Left alone when it turns dry, because the clearing blend still mixes in
        // `ActiveWeather()`.
        if (_israining) _weatherIsSnow = _issnow;
        RaiseRainState();
        for (Effect& effect : _effects)
            SetEffectRate(static_cast<int>(&effect - _effects.data()), _rateMultiplier * effect.BaseRate);
        BeginBlend();
        Log::Debug("ZoClimate: the weather turns {}", _israining ? (_issnow ? "to snow" : "to rain") : "dry");
    }
    // The next check follows after 60 to 90 s if the weather changed, otherwise after 45 to 75 s.
    ScheduleWeather((change ? WeatherAfterChange : WeatherCheck) + Random().Range(0.f, WeatherJitter));
}

void ZoClimate::SwitchRain() {
    _israining = !_israining;
    BeginBlend();
    _weatherIsSnow = _issnow;
    for (size_t i = 0; i < _effects.size(); ++i)
        SetEffectRate(static_cast<int>(i), _rateMultiplier * _effects[i].BaseRate);
    RaiseRainState();
}

void ZoClimate::RaiseRainState() {
    if (_onRainStateChanged) _onRainStateChanged(RainState{_israining && !_issnow, _isOutside});
}

void ZoClimate::SetState(bool snow, bool outside) {
    _issnow = snow;
    _isOutside = outside;
    if (snow) SetSnowWeather(true);
}

void ZoClimate::SetSnowWeather(bool snow) {
    for (const MaterialMap& map : SnowMatMaps) map.Switch(snow);
}

// `_night` records what the materials show; callers compare it with `Night()` so that looks are
// copied only when night begins or ends.
void ZoClimate::UpdateNightMaterials(bool night) {
    _night = night;
    for (const MaterialMap& map : NightMatMaps) map.Switch(night);
}

void ZoClimate::UpdateMaterials(const std::vector<ZoMaterialSwap>& swap) {
    const auto adopt = [&](MaterialMap& map) {
        if (!map.Target) return;
        for (const ZoMaterialSwap& s : swap) {
            if (s.Base != map.Target->Name) continue;
            try {
                // The first swap naming the target decides. If its asset fails to load, the old
                // day look stays.
                map.Inactive = LoadAsset<Material>(s.Override);
            } catch (const AssetError& error) {
                Log::Error("ZoClimate: {}", error.what());
            }
            return;
        }
    };
    for (MaterialMap& map : NightMatMaps) adopt(map);
    for (MaterialMap& map : SnowMatMaps) adopt(map);
    if (_issnow) SetSnowWeather(true);
}

void ZoClimate::Pause() {
    _timeTimer.Cancel();
}

void ZoClimate::Resume() {
    // `OnTime` arms the timer itself, so calling it while a tick is pending would start a second
    // chain and double the clock's speed.
    if (!_timeTimer.IsActive()) OnTime();
}

void ZoClimate::OnEffectChanged(int effect, bool outdoors) {
    _isOutside = outdoors;
    for (const Effect& e : _effects)
        if (e.Object) e.Object->SetActive(outdoors);
    const bool snow = effect == ZoEffectManager::SnowZone;
    if (snow != _issnow) {
        // The snapshot and the stopping of the old particles both belong before `_issnow` changes,
        // as the old value picks the effect to stop.
        if (_israining) BeginBlend();
        // Only the kind in use is driven from here on; the other must not go on falling beside it.
        PlayEffect(_issnow ? SnowEffect : RainEffect, false);
        _issnow = snow;
        _weatherIsSnow = snow;
        SetSnowWeather(snow);
    }
    // Raised even if the kind of weather stayed the same, since the state also carries
    // `_isOutside`.
    RaiseRainState();
}

}  // namespace bly
