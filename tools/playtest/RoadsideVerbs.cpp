// The roadside's setups and keys: a save prepared by the game's own save code (a poor player, a dry tank, a dirty
// van), and what the roadside services change.

#include <nlohmann/json.hpp>

#include <cmath>

#include "data/APIManager.h"
#include "data/GameDataProperties.h"
#include "data/LocalPlayer.h"
#include "data/VehicleProperties.h"
#include "platform/core/Shared.h"
#include "platform/scene/Scene.h"
#include "playtest/Features.h"
#include "playtest/Playtest.h"
#include "session/SessionVehicle.h"
#include "session/ZoDepot.h"
#include "session/ZoGameManager.h"
#include "world/ZoCell.h"
#include "world/ZoManager.h"

namespace bly {
namespace {

SessionVehicle* Vehicle() {
    ZoGameManager* session = Shared<Scene>().Name() == "Zo_World" ? ZoGameManager::Instance() : nullptr;
    return session ? session->Vehicle() : nullptr;
}

ZoDepot* Depot() {
    ZoManager* world = Vehicle() ? ZoManager::Instance() : nullptr;
    if (!world) return nullptr;
    for (const Ref<ZoCell>& cell : world->LoadedCells())
        if (cell && cell->Object().IsActive())
            if (ZoDepot* depot = cell->Object().GetInChildren<ZoDepot>()) return depot;
    return nullptr;
}

VehicleProperties* SavedVehicle() {
    GameDataProperties* catalogue = GameDataProperties::Instance();
    return catalogue ? catalogue->GetVehicle(LocalPlayer::Instance().VehicleID) : nullptr;
}

float Round2(float v) {
    return std::round(v * 100) / 100;
}

}  // namespace

void AddRoadsideVerbs(Playtest& playtest) {
    // prepare KEY VALUE...: writes the save that the next run (`play`) starts from, as the game saves it, in the
    // menu: funds (the client's and the ledger's alike, both saved in the record), and the current vehicle's fuel
    // in litres, dirt (1 is clean), roll in degrees and the cell its drive resumes in.
    playtest.AddVerb("prepare", [](const Arguments& args) {
        if (Shared<Scene>().Name() != "Menu") throw ScriptFailure("prepare a save in the menu");
        LocalPlayer& local = LocalPlayer::Instance();
        for (size_t i = 0; !args.From(i).empty(); i += 2) {
            const std::string key = args.Word(i);
            VehicleProperties* saved = SavedVehicle();
            if (key == "cell") {
                // Out of the depot, at a lane entry of that cell, as a drive left there resumes.
                if (!saved) throw ScriptFailure("no current vehicle to prepare");
                saved->SetInDepot(false);
                saved->SetSpawnCell(args.Word(i + 1));
                saved->SetState(Json::object());
                continue;
            }
            const float value = args.Number(i + 1);
            if (key == "funds") {
                if (value < 0) throw ScriptFailure("funds are not negative");
                local.SetFunds(static_cast<int64_t>(value));
                if (APIManager* api = APIManager::Instance()) api->GetLedger().SetFunds(static_cast<int64_t>(value));
            } else if (key == "roll") {
                // The saved pose keeps only a turn about the van's length: it starts where a drive starts, turned
                // over by that many degrees (180 is on its roof).
                if (!saved) throw ScriptFailure("no current vehicle to prepare");
                saved->SetState(Json{{"rot", Json::array({0, 0, value})}});
            } else if ((key == "fuel" || key == "dirt") && !saved) {
                throw ScriptFailure("no current vehicle to prepare");
            } else if (key == "fuel") {
                saved->SetFuel(value);
            } else if (key == "dirt") {
                saved->SetDirt(value);
            } else {
                throw ScriptFailure("prepare funds N, fuel LITRES, dirt 0..1, roll DEGREES or cell KEY, not \"" + key +
                                    "\"");
            }
        }
        if (!local.Save(GameDataProperties::Instance())) throw ScriptFailure("the game did not save");
    });

    // The current vehicle's ferry ticket, as its saved record holds it.
    playtest.AddKey("ticket", []() -> Json {
        VehicleProperties* saved = SavedVehicle();
        return saved ? Json(saved->Ticket()) : Json();
    });
    // How clean the vehicle in the drive is: 1 is clean.
    playtest.AddKey("dirt", []() -> Json {
        SessionVehicle* vehicle = Vehicle();
        return vehicle ? Json(Round2(vehicle->Dirt())) : Json();
    });
    // The home garage: "inside" with the van on its floor, "open" with its door up, else "outside"; null when it
    // is not loaded.
    playtest.AddKey("garage", []() -> Json {
        const ZoDepot* depot = Depot();
        if (!depot) return Json();
        return Json(depot->VehicleInside() ? (depot->DoorOpen() ? "inside open" : "inside")
                    : depot->DoorOpen()    ? "open"
                                           : "outside");
    });
    // How upright the vehicle in the drive stands: 1 on its wheels, -1 on its roof.
    playtest.AddKey("upright", []() -> Json {
        SessionVehicle* vehicle = Vehicle();
        return vehicle ? Json(Round2(Dot(vehicle->Object().Up(), Axis::Up))) : Json();
    });
}

}  // namespace bly
