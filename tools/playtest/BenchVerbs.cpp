// Verbs that set a scene up for measuring speed, where a player would have to wait for it: the benchmarks of
// bench/play use them, the game's own play scripts do not.

#include "platform/core/Json.h"
#include "playtest/Features.h"
#include "playtest/Playtest.h"
#include "world/ZoClimate.h"

namespace bly {

void AddBenchVerbs(Playtest& playtest) {
    // weather TIME rain|dry: jumps to a time of day 0..1 and starts or stops the rain, as the climate switches.
    playtest.AddVerb("weather", [](const Arguments& args) {
        ZoClimate* climate = ZoClimate::Instance();
        if (!climate) throw ScriptFailure("there is no climate in this scene");
        const float time = args.Number(0);
        const std::string rain = args.Word(1);
        if (time < 0 || time > 1 || (rain != "rain" && rain != "dry"))
            throw ScriptFailure("weather wants a time of day 0..1 and rain or dry");
        climate->SetTime(time);
        if (climate->IsRaining() != (rain == "rain")) climate->SwitchRain();
    });
}

}  // namespace bly
