#pragma once

#include "data/GameLayers.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace bly {

class Camera;
class GameDataProperties;
class GamepadPlayerInput;
class Light;
class LocalPlayer;
class PerformanceStats;
class SessionVehicle;
class TrafficWaypoint;
class ZoTollGate;

/// The controller of a scene: the player record, the persistent game-data object, the game pad and the automatic
/// switch to low quality. One a scene: `Instance()`; components that need more cast it to their kind.
class GameManager : public Component {
public:
    static constexpr float LowFrameRate = 20;  ///< Frames a second below which a run of slow frames counts.
    static constexpr float LowRunSeconds = 3;  ///< Seconds of slow frames that switch to low quality.

    Ref<SceneObject> GameDataPrefab;  ///< Template of "_GameData_".

    static void Describe(Schema& s);
    static GameManager* Instance();

    bool IsGamepad() const { return static_cast<bool>(_gamepadInput); }
    PerformanceStats* PerfStats() const { return _stats.Get(); }
    LocalPlayer& Local() const { return *_local; }
    /// The catalogue of "_GameData_", which is made from the template when the scene has none.
    GameDataProperties* GameData();
    bool AutoLowQuality() const { return _autoLowQuality; }

    virtual void OnAutoLowQuality();
    virtual void EnableCharacter(bool /*enable*/, bool /*input*/) {}

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

    Ref<GamepadPlayerInput> _gamepadInput;

private:
    Ref<PerformanceStats> _stats;
    LocalPlayer* _local = nullptr;
    Ref<GameDataProperties> _gamedata;
    bool _autoLowQuality = false;
    double _lowPerfStartTime = 0;
};

/// A scene with a player vehicle: its spawn, the sun light and the main camera.
class CarGameManager : public GameManager {
public:
    static constexpr float GroundProbe = 10;  ///< m below the spawn point searched for the ground.
    static constexpr float SpawnLift = .8f;   ///< m above the ground the vehicle appears.

    int LocalTestVehicle = -1;  ///< The vehicle still to be spawned; -1 for none.
    Ref<Light> DirectionalLight;
    Ref<Camera> MainCamera;

    static void Describe(Schema& s);
    static CarGameManager* Instance();

    SceneObject* LocalVehicle() const { return _localVehicle.Get(); }
    SessionVehicle* Vehicle() const;

    void OnAutoLowQuality() override;
    virtual SceneObject* GetSpawnPoint(int /*vehicleid*/) { return nullptr; }
    /// Puts the catalogue's vehicle on the ground below the spawn point, once a scene.
    virtual void SpawnLocalVehicle(int vehicleID);
    virtual TrafficWaypoint* GetPlayerVehicleWaypoint() const { return nullptr; }
    virtual float GetLowQualityCameraFarClip() const { return 150; }
    virtual void OnFuelStation(bool /*entered*/) {}
    virtual void OnTollGate(bool /*entered*/, ZoTollGate* /*gate*/) {}
    bool PossibleCollision(const Vec3& /*position*/) const { return false; }

protected:
    void OnStart() override;
    void ApplyShadows();

    Ref<SceneObject> _localVehicle;
};

}  // namespace bly
