// The traffic's state keys: cars and street pedestrians active now, whether cars are set down, on the move and in
// the player's sight, and what the traffic watch saw go wrong.

#include <nlohmann/json.hpp>

#include <memory>

#include "platform/core/Clock.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"
#include "playtest/Features.h"
#include "playtest/Playtest.h"
#include "traffic/PlayerVehicleLink.h"
#include "traffic/TrafficCar.h"
#include "traffic/TrafficSystem.h"
#include "traffic/TrafficWatch.h"
#include "world/ZoManager.h"

namespace bly {

namespace {

/// The watch over every drive of the run; it starts on each new spawner.
struct Watching {
    TrafficWatch Watch;
    Ref<TrafficSystem> System;
    double Last = 0;
};

}  // namespace

void AddTrafficVerbs(Playtest& playtest) {
    playtest.AddKey("traffic", []() -> Json {
        const TrafficSystem* system = TrafficSystem::Instance();
        return system ? Json(system->RunningCount()) : Json();
    });
    // Whether the spawner is setting cars down, and how many running cars are on the move, faster than a walk.
    playtest.AddKey("traffic_spawning", []() -> Json {
        const TrafficSystem* system = TrafficSystem::Instance();
        return system ? Json(system->IsTicking()) : Json();
    });
    playtest.AddKey("traffic_moving", []() -> Json {
        const TrafficSystem* system = TrafficSystem::Instance();
        if (!system) return Json();
        int moving = 0;
        for (const Ref<SceneObject>& car : system->Running())
            if (const Rigidbody* body = car ? car->Get<Rigidbody>() : nullptr; body && Length(body->Velocity()) > 1)
                ++moving;
        return Json(moving);
    });
    // How far the nearest running car on the vehicle physics is from the player's vehicle, m: a script waits for one
    // to come by before a screenshot.
    playtest.AddKey("traffic_physics_near", []() -> Json {
        TrafficSystem* system = TrafficSystem::Instance();
        const SceneObject* player = system ? system->PlayerVehicle() : nullptr;
        if (!player) return Json();
        float nearest = -1;
        for (const Ref<SceneObject>& car : system->Running())
            if (const TrafficCar* driver = car ? car->Get<TrafficCar>() : nullptr; driver && driver->IsPhysical())
                if (const float d = Distance(car->Position(), player->Position()); nearest < 0 || d < nearest)
                    nearest = d;
        return nearest < 0 ? Json() : Json(nearest);
    });
    // Running cars that the player could see from the driver's seat: within the distance at which the spawner keeps
    // them, with nothing between (another car in the way hides one).
    playtest.AddKey("traffic_in_sight", []() -> Json {
        TrafficSystem* system = TrafficSystem::Instance();
        const SceneObject* player = system ? system->PlayerVehicle() : nullptr;
        if (!player) return Json();
        const Vec3 eye = player->Position() + player->Up() * 1.5f;
        int seen = 0;
        for (const Ref<SceneObject>& car : system->Running()) {
            if (!car) continue;
            const Vec3 to = car->Position() + car->Up() * .8f - eye;
            const float length = Length(to);
            if (length > system->RemoveDistance) continue;
            RaycastHit hit;
            // The ray starts inside the player's vehicle, which it does not see.
            if (length < .1f ||
                !Shared<Physics>().Raycast({eye, to / length}, hit, length + 1, DefaultRaycastLayers,
                                           TriggerQuery::Ignore) ||
                hit.Object().IsWithin(car.Get()))
                ++seen;
        }
        return Json(seen);
    });
    // The street figures out walking now, wherever the world manager is.
    playtest.AddKey("pedestrians", []() -> Json {
        ZoManager* world = ZoManager::Instance();
        return world ? Json(world->Pedestrians().ActiveCount()) : Json();
    });

    auto watching = std::make_shared<Watching>();
    playtest.AddFrameWatcher([watching](double) {
        TrafficSystem* system = TrafficSystem::Instance();
        if (system != watching->System.Get()) {
            watching->Watch.Forget();
            watching->System = system;
            watching->Last = Time().Now;
        }
        if (!system) return;
        const float dt = static_cast<float>(Time().Now - watching->Last);
        watching->Last = Time().Now;
        const PlayerVehicleLink* link = Current<PlayerVehicleLink>().Get();
        watching->Watch.Look(*system, system->PlayerVehicle(), link && link->NeedFreeRoad(), dt);
    });
    // Summed over the whole run, every drive of it: the faults, and what the watch saw in figures and words.
    playtest.AddKey("traffic_faults", [watching]() -> Json { return watching->Watch.Seen().Faults(); });
    playtest.AddKey("traffic_watch", [watching]() -> Json {
        const TrafficWatch::Figures& f = watching->Watch.Seen();
        // The distance off the lane by kind: the worst, and what 95 in 100 looks stay within.
        const auto lane = [](const TrafficWatch::LaneKeeping& k) {
            return Json{{"looks", k.Looks}, {"worst", k.Worst}, {"p95", k.Within(.95f)}};
        };
        return Json{{"off_road", f.OffRoad},
                    {"red_runs", f.RedRuns},
                    {"long_stands", f.LongStands},
                    {"kept_in_pool", f.KeptInPool},
                    {"late_stops", f.LateStops},
                    {"worst_offset", f.WorstOffset},
                    {"longest_stand", f.LongestStand},
                    {"mean_running", f.MeanRunning()},
                    {"watched", f.WatchedSeconds},
                    {"simple_lane", lane(f.Simple)},
                    {"physics_lane", lane(f.Physical)},
                    {"log", f.Log}};
    });
}

}  // namespace bly
