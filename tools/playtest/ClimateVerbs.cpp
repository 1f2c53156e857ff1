// The climate's verbs and keys: a fixed time of day and a chosen weather, so a script can look at the town at night
// or in the snow.

#include <nlohmann/json.hpp>

#include "platform/core/Json.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/SceneObject.h"
#include "playtest/Features.h"
#include "playtest/Playtest.h"
#include "world/ZoClimate.h"
#include "world/ZoEffectManager.h"

namespace bly {

namespace {

ZoClimate& Climate() {
    ZoClimate* climate = ZoClimate::Instance();
    if (!climate) throw ScriptFailure("no climate: the drive has not started");
    return *climate;
}

}  // namespace

void AddClimateVerbs(Playtest& playtest) {
    // time_of_day T: the clock stands at T (0 midnight, 0.5 noon) until the script sets another.
    playtest.AddVerb("time_of_day", [](const Arguments& args) {
        const float t = args.Number(0);
        if (t < 0 || t >= 1) throw ScriptFailure("a time of day lies from 0 up to 1");
        ZoClimate& climate = Climate();
        climate.DayLength = ZoClimate::FrozenDayLength;
        climate.SetTime(t);
    });
    // weather clear|rain|snow: the weather blends to it as it does when it changes by itself, and then stays.
    playtest.AddVerb("weather", [](const Arguments& args) {
        const std::string kind = args.Word(0);
        if (kind != "clear" && kind != "rain" && kind != "snow")
            throw ScriptFailure("weather clear, rain or snow, not \"" + kind + "\"");
        ZoClimate& climate = Climate();
        climate.CanRain = false;
        if (kind != "clear" && climate.Snow() != (kind == "snow"))
            climate.OnEffectChanged(kind == "snow" ? ZoEffectManager::SnowZone : ZoEffectManager::RainZone,
                                    climate.Outside());
        if (climate.IsRaining() != (kind != "clear")) climate.SwitchRain();
    });

    playtest.AddKey("time_of_day", [] {
        const ZoClimate* climate = ZoClimate::Instance();
        return climate ? Json(climate->TimeOfDay) : Json(nullptr);
    });
    // What falls here when the weather turns: "snow" or "rain", as the last weather zone (or the start cell) said.
    playtest.AddKey("falls", [] {
        const ZoClimate* climate = ZoClimate::Instance();
        return climate ? Json(climate->Snow() ? "snow" : "rain") : Json(nullptr);
    });
    // Rain drops or snowflakes in the air around the camera just now.
    playtest.AddKey("falling", [] {
        const ZoEffectManager* manager = ZoEffectManager::Instance();
        if (!manager) return Json(nullptr);
        size_t live = 0;
        for (const Ref<SceneObject>& effect : manager->Effects)
            if (const ParticleSystem* particles = effect ? effect->GetInChildren<ParticleSystem>(true) : nullptr)
                live += particles->Particles().size();
        return Json(live);
    });
    playtest.AddKey("weather", [] {
        const ZoClimate* climate = ZoClimate::Instance();
        if (!climate) return Json(nullptr);
        return Json(!climate->IsRaining() ? "clear" : climate->Snow() ? "snow" : "rain");
    });
}

}  // namespace bly
