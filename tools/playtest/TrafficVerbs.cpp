// The traffic's state keys: cars and street pedestrians active now.

#include <nlohmann/json.hpp>

#include "playtest/Features.h"
#include "playtest/Playtest.h"
#include "traffic/TrafficSystem.h"

namespace bly {

void AddTrafficVerbs(Playtest& playtest) {
    playtest.AddKey("traffic", []() -> Json {
        const TrafficSystem* system = TrafficSystem::Instance();
        return system ? Json(system->RunningCount()) : Json();
    });
    // The street pedestrians are not in the game yet, so no scene has them.
    playtest.AddKey("pedestrians", []() -> Json { return Json(); });
}

}  // namespace bly
