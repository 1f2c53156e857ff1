// The traffic's state keys: cars and street pedestrians active now.

#include <nlohmann/json.hpp>

#include "playtest/Features.h"
#include "playtest/Playtest.h"
#include "traffic/TrafficSystem.h"
#include "world/ZoManager.h"

namespace bly {

void AddTrafficVerbs(Playtest& playtest) {
    playtest.AddKey("traffic", []() -> Json {
        const TrafficSystem* system = TrafficSystem::Instance();
        return system ? Json(system->RunningCount()) : Json();
    });
    // The street figures out walking now, wherever the world manager is.
    playtest.AddKey("pedestrians", []() -> Json {
        ZoManager* world = ZoManager::Instance();
        return world ? Json(world->Pedestrians().ActiveCount()) : Json();
    });
}

}  // namespace bly
