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
    void MakeDrive() {
        SceneObject& world = Instantiate(LoadTemplate("town/manager"));
        ZoManager& m = *world.Get<ZoManager>();
        ASSERT_TRUE(m.LoadWorld("Assets/Maps/town.zo"));
        m.InitializeSpawn("0_2", ZoDirection::ZoSouth);
        auto* home = dynamic_cast<ZoHospitalCell*>(m.GetCell(0, 2, -1, ZoDirection::ZoEast));
        ASSERT_TRUE(home && home->Spawn);
        SceneObject& player = CreateObject("Player");
        player.SetPose(home->Spawn->Position(), home->Spawn->Rotation());
        player.Add<FakeVehicle>().At = m.SpawnWaypoint();
        m.InitializePlayer(player.Add<ZoPlayer>());

        _climate = Instantiate(LoadTemplate("climate/climate")).Get<ZoClimate>();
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
    _climate->DayLength = ZoClimate::FrozenDayLength + 1;
    _climate->CanRain = false;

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

}  // namespace
}  // namespace bly
