#pragma once

#include <map>
#include <memory>
#include <vector>

#include "data/GameLayers.h"
#include "platform/core/Math.h"
#include "session/SessionVehicle.h"
#include "world/ZoAsset.h"

namespace bly {

class Animator;
class Material;
class MeshRenderer;
class PatientObjectData;
class ZoGameManager;

/// The looks an accident site draws from: crashed cars' paints, patients' clothes and skins.
struct AccidentColorData {
    std::vector<std::shared_ptr<Material>> VehicleMaterials, Clothes, Skins;

    static void Describe(Schema& s);
    /// The material at `id`; a negative id picks one at random. None for an empty list or an id past its end.
    std::shared_ptr<Material> GetSkin(int id) const { return Pick(Skins, id); }
    std::shared_ptr<Material> GetClothes(int id) const { return Pick(Clothes, id); }
    static std::shared_ptr<Material> Pick(const std::vector<std::shared_ptr<Material>>& list, int id);
};

/// An accident site placed in a cell: a lying patient, crashed cars and a pick-up trigger. Each time its cell
/// loads it asks the session whether it is the current emergency's, and shows itself only then.
class ZoPatient : public ZoAsset {
public:
    int Number = 0;
    std::string Name;
    int PatientClothes = -1;  ///< Negative: random.
    int PatientSkin = -1;     ///< Negative: random.
    int Category = 2;
    Ref<SceneObject> Patient;
    std::vector<Ref<MeshRenderer>> Vehicles;  ///< Material slot 1 is the paint.
    Ref<MeshRenderer> PatientRenderer;        ///< Slot 0 skin, slot 1 clothes.
    Ref<SceneObject> Marker;                  ///< The particle marker above the site.
    AccidentColorData ColorData;

    static void Describe(Schema& s);
    /// The site whose trigger the player's vehicle is in.
    static ZoPatient* Current();
    static void SetCurrent(ZoPatient* site);

    Json SerializeCustom() const override;
    void DeSerializeCustom(const Json* custom) override;
    void Show(bool visible) override;

    void EnableTrigger(bool enabled);
    void HidePatient();
    /// The site as the ambulance loading its patient sees it.
    Ref<AccidentSite> Site() { return Ref<AccidentSite>(&_link, Life()); }
    void Reset(bool showpickup);
    void RestoreState();
    void ShowParticle(bool show);
    void CreateVehicleColorData();
    void SetPatientMaterials();
    bool IsAccepted() const { return _visible; }
    bool IsShownAndEnabled() const;

protected:
    void OnCreate() override;

private:
    struct StateRecord {
        Vec3 pos{0};
        Quat rot;
    };
    void Record(SceneObject& object);

    struct Link final : AccidentSite {
        explicit Link(ZoPatient& site) : Owner(site) {}
        Link(const Link&) = delete;
        void HidePatient() override { Owner.HidePatient(); }
        MeshRenderer* PatientRenderer() const override { return Owner.PatientRenderer.Get(); }
        void EnableTrigger(bool enabled) override { Owner.EnableTrigger(enabled); }
        ZoPatient& Owner;
    };

    Link _link{*this};
    std::vector<std::pair<Ref<SceneObject>, StateRecord>> _state;
    Ref<SceneObject> _trigger;
    bool _visible = false;
};

/// The hospital in its cell: a door that opens, an interior, a marker, and where a vehicle leaving the depot
/// appears.
class ZoHospital : public ZoAsset {
public:
    Ref<SceneObject> Interior;
    Ref<SceneObject> HospitalParticle;
    Ref<Animator> DoorAnimator;
    Ref<SceneObject> Spawn;

    static void Describe(Schema& s);
    void OpenDoor();
    void CloseDoor();
    void ShowParticle(bool show);
};

/// Relays the player's vehicle (the collider tagged "ZoTrigger") in and out of a site's pick-up zone.
class PatientTriggerHelper : public Component {
public:
    static void Describe(Schema&) {}

protected:
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    ZoPatient* Site();
    Ref<ZoPatient> _site;
};

/// A trigger zone of a hospital, which it finds among its parents.
class HospitalZone : public Component {
public:
    static void Describe(Schema&) {}

protected:
    ZoHospital* Hospital();

private:
    Ref<ZoHospital> _hospital;
};

/// The hospital's doorway: the door opens while the player's vehicle is in it.
class HospitalDoorHelper : public HospitalZone {
protected:
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

/// The hospital's arrival zone: the patient is handed in here.
class HospitalTriggerHelper : public HospitalZone {
protected:
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

}  // namespace bly
