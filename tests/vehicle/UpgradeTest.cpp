// Each upgrade the garage sells changes what the ambulance does on the road the way its card says: more power is
// quicker off the line, economy tuning burns less, the sport gearbox pulls harder, a bigger tank goes further.

#include <fmt/format.h>

#include <cstdio>

#include "data/GameDataProperties.h"
#include "data/VehicleProperties.h"
#include "platform/car/CarComponents.h"
#include "platform/car/Drivetrain.h"
#include "platform/car/FuelTank.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Template.h"
#include "support/GameTest.h"
#include "vehicle/AmbulanceVehicle.h"
#include "vehicle/InputSchemes.h"

namespace bly {
namespace {

constexpr float CruiseSpeed = 50 / 3.6f;  // m/s
constexpr float CellLength = 108;         // m, of a road cell

/// What the runs on a long flat road measure, with the automatic gearbox.
struct Figures {
    float ZeroToSixty = 99;    ///< s
    float ZeroToHundred = 99;  ///< s, through a change of gear or two
    float Top = 0;             ///< m/s, the most in the run
    float LitresPerKm = 0;     ///< held about 50 km/h
    float IdleLitres = 0;      ///< burnt idling for half a minute
    float TankCapacity = 0;    ///< litres
    /// Road cells on a full tank about 50 km/h.
    float Range() const { return LitresPerKm > 0 ? TankCapacity / LitresPerKm * 1000 / CellLength : 0; }
};

class UpgradeTest : public GameTest {
protected:
    UpgradeTest() {
        RegisterCarComponents(Shared<ComponentRegistry>());
        // A straight road of 100 m slabs, long enough for a minute at top speed.
        for (int z = -1; z < 24; ++z)
            Spawn(fmt::format(R"({{"name": "Ground", "position": [0, -0.5, {}], "components": [
                {{"type": "BoxCollider", "Size": [100, 1, 100]}}]}})",
                              z * 100 + 50));
        _scheme = &Spawn(R"({"name": "Tilt"})").Add<TiltPlayerInput>();
        _data = &Spawn(R"({"name": "_GameData_"})").Add<GameDataProperties>();
    }

    /// Owns exactly the given upgrades of the vehicle.
    static void Own(const VehicleProperties& vp, std::initializer_list<int> ids) {
        for (const UpgradeProperties& u : vp.Upgrades())
            u.SetOwned(std::find(ids.begin(), ids.end(), u.ID) != ids.end());
    }
    static void OwnAll(const VehicleProperties& vp) {
        for (const UpgradeProperties& u : vp.Upgrades()) u.SetOwned(true);
    }

    AmbulanceVehicle& Make(VehicleProperties& vp) {
        SceneObject& root = Instantiate(LoadAsset<Template>(vp.Prefab)->Root(), Vec3{0, .05f, 0}, Quat{1, 0, 0, 0});
        auto& car = *root.Get<AmbulanceVehicle>();
        vp.SetFuel(vp.Tank);
        car.Initialize(vp, _scheme, 2, GearboxType::eAutomatic);
        RunSeconds(1);
        return car;
    }
    void Remove(AmbulanceVehicle& car) {
        Destroy(&car.Object());
        RunFrames(2);
    }

    /// Full throttle from rest for `seconds`; then, from rest again, half a minute idling and a minute about 50 km/h
    /// (where the catalogue's consumption figure holds), held by the accelerator as a player holds it.
    Figures Drive(VehicleProperties& vp, float seconds) {
        Figures f;
        AmbulanceVehicle& car = Make(vp);
        f.TankCapacity = car.Tank()->TankCapacity();
        _scheme->OnAccelPress(true);
        for (int frame = 1; frame <= static_cast<int>(seconds * 30); ++frame) {
            RunFrames(1);
            const float t = static_cast<float>(frame) / 30;
            if (f.ZeroToSixty > 90 && car.Velocity() >= 60 / 3.6f) f.ZeroToSixty = t;
            if (f.ZeroToHundred > 90 && car.Velocity() >= 100 / 3.6f) f.ZeroToHundred = t;
            f.Top = std::max(f.Top, car.Velocity());
        }
        _scheme->OnAccelPress(false);
        Remove(car);

        AmbulanceVehicle& cruiser = Make(vp);
        // Idling first: the engine does the same work whatever is fitted, so its burn follows the figure alone.
        // The tank's count of litres burnt, which keeps its precision where the level near full would not.
        const auto burnt = [&cruiser] { return static_cast<double>(cruiser.Tank()->FuelConsumed); };
        const double start = burnt();
        RunSeconds(30);
        f.IdleLitres = static_cast<float>(burnt() - start);
        for (int frame = 0; frame < 600 && cruiser.Velocity() < CruiseSpeed; ++frame) {
            _scheme->OnAccelPress(true);
            RunFrames(1);
        }
        const SceneObject& root = cruiser.Object();
        const double before = burnt();
        const float z = root.Position().z;
        for (int frame = 0; frame < 1800; ++frame) {
            _scheme->OnAccelPress(cruiser.Velocity() < CruiseSpeed);
            RunFrames(1);
        }
        _scheme->OnAccelPress(false);
        f.LitresPerKm = static_cast<float>(burnt() - before) / ((root.Position().z - z) / 1000);
        Remove(cruiser);
        return f;
    }

    const Log::Capture _noPatients;  // this test's game data has the catalogue alone
    GameDataProperties* _data = nullptr;
    TiltPlayerInput* _scheme = nullptr;
};

TEST_F(UpgradeTest, EveryUpgradeChangesTheDrivingFiguresAsItsCardSays) {
    ASSERT_EQ(_data->Vehicles().size(), 6u);
    float fastest = 0;
    for (VehicleProperties& vp : _data->Vehicles()) {
        SCOPED_TRACE(vp.Prefab);
        Own(vp, {});
        const Figures stock = Drive(vp, 25);
        std::printf("  %-28s stock: 0-60 %.2f s, 0-100 %.2f s, %.3f L/km, %.0f cells on a tank\n", vp.Prefab.c_str(),
                    stock.ZeroToSixty, stock.ZeroToHundred, stock.LitresPerKm, stock.Range());
        EXPECT_GE(stock.ZeroToSixty, 4) << "0 to 60 km/h";
        EXPECT_LE(stock.ZeroToSixty, 8) << "0 to 60 km/h";
        EXPECT_GE(stock.Range(), 150) << "cells on a full tank";
        EXPECT_LE(stock.Range(), 300) << "cells on a full tank";
        for (const UpgradeProperties& u : vp.Upgrades()) {
            SCOPED_TRACE(u.Name);
            Own(vp, {u.ID});
            const Figures with = Drive(vp, 25);
            std::printf("    %-24s 0-60 %.2f s, 0-100 %.2f s, %.3f L/km, %.0f cells\n", u.Name.c_str(),
                        with.ZeroToSixty, with.ZeroToHundred, with.LitresPerKm, with.Range());
            if (u.Engine) {
                int power = 0, rpm = 0;
                EngineData::GetMaxPower(u.Engine->TorqueCurve, power, rpm);
                // The card's "+N power": quicker to 60; a loss of power never makes it quicker.
                if (power > 0) {
                    EXPECT_LT(with.ZeroToSixty, stock.ZeroToSixty - .02f) << "more power";
                } else {
                    EXPECT_GE(with.ZeroToSixty, stock.ZeroToSixty - .02f) << "no more power";
                }
                // Its "+x% fuel use": idling exactly so, and on the road clearly so for the economy tuning.
                const float base = vp.Engine.FuelConsumption;
                EXPECT_NEAR(with.IdleLitres / stock.IdleLitres, (base + u.Engine->FuelConsumption) / base, .002f);
                if (u.Engine->FuelConsumption < -1) {
                    EXPECT_LT(with.LitresPerKm, stock.LitresPerKm * .95f) << "economy";
                }
            }
            if (u.Gearbox) {
                EXPECT_LT(with.ZeroToHundred, stock.ZeroToHundred - .2f) << "shorter gearing and quicker shifts";
            }
            if (u.FuelTank > 0) {
                EXPECT_FLOAT_EQ(with.TankCapacity, stock.TankCapacity + u.FuelTank);
                EXPECT_GT(with.Range(), stock.Range() * (1 + u.FuelTank / stock.TankCapacity * .8f)) << "goes further";
            }
        }
        OwnAll(vp);
        const Figures all = Drive(vp, 60);
        Own(vp, {});
        const Figures plain = Drive(vp, 60);
        std::printf("    top speed: %.1f m/s stock, %.1f m/s with every upgrade\n", plain.Top, all.Top);
        EXPECT_GE(plain.Top, 26) << "every van's top speed";
        EXPECT_GT(all.Top, plain.Top) << "every upgrade together is faster";
        fastest = std::max(fastest, all.Top);
    }
    EXPECT_GE(fastest, 33) << "the fastest with every upgrade";
}

}  // namespace
}  // namespace bly
