// The player's vehicle as the state line shows it: which one, how fast, how much fuel, where.

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "platform/core/Math.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "playtest/Features.h"
#include "playtest/Playtest.h"
#include "traffic/PlayerVehicleLink.h"
#include "vehicle/VehicleHost.h"
#include "vehicle/VehicleInputManager.h"

namespace bly {
namespace {

constexpr const char* DriveScene = "zo_world";

bool InDrive() {
    if (Current<VehicleHost>().Get()) return true;
    std::string name = Shared<Scene>().Name();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name == DriveScene;
}

/// The vehicle the player drives; null outside a drive (the garage's vehicle on its stand does not count).
const VehicleInputManager* Driven() {
    if (!InDrive()) return nullptr;
    const PlayerVehicleLink* link = Current<PlayerVehicleLink>().Get();
    SceneObject* object = link ? link->PlayerVehicle() : nullptr;
    return object ? object->Get<VehicleInputManager>() : nullptr;
}

}  // namespace

void AddVehicleVerbs(Playtest& playtest) {
    playtest.AddKey("vehicle", []() -> Json {
        const VehicleInputManager* v = Driven();
        return v && v->VehicleID() >= 0 ? Json(v->VehicleID()) : Json();
    });
    playtest.AddKey("speed", []() -> Json {
        const VehicleInputManager* v = Driven();
        if (!v) return Json();
        // How fast the body moves, sliding and reversing included; the wheels' speed stands in without a body.
        const Rigidbody* body = v->Body();
        return Json(RoundTo(body ? Length(body->Velocity()) : v->Velocity(), 3));
    });
    playtest.AddKey("fuel", []() -> Json {
        const VehicleInputManager* v = Driven();
        return v ? Json(RoundTo(v->GetFuelLevel(), 3)) : Json();
    });
    playtest.AddKey("position", []() -> Json {
        const VehicleInputManager* v = Driven();
        if (!v) return Json();
        const Vec3 p = v->Object().Position();
        return Json::array({RoundTo(p.x, 3), RoundTo(p.y, 3), RoundTo(p.z, 3)});
    });
}

}  // namespace bly
