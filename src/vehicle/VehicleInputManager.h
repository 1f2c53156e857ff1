#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "data/GameEnums.h"
#include "platform/car/CarController.h"
#include "platform/core/Json.h"
#include "platform/render/LensFlare.h"
#include "traffic/PlayerVehicleLink.h"
#include "vehicle/PlayerInput.h"
#include "vehicle/VehicleRules.h"

namespace bly {

class AlarmBeacons;
class AudioSource;
class CameraFreeView;
class CameraSmoothFollow;
class CameraTopFollow;
class FuelTank;
class Material;
class MeshRenderer;
class ParticleSystem;
class Rain;
class TurnSignals;
class VehicleDashboard;
struct LifeSupportProperties;
struct PaintProperties;
struct VehicleProperties;
struct WheelProperties;

/// An accessory object below the vehicle's accessory root: shown when its slot holds its id.
class VehicleAccessory : public Component {
public:
    int ID = 0;
    AccessoryType Type = AccessoryType::eExhaust;
    static void Describe(Schema& s);
};

/// The player's vehicle: a car fed by the driver's input scheme, with gear requests and their grind guard, cruise
/// control, fuel, dirt, the catalogue's paint, wheels, accessories and equipment, headlamps, horn, turn signals and
/// the driving cameras. It is what the traffic and the world know as the player's vehicle.
class VehicleInputManager : public CarController, public PlayerVehicleLink {
public:
    static constexpr float SpawnSpeed = .25f;  ///< m/s forward at spawn, so that the wheels settle rolling.
    static constexpr float GripSpeed = 30;     ///< km/h displayed above which the tyres grip more with speed.

    std::vector<Ref<SceneObject>> Headlamps;
    std::vector<Ref<MeshRenderer>> ShadowCasters;
    std::vector<Ref<MeshRenderer>> PaintDirtTargets;
    std::vector<std::shared_ptr<Material>> PaintTextureTargets;
    std::shared_ptr<Material> Aluminium, Chrome;
    std::vector<Ref<SceneObject>> DrivingCameras;
    std::vector<Ref<SceneObject>> InteriorObjects, ExteriorObjects;
    Ref<VehicleDashboard> Dashboard;
    Ref<AudioSource> HornAudio;
    Ref<SceneObject> AccessoryRoot;

    static void Describe(Schema& s);

    // Spawn and the catalogue.
    void Initialize(VehicleProperties& vp, PlayerInput* input, int cam, GearboxType gearbox);
    void SetProperties(VehicleProperties& vp);
    void SetSuspensionProperties(float mass, float frontCoef, float rearCoef);
    void SetPaint(const PaintProperties* paint);
    void SetWheels(const WheelProperties* wheels);
    void SetAccessories(const std::array<int, AccessorySlots>& accessories);
    void SetLifeSupport(const std::vector<LifeSupportProperties>& items);

    /// The catalogue id of the entry last applied; -1 before any.
    int VehicleID() const { return _vehicleId; }
    Json SerializeState() const;
    void DeserializeState(Json& state);

    // Driving.
    void PerformGearboxAction(const GearRequest& request);
    void SetCruiseControl(std::function<void(bool)> state) { _cruise.Toggle(Velocity(), std::move(state)); }
    bool IsCruising() const { return _cruise.IsOn(); }
    float CruiseSpeed() const { return _cruise.SetSpeed(); }
    void PerformDirLeftAction();
    void PerformDirRightAction();
    void PerformHornAction(bool pressed);
    bool ChangeHeadlights();
    int ChangeBeam();
    bool IsHeadlamps() const;
    int GetHeadlampBeam() const { return _beam; }

    // Cameras.
    int ChangeCamera();
    int GetMaxCameras() const { return static_cast<int>(DrivingCameras.size()); }
    bool IsFirstPersonCamera() const;
    int GetActiveCamera() const { return _cam; }
    Component* CameraScript() const { return _mainCamera.Get(); }
    void OnMapShift(float x, float y, float z);
    void ResetDistancePosition();

    // Windscreen rain.
    void StartRain(bool rain);
    void PauseRain();
    void ResumeRain();
    /// The new wiper mode: 0 off, 1 normal, 2 fast; 0 without a windscreen to wipe.
    int OnWipers();
    bool IsRainSystemAvailable() const { return _rain.Get() != nullptr; }
    Rain* Windscreen() const { return _rain.Get(); }

    // Fuel, distance, dirt.
    void AddFuel(float litres);
    float GetFuelLevel() const;
    float GetFuelConsumed() const;
    void ResetFuelConsumed();
    FuelTank* Tank() const;
    /// Distance units since spawn: a cell counts 1000.
    int TravelDistance() const { return VehicleRules::TravelUnits(_travelDistance); }
    float TravelMetres() const { return _travelDistance; }
    float Dirt() const { return _dirt; }
    void SetDirt(float dirt);
    float Velocity() const { return Speed(); }

    AlarmBeacons* Beacons() const { return _beacons.Get(); }
    PlayerInput* Scheme() const { return _input.Get(); }
    TrafficWaypoint* Waypoint() const { return _currentWaypoint.Get(); }
    void SetWaypoint(TrafficWaypoint* waypoint);
    GearLayout Layout() const;

    // What traffic and the world ask.
    SceneObject* PlayerVehicle() const override { return &Object(); }
    TrafficWaypoint* PlayerWaypoint() const override { return Waypoint(); }
    bool NeedFreeRoad() const override;

    void GetInput(CarInput& input) override;
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnStep() override;
    void OnDestroy() override;
    void OnTriggerEnter(Collider& other) override;

private:
    int SetCamera(int cam);
    /// The top view shows no flare at the headlamps: the first one seen is kept for the other views.
    void TakeHeadlampFlares();
    void GiveBackHeadlampFlares();
    void ApplyDirt();
    void SetBeacons(AlarmBeacons* beacons, bool withButton);

    Ref<PlayerInput> _input;
    Ref<Component> _mainCamera;
    Ref<CameraSmoothFollow> _chase;
    Ref<CameraFreeView> _firstPerson;
    Ref<CameraTopFollow> _top;
    Ref<SceneObject> _cameraObject;
    Ref<TrafficWaypoint> _currentWaypoint;
    Ref<AlarmBeacons> _beacons;
    Ref<TurnSignals> _signals;
    Ref<Rain> _rain;
    std::vector<Ref<ParticleSystem>> _exhausts;
    Vec3 _prevPos{0};
    int _gear = -1;
    float _travelDistance = 0;
    float _dirt = 1;
    int _cam = 0;
    int _beam = 0;
    int _vehicleId = -1;
    std::vector<FlareSprite> _flare;
    bool _hasFlare = false;
    CruiseControl _cruise;
};

}  // namespace bly
