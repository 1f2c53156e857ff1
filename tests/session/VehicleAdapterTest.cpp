/*
 * Runs the session's vehicle adapter on a real car prefab standing on a ground box, and checks the
 * town's site and hospital templates for the components the session needs. The fixture prepares
 * ground, input scheme and game data; Make then puts the car together from the first vehicle
 * entry. The first test follows a patient from the road into the car, and the second only inspects
 * the templates.
 */
#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "data/GameDataProperties.h"
#include "data/VehicleProperties.h"
#include "platform/car/CarComponents.h"
#include "platform/core/Assets.h"
#include "platform/physics/PrimitiveColliders.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Template.h"
#include "session/VehicleAdapter.h"
#include "session/ZoPatient.h"
#include "support/GameTest.h"
#include "vehicle/AmbulanceVehicle.h"
#include "vehicle/InputSchemes.h"

namespace bly {
namespace {

/// The session's handle on the real ambulance, and the town's accident site and hospital as the session sees them.
class VehicleAdapterTest : public GameTest {
protected:
    // The car component types are registered before Make instantiates the car prefab. The ground
    // box is 1 m high and centred at -0.5, so its top lies at y = 0.
    VehicleAdapterTest() {
        RegisterCarComponents(Shared<ComponentRegistry>());
        Spawn(
            R"({"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "Size": [100, 1, 100]}]})");
        _scheme = &Spawn(R"({"name": "Tilt"})").Add<TiltPlayerInput>();
        _data = &Spawn(R"({"name": "_GameData_"})").Add<GameDataProperties>();
    }
    // The car starts 5 cm above the ground and settles. The tank is filled before Initialize, and
    // the first test expects about 60 from the adapter after a second of idling.
    VehicleAdapter& Make() {
        VehicleProperties& vp = *_data->GetVehicle(0);
        SceneObject& car = Instantiate(LoadAsset<Template>(vp.Prefab)->Root(), Vec3{0, .05f, 0}, Quat{1, 0, 0, 0});
        auto& adapter = car.Add<VehicleAdapter>();
        vp.SetFuel(vp.Tank);
        adapter.Initialize(vp, _scheme, 2, GearboxType::eAutomatic);
        return adapter;
    }
    TiltPlayerInput* _scheme = nullptr;
    GameDataProperties* _data = nullptr;
};

TEST_F(VehicleAdapterTest, TheAmbulanceLoadsTheSitesPatientThroughTheAdapter) {
    VehicleAdapter& vehicle = Make();
    SceneObject& siteObject =
        Instantiate(LoadAsset<Template>("town/objects/accident_site")->Root(), Vec3{10, 0, 0}, Quat{1, 0, 0, 0});
    ZoPatient* site = siteObject.Get<ZoPatient>();
    ASSERT_NE(site, nullptr) << "the town's accident site is the session's";
    site->Reset(true);
    RunSeconds(1);
    EXPECT_LT(vehicle.Velocity(), .5f);
    EXPECT_NEAR(vehicle.FuelLevel(), 60, .05f) << "idling burns a little";
    EXPECT_FALSE(vehicle.IsPatient());

    bool loaded = false;
    // LoadPatient takes the site and the callback, and StartPatientLoading sets the loading going.
    // The figure changes places within that call, before a frame has run; the callback arrives
    // later, within 2.2 s.
    vehicle.LoadPatient(site->Site(), nullptr, [&] { loaded = true; });
    vehicle.StartPatientLoading();
    EXPECT_FALSE(site->Patient->IsActiveSelf()) << "the figure leaves the road";
    EXPECT_TRUE(vehicle.IsPatient()) << "and lies on the stretcher";
    RunSeconds(2.2f);
    EXPECT_TRUE(loaded);
    EXPECT_FALSE(site->IsShownAndEnabled()) << "the site's pick-up zone is off";
    vehicle.ShowPatient(false);
    EXPECT_FALSE(vehicle.IsPatient());
}

TEST_F(VehicleAdapterTest, TheTownsSitesAndHospitalsCarryTheirRelays) {
    SceneObject& site = Instantiate(LoadAsset<Template>("town/objects/accident_site")->Root());
    SceneObject* pickup = site.Find("Pickup");
    ASSERT_TRUE(pickup && pickup->Get<PatientTriggerHelper>());
    // The zone reaches across both lanes of the road the site faces: the near lane's middle is 7.75 m ahead of it.
    const BoxCollider* zone = pickup->Get<BoxCollider>();
    ASSERT_TRUE(zone && zone->IsTrigger());
    // The box is centred on the pickup object, so its edges lie half its depth either side. With
    // the far lane's middle 3.5 m beyond the near one's, at 11.25 m, and 1 m to spare at each end,
    // the zone must start before 6.75 m and end past 12.25 m.
    const float nearEdge = pickup->LocalPosition().z - zone->Size().z / 2, farEdge = nearEdge + zone->Size().z;
    EXPECT_LT(nearEdge, 7.75f - 1);
    EXPECT_GT(farEdge, 7.75f + 3.5f + 1);
    EXPECT_GT(site.Get<ZoAsset>()->PrefabId, 0) << "the town gives the id";

    SceneObject& hospital = Instantiate(LoadAsset<Template>("town/objects/hospital")->Root());
    ASSERT_NE(hospital.Get<ZoHospital>(), nullptr);
    // The trigger helper sits on the Arrival child, not on the hospital's root, so renaming that
    // child in the template breaks this lookup.
    SceneObject* arrival = hospital.Find("Arrival");
    ASSERT_TRUE(arrival && arrival->Get<HospitalTriggerHelper>());
    EXPECT_NE(hospital.Get<ZoHospital>()->HospitalParticle.Get(), nullptr);
}

}  // namespace
}  // namespace bly
