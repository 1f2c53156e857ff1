// The drive's climate rig over the real town: noon is bright, dusk warm, night dark but readable, rain and snow dull
// the light. With BLY_LOOK_DIR set, each view is also written there as a PNG to look at.

#include <cstdlib>

#include "platform/render/Camera.h"
#include "platform/render/Image.h"
#include "platform/render/RenderTarget.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Template.h"
#include "world/WorldTest.h"
#include "world/ZoClimate.h"
#include "world/ZoEffectManager.h"
#include "world/ZoIntersection.h"
#include "world/ZoPlayer.h"

namespace bly {
namespace {

class DriveLookTest : public GameTest {
protected:
    /// The town streamed in around the home hospital's drive, the climate rig, and a camera behind where the van
    /// starts, looking down the road.
    void MakeDrive() { MakeDrive("0_2", ZoDirection::ZoSouth); }
    /// The same from the start of a drive in cell `key`, entered from `entry`.
    void MakeDrive(const std::string& key, ZoDirection entry) {
        SceneObject& world = Instantiate(LoadTemplate("town/manager"));
        ZoManager& m = *world.Get<ZoManager>();
        m.SpawnCell.clear();  // the drive's own start is set here
        ASSERT_TRUE(m.LoadWorld("Assets/Maps/town.zo"));
        m.InitializeSpawn(key, entry);
        ASSERT_TRUE(m.SpawnPoint() && m.SpawnWaypoint());
        SceneObject& player = CreateObject("Player");
        player.SetPose(m.SpawnPoint()->Position(), m.SpawnPoint()->Rotation());
        player.Add<FakeVehicle>().At = m.SpawnWaypoint();
        m.InitializePlayer(player.Add<ZoPlayer>());

        _climate = Instantiate(LoadTemplate("climate/climate")).Get<ZoClimate>();
        _climate->DayLength = ZoClimate::FrozenDayLength + 1;
        _climate->CanRain = false;
        const Vec3 forward = player.Forward();
        _camera = &Spawn(R"({"name": "Eye", "tag": "MainCamera", "components": [{"type": "Camera",
            "FieldOfView": 60, "Near": 0.2, "OnDemand": true, "TargetSize": [640, 360]}]})");
        _camera->SetPosition(player.Position() - forward * 9.f + Vec3(0, 3.4f, 0));
        _camera->SetRotation(LookRotation(glm::normalize(forward - Vec3(0, .18f, 0)), {0, 1, 0}));
        RunSeconds(4);  // the neighbours stream in, one each half second
    }

    /// The view now, written to BLY_LOOK_DIR when set; its mean brightness 0..1.
    float Look(const std::string& name) {
        RunFrames(2);
        Camera& camera = *_camera->Get<Camera>();
        camera.Render();
        const Image shot = camera.Target()->ReadPixels();
        if (const char* dir = std::getenv("BLY_LOOK_DIR")) {
            EXPECT_TRUE(shot.SavePng(std::string(dir) + "/" + name + ".png"));
        }
        double sum = 0;
        for (int y = 0; y < shot.Height(); y += 4)
            for (int x = 0; x < shot.Width(); x += 4) {
                const Color c = shot.GetPixel(x, y);
                sum += (c.R + c.G + c.B) / 3;
            }
        return static_cast<float>(sum / ((shot.Width() / 4) * (shot.Height() / 4)));
    }

    ZoClimate* _climate = nullptr;
    SceneObject* _camera = nullptr;
};

TEST_F(DriveLookTest, NoonIsBrightDuskWarmNightDarkButReadableAndWeatherDull) {
    MakeDrive();
    ASSERT_TRUE(_climate);

    _climate->SetTime(.5f);
    const float noon = Look("noon");
    _climate->SetTime(.77f);
    const float dusk = Look("dusk");
    _climate->SetTime(.95f);
    const float night = Look("night");
    EXPECT_GT(noon, .45f);
    EXPECT_LT(night, noon * .5f) << "night is dark";
    EXPECT_GT(night, .06f) << "but not black";
    EXPECT_LT(dusk, noon);
    EXPECT_GT(dusk, night);

    _climate->SetTime(.5f);
    _climate->SwitchRain();
    RunSeconds(_climate->RainTransitionTime + 1.5f);
    EXPECT_TRUE(_climate->EffectPlaying(ZoClimate::RainEffect));
    const float rain = Look("rain");
    EXPECT_LT(rain, noon);

    _climate->OnEffectChanged(ZoEffectManager::SnowZone, true);
    RunSeconds(_climate->RainTransitionTime + 4);
    EXPECT_TRUE(_climate->EffectPlaying(ZoClimate::SnowEffect));
    EXPECT_FALSE(_climate->EffectPlaying(ZoClimate::RainEffect));
    Look("snow");
}

TEST_F(DriveLookTest, EveryDistrictIsLitByDayAndNightAndWhitensInTheSnow) {
    struct District {
        const char* Name;
        const char* Cell;
        ZoDirection Entry;
    };
    const District districts[] = {
        {"centre", "-4_2", ZoDirection::ZoEast},     {"suburbs", "16_4", ZoDirection::ZoSouth},
        {"industry", "-16_2", ZoDirection::ZoWest},  {"harbour", "-16_-10", ZoDirection::ZoNorth},
        {"farmland", "12_-14", ZoDirection::ZoEast}, {"hills", "4_10", ZoDirection::ZoWest}};
    for (const District& d : districts) {
        SCOPED_TRACE(d.Name);
        Restart();
        MakeDrive(d.Cell, d.Entry);
        ASSERT_TRUE(_climate);
        const std::string name = d.Name;
        _climate->SetTime(.5f);
        const float noon = Look(name + "-noon");
        _climate->SetTime(.79f);
        const float dusk = Look(name + "-dusk");
        _climate->SetTime(.95f);
        const float night = Look(name + "-night");
        EXPECT_GT(noon, .4f);
        EXPECT_LT(dusk, noon);
        EXPECT_LT(night, noon * .5f);
        EXPECT_GT(night, .05f) << "lamps and lit windows keep the night readable";

        _climate->SetTime(.5f);
        _climate->SwitchRain();
        RunSeconds(_climate->RainTransitionTime + 1.5f);
        const float rain = Look(name + "-rain");
        _climate->OnEffectChanged(ZoEffectManager::SnowZone, true);
        RunSeconds(_climate->RainTransitionTime + 4);
        const float snow = Look(name + "-snow");
        EXPECT_LT(rain, noon);
        EXPECT_GT(snow, rain + .03f) << "snow lies white on the ground, the hedges and the roofs";
    }
}

}  // namespace
}  // namespace bly
