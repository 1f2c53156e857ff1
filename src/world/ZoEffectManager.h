#pragma once

#include <optional>
#include <vector>

#include "data/GameLayers.h"
#include "data/RuTools.h"
#include "platform/scene/Component.h"
#include "world/ZoAsset.h"

namespace bly {

/// A zone's report: which weather falls there and whether it is under the open sky.
struct EffectChange {
    int Effect = 0;      ///< `ZoEffectManager::RainZone` or `SnowZone`.
    bool Active = true;  ///< Outdoors.
};

/// Holds the scene's two weather effects and passes the reports of the effect zones to whoever listens (the
/// climate). Without a listener a report switches the effect object of that number on or off.
///
/// With `FollowCamera` its object keeps above the main camera, a little ahead of where the camera is going, so that
/// rain and snow fall wherever the player looks however fast the van goes; the particles themselves stay where they
/// were born.
class ZoEffectManager : public Component {
public:
    static constexpr int RainZone = 1;
    static constexpr int SnowZone = 2;
    static constexpr float MaxLeadSpeed = 60;  ///< m/s; a faster jump is a camera cut or a shift of the world.

    std::vector<Ref<SceneObject>> Effects;  ///< [0] the snow, [1] the rain.
    bool FollowCamera = false;
    Vec3 Offset{0, 0, 0};   ///< Metres from the camera, in the world's axes.
    float LeadSeconds = 0;  ///< How far ahead of the camera's motion, in seconds of it.

    static void Describe(Schema& s);
    static ZoEffectManager* Instance();

    void SetCallback(RuTools::CallbackArg<EffectChange> callback) { _callback = std::move(callback); }
    void ActivateEffect(int effectNumber, bool active);

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnAfterFrame() override;

private:
    RuTools::CallbackArg<EffectChange> _callback;
    std::optional<Vec3> _lastCamera;
    Vec3 _cameraVelocity{0};  ///< m/s, smoothed.
};

/// A placed zone that sets the weather kind and whether the player is outdoors when the player's vehicle enters it.
/// Its map record's custom element is [1 outdoors or 0, 2 snow or 1 rain].
class ZoEffectTrigger : public ZoAsset {
public:
    bool Outdoors = true;
    bool Snow = false;

    ZoEffectTrigger() { DrawDistance = ZoDrawDistance::Near; }
    static void Describe(Schema& s);

    Json SerializeCustom() const override;
    void DeSerializeCustom(const Json* custom) override;
    /// Something entered the zone's trigger; only the object tagged `PlayerTriggerTag` counts.
    void OnZoneEntered(const SceneObject& other);

protected:
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace bly
