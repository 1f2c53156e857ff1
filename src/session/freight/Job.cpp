/*
 * Reads freight jobs and their destinations from JSON lists by position, giving 0 or empty text
 * for missing elements.
 */
#include <nlohmann/json.hpp>

#include "session/freight/Job.h"

#include "data/RuTools.h"

namespace bly {

namespace {

const Json* At(const Json& list, size_t i) {
    return list.is_array() && i < list.size() ? &list[i] : nullptr;
}

// A value of another type is not converted; it counts as empty text.
std::string Text(const Json& list, size_t i) {
    const Json* value = At(list, i);
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

int Number(const Json& list, size_t i) {
    const Json* value = At(list, i);
    return value ? RuTools::ToInt(*value) : 0;
}

}  // namespace

JobDestination::JobDestination(const Json& list)
    : Index(Number(list, 0)), SimpleDistance(Number(list, 1)), Reward(Number(list, 2)), Name(Text(list, 3)) {}

Job::Job(const Json& list) : Source(list) {
    // Source already holds the list here, even if it is unusable and the other fields keep their
    // defaults.
    if (!list.is_array() || list.empty()) return;
    ID = Number(list, 0);
    CargoID = Number(list, 1);
    Name = Text(list, 2);
    Weight = Number(list, 3);
    if (const Json* light = At(list, 4)) LightTruck = RuTools::ToInt(*light) != 0;
    TrailerType = Text(list, 5);
    CargoType = Text(list, 6);
}

std::string Job::Destination() const {
    if (Targets.empty()) return {};
    const std::string& first = Targets.front();
    // Searching from the end keeps blanks inside the place name: "North Bay 2" gives "North Bay".
    const size_t blank = first.rfind(' ');
    return blank == std::string::npos ? first : first.substr(0, blank);
}

}  // namespace bly
