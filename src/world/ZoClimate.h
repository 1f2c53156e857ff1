#pragma once

#include <array>
#include <memory>
#include <vector>

#include "data/RuTools.h"
#include "platform/scene/Component.h"
#include "world/ZoClimateData.h"

namespace bly {

class Material;
class RenderSettings;
struct ZoMaterialSwap;

/// What the driving session hears when the weather changes.
struct RainState {
    bool Raining = false;  ///< Rain, not snow, is falling.
    bool Outdoors = true;
};

/// The time of day and the weather of the driving scene. Once a second the clock moves on, the two day keyframes
/// around the time are blended and the blend goes to the sun, the ambient light, the fog, the sky and the main
/// camera's view distance. Every so often the weather may turn to rain (or snow, in a snow zone) or clear up; the
/// change blends in over `RainTransitionTime` and drives the rain and snow particles. Night and snow swap shared
/// materials: lit windows at night, white roofs in snow.
///
/// Times of day run 0..1 from midnight; a day lasts `DayLength` seconds, and 100000 or more stands the clock still.
class ZoClimate : public Component {
public:
    static constexpr float FrozenDayLength = 100000;  ///< s; from here on the clock does not move.
    static constexpr float NightEnd = .2f;            ///< Night is up to this time of day...
    static constexpr float NightStart = .8f;          ///< ...and from this one.
    static constexpr float TickSeconds = 1;
    static constexpr float FirstWeatherCheck = 45;   ///< s, plus up to `WeatherJitter`.
    static constexpr float WeatherCheck = 45;        ///< s between checks that changed nothing...
    static constexpr float WeatherAfterChange = 60;  ///< ...and after a change.
    static constexpr float WeatherJitter = 30;
    static constexpr float SunOffIntensity = .05f;   ///< At or below this the sun light is switched off.
    static constexpr float EffectOffStrength = .1f;  ///< At or below this weather strength the particles stop.
    enum EffectIndex { SnowEffect = 0, RainEffect = 1 };

    // Authored.
    Ref<SceneObject> SunLight;              ///< Carries the sun's `Light`.
    Ref<SceneObject> MainCam;               ///< Carries the camera whose far clip follows the keyframes.
    std::vector<ZoClimateData> DayClimate;  ///< In order of time; the first at time 0.
    ZoClimateData RainData, SnowData;
    float SunriseTime = .25f, SunsetTime = .75f;  ///< For the authoring tools.
    bool CanRain = true;
    float RainTransitionTime = 5;  ///< s
    float DayLength = 1200;        ///< s a game day
    float DaySpeed = 1;            ///< Factor on the clock by day (not at night), so that nights may pass slower.
    float StartTime = .25f;
    float TimeOfDay = 0;
    float RainProbability = .2f;  ///< Chance of a change per weather check; doubled while it rains.
    std::vector<MaterialMap> NightMatMaps, SnowMatMaps;
    /// Metres; above 0, the camera sees no further than this whatever the keyframes say, and the fog ends there too,
    /// so that the town fades out before the view does (low quality).
    float FarClipLimit = 0;

    static void Describe(Schema& s);
    static ZoClimate* Instance();

    bool Night() const { return TimeOfDay <= NightEnd || TimeOfDay >= NightStart; }
    bool Snow() const { return _issnow; }
    void SetSnow(bool snow) { _issnow = snow; }
    bool Outside() const { return _isOutside; }
    void SetOutside(bool outside) { _isOutside = outside; }
    bool IsRaining() const { return _israining; }
    const RuTools::CallbackArg<RainState>& RainCallback() const { return _onRainStateChanged; }
    void SetRainCallback(RuTools::CallbackArg<RainState> callback) { _onRainStateChanged = std::move(callback); }

    /// Jumps to a time of day 0..1.
    void SetTime(float t);
    /// Turns the weather at once, with a blend.
    void SwitchRain();
    void SetState(bool snow, bool outside);
    void SetSnowWeather(bool snow);
    /// The map's material swaps were applied: a map's day look becomes the swap's.
    void UpdateMaterials(const std::vector<ZoMaterialSwap>& swap);
    /// Stops the clock; `Resume` ticks at once and goes on.
    void Pause();
    void Resume();
    /// The effect manager's report of a zone: rain (1) or snow (2), outdoors or not.
    void OnEffectChanged(int effect, bool outdoors);

    // The state, for the session's HUD and for tests.
    /// What is applied to the scene now.
    const ZoClimateData& Current() const { return _current; }
    /// Weather strength 0..1.
    float RateMultiplier() const { return _rateMultiplier; }
    bool IsBlending() const { return _blending; }
    /// The clock tick is pending.
    bool IsClockRunning() const { return _timeTimer.IsActive(); }
    /// The next weather check is pending.
    bool IsWeatherPending() const { return _rainTimer.IsActive(); }
    /// The emission asked of an effect: particles a second, and whether it plays.
    float EffectRate(int effect) const { return _effects[effect].Rate; }
    bool EffectPlaying(int effect) const;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void OnQuit() override;

private:
    /// One weather particle effect, its base emission and what was last asked of it.
    struct Effect {
        Ref<SceneObject> Object;
        float BaseRate = 0;
        float Rate = 0;
        bool Playing = false;
    };

    void OnTime();
    void PrepareWeather();
    void ScheduleWeather(float seconds);
    void SetClimate(const ZoClimateData& from, const ZoClimateData& to);
    void BeginBlend();
    void RaiseRainState();
    void UpdateNightMaterials(bool night);
    void AdvancePair();
    ZoClimateData& ActiveWeather() { return _weatherIsSnow ? SnowData : RainData; }

    // The scene's side (ZoClimateScene.cpp): sun, render settings, camera, particles.
    void ApplyToScene();
    void FindEffects();
    void SetEffectRate(int effect, float rate);
    void PlayEffect(int effect, bool play);

    float _time = 0;
    size_t _from = 0, _to = 0;  ///< Indices into `DayClimate`; the ring runs on past the last to the first.
    ZoClimateData _current;
    bool _israining = false, _isOutside = true, _issnow = false;
    Timer _rainTimer, _timeTimer;
    double _rainTransition = 0;  ///< Game time at which the running weather blend began.
    bool _blending = false;
    RuTools::CallbackArg<RainState> _onRainStateChanged;
    bool _night = false;
    bool _weatherIsSnow = false;  ///< The active weather keyframe is `SnowData`.
    std::array<Effect, 2> _effects;
    float _rateMultiplier = 0;
    ZoClimateData _transitionData;
    Ref<RenderSettings> _settings;  ///< Found on first use.
};

}  // namespace bly
