// The climate's state key.

#include <nlohmann/json.hpp>

#include "platform/core/Json.h"
#include "playtest/Features.h"
#include "playtest/Playtest.h"
#include "world/ZoClimate.h"

namespace bly {

void AddClimateVerbs(Playtest& playtest) {
    playtest.AddKey("time_of_day", [] {
        const ZoClimate* climate = ZoClimate::Instance();
        return climate ? Json(climate->TimeOfDay) : Json(nullptr);
    });
}

}  // namespace bly
