#pragma once

// A flat, dry world built in code with one reference ambulance in it: a van of 2,800 kg on a 3.3 m wheelbase. Header
// only, so that the benchmark shares it.

#include <fmt/format.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioSystem.h"
#include "platform/car/Axles.h"
#include "platform/car/CarComponents.h"
#include "platform/car/CarController.h"
#include "platform/car/CarSound.h"
#include "platform/car/Drivetrain.h"
#include "platform/car/FuelTank.h"
#include "platform/core/Clock.h"
#include "platform/core/Json.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Template.h"

namespace bly::carrig {

/// The ambulance as data. `set` replaces fields: {"Drivetrain": {"FinalDrive": 5.6}} merges into that component.
inline std::string AmbulanceJson(const Vec3& position = {0, .3f, 0}, float yaw = 0, const nlohmann::json& set = {}) {
    nlohmann::json car = nlohmann::json::parse(R"({
      "name": "Ambulance",
      "components": [
        {"type": "Rigidbody", "Mass": 2800, "AngularDrag": 0.02},
        {"type": "BoxCollider", "Size": [1.95, 1.9, 5.6], "Center": [0, 1.4, 0.1]},
        {"type": "CarDynamics", "CenterOfMass": [0, 0.75, 0.2], "InertiaBox": [1.95, 1.9, 5.6], "DragArea": 2.0},
        {"type": "Axles",
         "Front": {"Position": [0, 0.25, 1.8], "Track": 1.72, "WheelRadius": 0.36, "WheelInertia": 1.6,
                   "SuspensionTravel": 0.3, "SuspensionRate": 55000, "BumpDamping": 3800, "ReboundDamping": 5200,
                   "AntiRollRate": 30000, "MaxSteerAngle": 34, "BrakeTorque": 2600, "Grip": 0.92,
                   "LoadSensitivity": 0.15},
         "Rear": {"Position": [0, 0.25, -1.5], "Track": 1.72, "WheelRadius": 0.36, "WheelInertia": 1.6,
                  "SuspensionTravel": 0.3, "SuspensionRate": 50000, "BumpDamping": 3800, "ReboundDamping": 5200,
                  "AntiRollRate": 14000, "Powered": true, "BrakeTorque": 1600, "HandbrakeTorque": 2400,
                  "Grip": 1.05, "LoadSensitivity": 0.1}},
        {"type": "Drivetrain",
         "TorqueCurve": [{"rpm": 1000, "torque": 180}, {"rpm": 2000, "torque": 240}, {"rpm": 3000, "torque": 270},
                         {"rpm": 4000, "torque": 255}, {"rpm": 5000, "torque": 215}, {"rpm": 5600, "torque": 180}],
         "GearRatios": [-4.0, 0, 4.5, 2.6, 1.7, 1.25, 1.0], "FinalDrive": 6.6, "ShiftTime": 0.5,
         "fuelConsumptionAtConstantSpeed": 9.5},
        {"type": "FuelTank", "tankCapacity": 60, "currentFuel": 60},
        {"type": "CarSound"},
        {"type": "HeldInputCar"}
      ]})");
    for (auto& component : car["components"]) {
        const std::string type = component["type"];
        if (set.contains(type)) component.merge_patch(set[type]);
    }
    car["position"] = {position.x, position.y, position.z};
    car["rotation"] = {0, yaw, 0};
    return car.dump();
}

/// A bare runtime that takes exactly one physics step a frame, with the physics and car components.
class World {
public:
    World() {
        std::random_device random;
        _folder = std::filesystem::temp_directory_path() / ("bly-car-" + std::to_string(random()));
        std::filesystem::create_directories(_folder / "assets");
        auto clock = std::make_unique<VirtualClock>();
        clock->FrameSeconds = GameTime::Step;
        _runtime = std::make_unique<Runtime>(RuntimeOptions{_folder / "assets", _folder / "data", std::move(clock), 1});
        SharedStore::Install(std::make_unique<AudioSystem>(AudioOutput::None));
        RegisterPhysicsComponents(Shared<ComponentRegistry>());
        RegisterCarComponents(Shared<ComponentRegistry>());
    }
    ~World() {
        _runtime.reset();
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }
    World(const World&) = delete;

    SceneObject& Spawn(const std::string& json) {
        const std::optional<Json> document = ParseJson(json);
        if (!document) throw std::invalid_argument("not JSON: " + json);
        return Instantiate(Template::FromJson(*document, "car test")->Root());
    }
    /// A static box; `rotation` in degrees.
    SceneObject& Box(const std::string& name, const Vec3& centre, const Vec3& size, const Vec3& rotation = {},
                     float friction = .6f) {
        return Spawn(fmt::format(
            R"({{"name": "{}", "position": [{}, {}, {}], "rotation": [{}, {}, {}], "components": [
                {{"type": "BoxCollider", "Size": [{}, {}, {}], "Material": {{"Friction": {}}}}}]}})",
            name, centre.x, centre.y, centre.z, rotation.x, rotation.y, rotation.z, size.x, size.y, size.z, friction));
    }
    /// Flat ground whose top is y = 0, reaching 4 km along +z, in slabs of 100 m: the physics engine's ray test
    /// against one vast box is too rough even to find it.
    void Ground() {
        for (int x = -2; x < 2; ++x)
            for (int z = -2; z < 42; ++z) Box("Ground", {x * 100.f + 50, -.5f, z * 100.f + 50}, {100, 1, 100});
    }
    HeldInputCar& Car(const Vec3& position = {0, .3f, 0}, float yaw = 0, const nlohmann::json& set = {}) {
        return *Spawn(AmbulanceJson(position, yaw, set)).Get<HeldInputCar>();
    }
    void Steps(int count) {
        for (int i = 0; i < count; ++i) _runtime->Frame();
    }
    void Seconds(float seconds) { Steps(static_cast<int>(std::lround(seconds / GameTime::Step))); }

private:
    std::filesystem::path _folder;
    std::unique_ptr<Runtime> _runtime;
};

/// Starts the car rolling straight at `speed`, wheels turning with it, in the gear that suits the speed.
inline void Launch(HeldInputCar& car, float speed) {
    Rigidbody& body = *car.Body();
    body.SetVelocity(body.Rotation() * Axis::Forward * speed);
    for (Wheel* wheel : car.GetAxles()->AllWheels()) wheel->AngularVelocity = speed / car.GetAxles()->Front.WheelRadius;
    Drivetrain& drive = *car.GetDrivetrain();
    const float wheelRpm = speed / car.GetAxles()->Rear.WheelRadius * 60 / (2 * Pi) * drive.FinalDrive;
    int gear = drive.FirstGear();
    while (gear < drive.TopGear() && wheelRpm * drive.GearRatios[gear] > drive.ShiftUpRpm * .9f) ++gear;
    drive.SetGear(gear);
}

}  // namespace bly::carrig
