#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace bly {

class Material;
class TrafficCar;
class TrafficWaypoint;

/// The driving scene's traffic spawner. It owns a fixed pool of cars placed in the scene (simple and physics cars
/// alike), puts one on a lane node ahead of the player every tick while there is room, and takes cars back when they
/// are far away, far ahead and driving off, on a cell that goes away, or at the end of the loaded road. Pooled cars
/// are inactive; no car is made or destroyed while the scene runs.
class TrafficSystem final : public Component {
public:
    /// The session's extra veto: true lets a car spawn at the node.
    using SafeCheck = std::function<bool(const TrafficWaypoint&)>;

    static constexpr float FirstTickDelay = 2;            ///< s, after start with `AutoStart`
    static constexpr float RemoveInterval = .5f;          ///< s between removal sweeps
    static constexpr float SpawnFastSpeed = 20;           ///< km/h: a car this fast heading for a node keeps it free
    static constexpr float SpawnCarClearanceSq = 64;      ///< m²: no spawn this near another car
    static constexpr float SpawnPlayerClearanceSq = 100;  ///< m²
    static constexpr float SightSearchDistance = 16;      ///< m of path before a hidden node may be taken
    static constexpr float PhysicsGroundRay = 2;          ///< m below the node
    static constexpr float PhysicsGroundLift = 1;         ///< m above the node that the ray starts

    // Authored.
    std::vector<Ref<SceneObject>> Vehicles;
    bool AutoStart = false;
    int VehicleLimit = 5;
    float TickInterval = 2;      ///< s
    float SpawnDistance = 50;    ///< m of path
    bool CheckSpawnRay = false;  ///< spawn only out of the player's sight
    LayerMask SpawnOcclusionMask = 0;
    float RemoveDistance = 140;        ///< m
    float RemoveOtherDirection = -90;  ///< m along the car's heading; below it the car has left the player behind
    LayerMask Ground = 0;              ///< for placing a physics car
    std::vector<std::shared_ptr<Material>> BodyColors;

    static void Describe(Schema& s);
    static TrafficSystem* Instance();

    void SetCustomSafeCheck(SafeCheck check) { _customSafeCheck = std::move(check); }
    void Suspend();
    void Resume();
    void Clear();
    /// Takes back every car heading into the branch under `cell`.
    void ReleaseCell(const SceneObject& cell);
    void RemoveRunning(SceneObject& car);

    /// Whether the player can see `node`: nothing of `SpawnOcclusionMask` lies between.
    bool IsPlayerVisible(const SceneObject& player, const TrafficWaypoint& node) const;
    static float CalcSimpleDistance(const Vec3& p1, const Vec3& p2);
    SceneObject* PlayerVehicle();

    int RunningCount() const { return static_cast<int>(_running.size()); }
    int AvailableCount() const { return static_cast<int>(_available.size()); }
    const std::vector<Ref<SceneObject>>& Running() const { return _running; }
    bool IsTicking() const { return _spawnTimer.IsActive(); }
    /// One spawn tick now, as the timer runs it.
    void SpawnTick();
    /// The candidates the last tick collected.
    const std::vector<Ref<TrafficWaypoint>>& Candidates() const { return _spawns; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnStep() override;
    void OnDestroy() override;

private:
    /// Collects candidates along the road from `node`; false when the walk came to no node where a car may be set
    /// down, safe now or not.
    bool FindSpawns(TrafficWaypoint& node, const SceneObject& player, float distance);
    bool IsSafeSpawn(const TrafficWaypoint& node);
    void AddCandidate(TrafficWaypoint* node, const SceneObject& player, bool unseen);
    /// Places the car at the node; false when it cannot stand there.
    bool Place(SceneObject& car, TrafficWaypoint& node);
    void RemoveSweep();

    std::vector<Ref<SceneObject>> _available, _running;
    std::vector<Ref<TrafficWaypoint>> _spawns;
    std::vector<Ref<SceneObject>> _tempList;
    Ref<SceneObject> _vehicle;
    Timer _spawnTimer;
    int _freeVehicles = 0;
    double _nextRemove = 0;
    SafeCheck _customSafeCheck;
};

}  // namespace bly
