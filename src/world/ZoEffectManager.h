#pragma once

#include <vector>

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
class ZoEffectManager : public Component {
public:
    static constexpr int RainZone = 1;
    static constexpr int SnowZone = 2;

    std::vector<Ref<SceneObject>> Effects;  ///< [0] the snow, [1] the rain.

    static void Describe(Schema& s);
    static ZoEffectManager* Instance();

    void SetCallback(RuTools::CallbackArg<EffectChange> callback) { _callback = std::move(callback); }
    void ActivateEffect(int effectNumber, bool active);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    RuTools::CallbackArg<EffectChange> _callback;
};

/// A placed zone that sets the weather kind and whether the player is outdoors when the player's vehicle enters it.
/// Its map record's custom element is [1 outdoors or 0, 2 snow or 1 rain].
class ZoEffectTrigger : public ZoAsset {
public:
    static constexpr const char* PlayerTag = "ZoTrigger";

    bool Outdoors = true;
    bool Snow = false;

    ZoEffectTrigger() { DrawDistance = ZoDrawDistance::Near; }
    static void Describe(Schema& s);

    Json SerializeCustom() const override;
    void DeSerializeCustom(const Json* custom) override;
    /// Something entered the zone's trigger; only the object tagged `PlayerTag` counts.
    void OnZoneEntered(const SceneObject& other);

protected:
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace bly
