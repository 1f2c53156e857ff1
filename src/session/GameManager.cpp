/*
 * Registers the controller of the running scene, finds or makes the game-data object that outlives
 * scenes, and switches to low quality after a long enough run of slow frames. The car variant adds
 * the shadow and camera side of that switch and sets the player's vehicle on the ground.
 * `OnCreate` has to come before the other steps, because it sets the player record that they read
 * without a test.
 */
#include <nlohmann/json.hpp>

#include "session/GameManager.h"

#include "data/GameDataProperties.h"
#include "data/LocalPlayer.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Shared.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Schema.h"
#include "platform/scene/Template.h"
#include "session/SessionVehicle.h"
#include "session/ui/ProgressScroller.h"
#include "vehicle/InputSchemes.h"
#include "vehicle/ParticleEffects.h"

namespace bly {

void GameManager::Describe(Schema& s) {
    s.Field("GameDataPrefab", &GameManager::GameDataPrefab);
}

GameManager* GameManager::Instance() {
    return Current<GameManager>().Get();
}

void GameManager::OnCreate() {
    _local = &LocalPlayer::Instance();
    // The slot is overwritten without a test, so the controller created last is the one that
    // `Instance` returns.
    Current<GameManager>() = Ref<GameManager>(this, Life());
    Shared<Application>().RunInBackground = false;
}

void GameManager::OnDestroy() {
    // The scene's controller stays the one known until the next scene's takes over.
}

void GameManager::OnStart() {
    _stats = Get<PerformanceStats>();
}

GameDataProperties* GameManager::GameData() {
    if (_gamedata) return _gamedata.Get();
    // An object kept from an earlier scene is found by this name, so the copy made from the
    // template has to be given the same one, or the next scene would make another.
    SceneObject* object = FindObject("_GameData_");
    if (!object && GameDataPrefab) {
        object = &Instantiate(*GameDataPrefab);
        object->Name = "_GameData_";
        KeepAcrossScenes(*object);
    }
    if (object) _gamedata = object->Get<GameDataProperties>();
    return _gamedata.Get();
}

void GameManager::OnUpdate() {
    if (_autoLowQuality || _local->GameQuality != Quality::eAuto) return;
    const float fps = _stats ? _stats->FPS() : 0;
    const double now = Time().Now;
    if (fps > 0 && fps < LowFrameRate) {
        // A run that starts at 10 s switches once the time passes 13 s. A single reading of 0, or
        // of `LowFrameRate` and above, starts the wait afresh; a start time of 0 means that no run
        // is on.
        if (_lowPerfStartTime > 0 && now - _lowPerfStartTime > LowRunSeconds) {
            _autoLowQuality = true;
            OnAutoLowQuality();
        } else if (_lowPerfStartTime == 0) {
            _lowPerfStartTime = now;
        }
    } else {
        _lowPerfStartTime = 0;
    }
}

void GameManager::OnAutoLowQuality() {
    _local->GameQuality = Quality::eLow;
    if (Renderer* renderer = SharedStore::Find<Renderer>()) renderer->SetQuality(QualityLevel::Low);
}

// A scene with a player vehicle

void CarGameManager::Describe(Schema& s) {
    GameManager::Describe(s);
    s.Field("LocalTestVehicle", &CarGameManager::LocalTestVehicle)
        .Field("DirectionalLight", &CarGameManager::DirectionalLight)
        .Field("MainCamera", &CarGameManager::MainCamera);
}

CarGameManager* CarGameManager::Instance() {
    return dynamic_cast<CarGameManager*>(GameManager::Instance());
}

SessionVehicle* CarGameManager::Vehicle() const {
    return _localVehicle ? _localVehicle->Get<SessionVehicle>() : nullptr;
}

void CarGameManager::OnStart() {
    GameManager::OnStart();
    ApplyShadows();
}

void CarGameManager::ApplyShadows() {
    if (DirectionalLight) DirectionalLight->Shadows = Local().IsShadows();
}

void CarGameManager::OnAutoLowQuality() {
    // The base call goes first, so the player record already holds low quality when the shadow
    // setting is read again.
    GameManager::OnAutoLowQuality();
    if (MainCamera) MainCamera->Far = GetLowQualityCameraFarClip();
    ApplyShadows();
}

void CarGameManager::SpawnLocalVehicle(int vehicleID) {
    if (_localVehicle) return;
    try {
        SceneObject* spawn = GetSpawnPoint(vehicleID);
        if (!spawn) throw std::runtime_error("no spawn point");
        const Vec3 remembered = spawn->Position();
        RaycastHit hit;
        // With ground found at height 3 and an upright spawn point, the vehicle appears at 3.8.
        // Without a hit the point stays where it is. It is moved only for the making of the
        // vehicle and is put back afterwards.
        if (Shared<Physics>().Raycast(Ray{remembered, -Axis::Up}, hit, GroundProbe, MaskOf(GroundLayer)))
            spawn->SetPosition(hit.Point + spawn->Up() * SpawnLift);
        GameDataProperties* catalogue = GameData();
        VehicleProperties* vp = catalogue ? catalogue->GetVehicle(vehicleID) : nullptr;
        if (!vp) throw std::runtime_error("no catalogue entry");
        SceneObject& instance = Instantiate(LoadTemplate(vp->Prefab), spawn->Position(), spawn->Rotation());
        _localVehicle = &instance;
        instance.SetActive(true);
        spawn->SetPosition(remembered);
        // The template's root may be a mere holder; the vehicle to keep is then the object that
        // `Extract` returns.
        if (auto* extract = instance.Get<ExtractChildObjects>()) _localVehicle = extract->Extract();
    } catch (const std::exception& e) {
        // The session goes on without a vehicle; its later steps test for one.
        Log::Error("CarGameManager: vehicle {} could not be spawned: {}", vehicleID, e.what());
    }
}

}  // namespace bly
