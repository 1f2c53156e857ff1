#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "data/GameLayers.h"
#include "platform/core/Color.h"
#include "platform/core/Math.h"
#include "session/freight/FireObjectData.h"
#include "world/ZoAsset.h"

namespace bly {

class AudioSource;
class Camera;
class FireUI;
class ParticleSystem;
class UILabel;
class ZoGameManager;

/// The sensor on a fire's collider: how much water hits it now, and where.
class WaterParticles : public Component {
public:
    static void Describe(Schema&) {}

    /// The collision events of one particle system with this object, by their intersection points.
    void ReportCollisions(ParticleSystem& system, std::span<const Vec3> intersections);
    int HitCount() const { return _hitCount; }
    Vec3 HitLocation() const { return _hitLocation; }
    ParticleSystem* LastSystem() const { return _last.Get(); }

protected:
    void OnParticleCollision(SceneObject& other) override;
    void OnUpdate() override;

private:
    std::vector<Vec3> _events;
    Ref<ParticleSystem> _last;
    Vec3 _hitLocation{0};
    int _hitCount = 0;
};

/// A fire site placed in a cell: an unburnt look, detail levels of flames, steam and the hose a fire engine aims.
/// Nothing in the game initialises one, so it stays unburnt.
class ZoFire : public ZoAsset {
public:
    /// A particle system's authored start values, which the fire's strength scales.
    struct ParticleSettings {
        Vec2 Speed{0}, Size{0}, Lifetime{0};
    };

    /// One flame: its health, its sensor and its particles.
    struct Fire {
        float MinHealth = 50, MaxHealth = 100;
        Ref<WaterParticles> FireCollider;
        std::vector<Ref<ParticleSystem>> Particles;

        static void Describe(Schema& s);
        void Initialize(const FireObjectData& record);
        void Update(float dt);
        float Health() const { return _health; }
        float MaxHealthValue() const { return _maxHealth; }
        void SetWaterPower(float power, UILabel* hudText) {
            _waterPower = power;
            _hudText = hudText;
        }

    private:
        void Scale(float t);
        void Tell(const std::string& text, const Color& color, float seconds);

        float _health = 0, _maxHealth = 0, _waterPower = 0;
        UILabel* _hudText = nullptr;
        Ref<AudioSource> _audio;
        std::vector<ParticleSettings> _settings;
    };

    /// One detail level of the fire.
    struct FireLod {
        Ref<SceneObject> LodObject;
        Ref<Camera> FireCam;
        Ref<SceneObject> HoseLocation;
        std::vector<Fire> Fires;

        static void Describe(Schema& s);
        void Initialize(const FireObjectData& record);
        float Health() const;
        float MaxHealth() const;
        int WaterHitCount() const;
        Vec3 WaterHitLocation() const;
        void UpdateFires(float dt);
        void SetWaterPower(float power, FireUI* overlay);
    };

    int Number = 0;
    FireCategory FireCat = FireCategory::eNormal;
    std::string Name;
    Ref<SceneObject> DefaultObject;
    Ref<ParticleSystem> Steam;
    Ref<SceneObject> Hose;
    Ref<SceneObject> VehiclePos;
    std::vector<FireLod> Lods;

    static void Describe(Schema& s);
    /// The fire whose trigger the player is in.
    static ZoFire* Current();
    static void SetCurrent(ZoFire* fire);

    void Initialize(const FireObjectData& record);
    void Reset();
    int GetMaxLod() const { return static_cast<int>(Lods.size()) - 1; }
    bool HasActiveLevel() const { return _lod != nullptr; }
    bool Extinguished() const { return _lod && _lod->Health() == 0; }
    void EnableTrigger(bool enable);

protected:
    void OnCreate() override;

private:
    FireLod* _lod = nullptr;
    int _lodIndex = -1;
    Ref<ZoGameManager> _zogm;
    Ref<FireUI> _overlay;
    Ref<SceneObject> _vehicle;
    Ref<SceneObject> _trigger;
    std::unique_ptr<FireObjectData> _record;
    Ref<ParticleSystem> _hose;
    Ref<AudioSource> _steamAudio;
};

/// Below a fire: relays the player's vehicle trigger once the fire burns.
class FireTriggerHelper : public Component {
public:
    static void Describe(Schema&) {}

protected:
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

/// The fire station's building: placed like any object, with nothing more to it.
class ZoFireDepot : public ZoAsset {
public:
    static void Describe(Schema& s) { ZoAsset::Describe(s); }
};

/// A hydrant: counts the player's vehicle colliders in its trigger and tells the session of the first in and the
/// last out.
class ZoWaterHydrant : public ZoAsset {
public:
    static void Describe(Schema& s) { ZoAsset::Describe(s); }
    int Count() const { return _count; }

protected:
    void OnDisable() override { _count = 0; }
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    int _count = 0;
};

}  // namespace bly
