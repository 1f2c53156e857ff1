// The drive's verbs and state keys: the way into it, the autopilot's drives and jobs, records kept between runs, and
// what a player sees of the vehicle, the job and the purse.

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "data/APIManager.h"
#include "data/LocalPlayer.h"
#include "data/PatientObjectData.h"
#include "platform/core/Clock.h"
#include "platform/core/Files.h"
#include "platform/core/Shared.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UIButton.h"
#include "playtest/Autopilot.h"
#include "playtest/Features.h"
#include "playtest/Playtest.h"
#include "session/SessionVehicle.h"
#include "session/ZoCarWash.h"
#include "session/ZoDepot.h"
#include "session/ZoGameManager.h"
#include "session/ZoTollGate.h"
#include "session/ui/GameMenuHelper.h"
#include "session/ui/OverlayManager.h"
#include "session/ui/RewardUI.h"
#include "traffic/TrafficManager.h"
#include "traffic/TrafficSystem.h"
#include "traffic/TrafficWaypoint.h"
#include "world/ZoAsset.h"
#include "world/ZoCell.h"
#include "world/ZoDestination.h"
#include "world/ZoManager.h"
#include "world/ZoPlayer.h"

namespace bly {
namespace {

float Round2(float v) {
    return std::round(v * 100) / 100;
}

/// Numbers within `tolerance`, lists element by element, the rest equal.
bool Close(const Json& a, const Json& b, double tolerance) {
    if (a.is_number() && b.is_number()) return std::abs(a.get<double>() - b.get<double>()) <= tolerance + 1e-9;
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!Close(a[i], b[i], tolerance)) return false;
        return true;
    }
    return a == b;
}

}  // namespace

void AddDriveVerbs(Playtest& playtest) {
    // record NAME KEY...: keeps the keys' values in the data folder, for `compare` in a later run.
    playtest.AddVerb("record", [&playtest](const Arguments& args) {
        const std::string name = args.Word(0);
        Json kept = Json::object();
        for (size_t i = 1;; ++i) {
            const std::string key = args.From(i);
            if (key.empty()) break;
            kept[args.Word(i)] = playtest.Value(args.Word(i));
        }
        if (kept.empty()) throw ScriptFailure("record wants a name and keys");
        if (!Shared<DataFolder>().Write("record-" + name + ".json", WriteJson(kept)))
            throw ScriptFailure("cannot write the record " + name);
    });
    // compare NAME [TOLERANCE]: every recorded key has its value again; numbers may differ by the tolerance.
    playtest.AddVerb("compare", [&playtest](const Arguments& args) {
        const std::string name = args.Word(0);
        const double tolerance = args.From(1).empty() ? 0 : args.Number(1);
        const std::optional<std::string> text = Shared<DataFolder>().Read("record-" + name + ".json");
        const std::optional<Json> kept = text ? ParseJson(*text) : std::nullopt;
        if (!kept || !kept->is_object()) throw ScriptFailure("no record " + name);
        for (const auto& [key, value] : kept->items()) {
            const Json now = playtest.Value(key);
            if (!Close(now, value, tolerance))
                throw ScriptFailure(key + " is " + WriteJson(now) + ", was " + WriteJson(value));
        }
    });
    // play SCRIPT [TIME]: closes the game as its window does, then the program starts again on the same data folder,
    // at TIME on the calendar when given (2026-01-06T09:00:00), and plays SCRIPT, whose outcome is the outcome. Lines
    // after it are never read.
    playtest.AddVerb("play", [&playtest](const Arguments& args) {
        const std::string script = args.Word(0);
        if (access(script.c_str(), R_OK) != 0) throw ScriptFailure("cannot read " + script);
        playtest.Quit();
        // At TIME on the calendar when given, as a player who comes back another day.
        std::vector<std::string> again{"--data-dir", Shared<DataFolder>().Root().string()};
        if (const std::string now = args.From(1); !now.empty()) again.insert(again.end(), {"--now", now});
        again.push_back(script);
        Playtest::StartAgain(std::move(again));
    });

    auto pilot = std::make_shared<Autopilot>(playtest);
    playtest.AddVerb("goto drive", [pilot](const Arguments&) { pilot->GotoDrive(); });
    playtest.AddVerb("drive", [pilot](const Arguments& args) {
        const std::string where = args.Word(0);
        if (where == "patient")
            pilot->Drive(Goal::Patient);
        else if (where == "hospital")
            pilot->Drive(Goal::Hospital);
        else if (where == "fuel")
            pilot->Drive(Goal::Fuel);
        else if (where == "garage")
            pilot->Drive(Goal::Garage);
        else if (where == "toll")
            pilot->DriveTo(Goal::Toll, args.Word(1));
        else if (where == "carwash")
            pilot->DriveTo(Goal::CarWash, args.Word(1));
        else if (where == "cell")
            pilot->DriveTo(Goal::Cell, args.Word(1));
        else
            throw ScriptFailure("drive patient, hospital, fuel, garage, or toll, carwash or cell X_Y, not \"" + where +
                                "\"");
    });
    playtest.AddVerb("deliver", [pilot](const Arguments& args) {
        const float jobs = args.Number(0);
        if (jobs < 1) throw ScriptFailure("deliver wants a number of jobs");
        pilot->Deliver(static_cast<int>(jobs));
    });

    playtest.AddKey("emergency", []() -> Json {
        ZoGameManager* session = DriveSession();
        if (!session) return Json();
        PatientObjectData* pod = session->Mission().Emergency();
        return Json(pod ? pod->Number : -1);
    });
    playtest.AddKey("on_board", []() -> Json {
        ZoGameManager* session = DriveSession();
        return session ? Json(session->Mission().OnBoard()) : Json();
    });
    playtest.AddKey("patients", [] { return Json(LocalPlayer::Instance().Patients); });
    playtest.AddKey("funds", [] { return Json(LocalPlayer::Instance().Funds()); });
    playtest.AddKey("ledger_funds", []() -> Json {
        APIManager* api = APIManager::Instance();
        return api ? Json(api->GetLedger().Funds()) : Json();
    });
    playtest.AddKey("cell", []() -> Json {
        ZoPlayer* player = DriveSession() ? ZoPlayer::Instance() : nullptr;
        return player && player->Cell() ? Json(player->Cell()->GetKey()) : Json();
    });
    playtest.AddKey("rescues", [pilot] { return Json(pilot->Rescues); });
    playtest.AddKey("passes", [pilot] { return Json(pilot->Passes); });
    playtest.AddKey("giveway_passes", [pilot] { return Json(pilot->GiveWayPasses); });
    playtest.AddKey("giveway_waits", [pilot] { return Json(pilot->GiveWayWaits); });
    playtest.AddKey("vehicle", [] { return Json(LocalPlayer::Instance().VehicleID); });
    playtest.AddKey("speed", []() -> Json {
        SessionVehicle* vehicle = DriveVehicle();
        return vehicle ? Json(Round2(vehicle->Velocity())) : Json();
    });
    playtest.AddKey("fuel", []() -> Json {
        SessionVehicle* vehicle = DriveVehicle();
        return vehicle ? Json(Round2(vehicle->FuelLevel())) : Json();
    });
    // Where the vehicle stands in its cell, which a new run's floating origin does not change.
    playtest.AddKey("cell_position", []() -> Json {
        SessionVehicle* vehicle = DriveVehicle();
        ZoPlayer* player = vehicle ? ZoPlayer::Instance() : nullptr;
        if (!player || !player->Cell()) return Json();
        const Vec3 p = vehicle->Object().Position() - player->Cell()->Object().Position();
        return Json::array({Round2(p.x), Round2(p.y), Round2(p.z)});
    });
    playtest.AddKey("position", []() -> Json {
        SessionVehicle* vehicle = DriveVehicle();
        if (!vehicle) return Json();
        const Vec3 p = vehicle->Object().Position();
        return Json::array({Round2(p.x), Round2(p.y), Round2(p.z)});
    });
}

}  // namespace bly
