/*
 * Drives the climate component frame by frame and reads the outcome back from its blended values,
 * the scene's lights, the render settings, shared materials and effect objects. Most cases spawn a
 * small climate from JSON whose keyframes are plain numbers, then move it with SetTime, SwitchRain
 * or simulated seconds and compare with hand-worked blends. Blended values can be read right after
 * SetTime, while lights and fog settings are read only after a frame has run. The cases on the
 * tree and on the drive's rig load templates instead, so they check those templates' data as well
 * as the code.
 */
#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/core/Clock.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Template.h"
#include "support/GameTest.h"
#include "world/ZoClimate.h"
#include "world/ZoEffectManager.h"
#include "world/ZoStreetLight.h"

namespace bly {
namespace {

/// A climate whose four day keyframes carry their index in the sun's intensity and in the fog's far end, so a blend
/// reads back as a number: midnight 0 (fog 100), dawn 1 (200), noon 2 (300), dusk 3 (400). Rain ends the fog at 50.
class ClimateTest : public GameTest {
protected:
    // Builds the climate from the four keyframes at times 0, 0.25, 0.5 and 0.75; i = 2 gives k2 at
    // 0.5 with intensity 2 and fog 300. The text in `extra` is pasted straight after the closing
    // brace of SnowData, so it must begin with a comma, and a field that it leaves out keeps the
    // component's default. `children` must be a whole JSON array. The reference belongs to the
    // spawned object and ends with it.
    ZoClimate& MakeClimate(const std::string& extra = "", const std::string& children = "[]") {
        std::string frames;
        for (int i = 0; i < 4; ++i)
            frames += fmt::format(R"({}{{"name": "k{}", "time": {}, "SunIntensity": {}, "FogEnd": {}}})", i ? "," : "",
                                  i, i * .25f, i, 100 * (i + 1));
        // Doubled braces come out of the formatter as single ones, and only the bare pairs are
        // filled, in the order frames, extra, children.
        SceneObject& object = Spawn(fmt::format(R"({{"name": "Climate", "components": [{{"type": "ZoClimate",
            "DayClimate": [{}], "RainData": {{"name": "rain", "SunIntensity": 0, "FogEnd": 50}},
            "SnowData": {{"name": "snow", "SunIntensity": 0, "FogEnd": 30}}{}}}], "children": {}}})",
                                                frames, extra, children));
        return *object.Get<ZoClimate>();
    }

    /// A weather effect object for the effect manager.
    void MakeEffects() {
        // The names in Effects match the names of the children, which is how the zone test can
        // look up "Rain" and see whether that weather is showing.
        Spawn(R"({"name": "Fx", "components": [{"type": "ZoEffectManager", "Effects": ["Snow", "Rain"]}],
            "children": [{"name": "Snow"}, {"name": "Rain"}]})");
    }
};

TEST_F(ClimateTest, DayKeyframesBlendAroundTheTimeAndAcrossMidnight) {
    // One second of so long a day is a hundred-thousandth of it, so in practice only SetTime moves
    // the clock and the expected blends stay exact.
    ZoClimate& climate = MakeClimate(R"(, "DayLength": 100001)");
    struct Case {
        float Time, Intensity;
    };
    // Halfway between two keyframes the earlier one is the nearest, so the pair is (0.25, 0.5) either way.
    for (const Case& c : {Case{.25f, 1}, Case{.375f, 1.5f}, Case{.4f, 1.6f}, Case{.9f, 1.2f}, Case{.1f, .4f}}) {
        // The share is the distance past the earlier keyframe over the gap of 0.25. At 0.4 that is
        // 0.15 / 0.25 = 0.6, so 1 + 0.6 = 1.6. At 0.9 the pair is dusk and the midnight after it:
        // 0.6 of the way from 3 to 0 leaves 1.2.
        climate.SetTime(c.Time);
        EXPECT_NEAR(climate.Current().SunIntensity, c.Intensity, 1e-4f) << "at " << c.Time;
        EXPECT_EQ(climate.TimeOfDay, c.Time);
    }
}

TEST_F(ClimateTest, TheClockStepsOnceASecondWrapsAtMidnightAndStandsStillWhenFrozen) {
    // With a day of 20 s each one-second step adds 1 / 20 = 0.05.
    ZoClimate& climate = MakeClimate(R"(, "DayLength": 20, "StartTime": 0.9)");
    RunFrames(1);
    // The extra hundredth makes sure that the tick due after a full second falls inside the run,
    // without reaching the next one.
    RunSeconds(1.01f);
    EXPECT_NEAR(climate.TimeOfDay, .95f, 1e-4f);
    EXPECT_NEAR(climate.Current().SunIntensity, 3 * (1 - .8f), 1e-3f) << "0.75 towards 0 by 0.8";
    // Two more steps: 0.95 + 0.05 reaches the end of the day and starts again at 0, then 0.05.
    RunSeconds(2);
    EXPECT_NEAR(climate.TimeOfDay, .05f, 1e-4f) << "wrapped past midnight";
    EXPECT_NEAR(climate.Current().SunIntensity, .2f, 1e-3f) << "the pair moved on to (0, 0.25)";

    climate.DayLength = 100001;
    RunSeconds(5);
    EXPECT_NEAR(climate.TimeOfDay, .05f, 1e-4f);
    climate.Pause();
    EXPECT_FALSE(climate.IsClockRunning());
    // The short day is put back while the clock is paused, so that the pause alone holds the time;
    // a running clock would add 0.15 in these three seconds.
    climate.DayLength = 20;
    RunSeconds(3);
    EXPECT_NEAR(climate.TimeOfDay, .05f, 1e-4f) << "paused";
    climate.Resume();
    // No frame runs between Resume and this check, so the step of 0.05 has to happen inside the
    // call itself.
    EXPECT_NEAR(climate.TimeOfDay, .1f, 1e-4f) << "resuming ticks at once";
    EXPECT_TRUE(climate.IsClockRunning());
}

TEST_F(ClimateTest, NightSwitchesTheNightMaterialsAtItsEdges) {
    // The target starts out equal to its inactive version, so the daytime checks hold whether or
    // not a switch has happened yet; the lit version differs in both shader and colour.
    WriteAsset("materials/window.json", R"({"Shader": "lit", "Properties": {"_Color": "#8090A0"}})");
    WriteAsset("materials/window_day.json", R"({"Shader": "lit", "Properties": {"_Color": "#8090A0"}})");
    WriteAsset("materials/window_lit.json",
               R"({"Shader": "unlit", "Properties": {"_Color": "#FFD080", "_Intensity": 2}})");
    ZoClimate& climate = MakeClimate(R"(, "DayLength": 100001, "StartTime": 0.5,
        "NightMatMaps": [{"Target": "window", "Active": "window_lit", "Inactive": "window_day"}])");
    // The climate rewrites the loaded material in place. Holding the shared asset here, as a
    // renderer would, shows that users of the material see the change without fetching it again.
    const std::shared_ptr<Material> window = LoadAsset<Material>("window");
    struct Case {
        float Time;
        bool Night;
    };
    // Both edges belong to the night: 0.2 and 0.8 are dark, 0.2001 and 0.7999 are not. The order
    // makes every step flip the state, so a switch that failed to happen cannot pass on a value
    // left from the case before.
    for (const Case& c : {Case{.5f, false}, Case{.2f, true}, Case{.2001f, false}, Case{.8f, true}, Case{.7999f, false},
                          Case{0, true}}) {
        climate.SetTime(c.Time);
        EXPECT_EQ(climate.Night(), c.Night) << "at " << c.Time;
        EXPECT_EQ(window->Shader, c.Night ? "unlit" : "lit") << "at " << c.Time;
        EXPECT_EQ(window->GetColor("_Color"), Color::FromRgb(c.Night ? 0xFFD080 : 0x8090A0)) << "at " << c.Time;
    }
    EXPECT_EQ(window->Name, "window") << "the target keeps its own name";
}

TEST_F(ClimateTest, SunFogAndSkyFollowTheBlendAndStreetLightsTheNight) {
    Spawn(R"({"name": "Settings", "components": [{"type": "RenderSettings"}]})");
    ZoClimate& climate = MakeClimate(R"(, "DayLength": 100001, "StartTime": 0.5, "SunLight": "Sun")",
                                     R"([{"name": "Sun", "components": [{"type": "Light", "Type": "Directional"}]}])");
    // The lamp stands apart from the climate object and is not wired to it in the JSON, yet its
    // bulb has to follow the climate's night.
    SceneObject& lamp = Spawn(R"({"name": "Lamp", "components": [{"type": "ZoStreetLight", "PrefabId": 7}],
        "children": [{"name": "Bulb", "components": [{"type": "Light", "Range": 12}]}]})");
    const Light& bulb = *lamp.Find("Bulb")->Get<Light>();
    const Light& sun = *climate.Object().Find("Sun")->Get<Light>();
    const RenderSettings& settings = *FindComponent<RenderSettings>();
    RunFrames(2);
    EXPECT_FALSE(bulb.IsEnabled()) << "no lamp by day";
    EXPECT_TRUE(sun.IsEnabled());
    EXPECT_FLOAT_EQ(sun.Intensity, 2);
    EXPECT_FLOAT_EQ(settings.FogEnd, 300);
    EXPECT_EQ(settings.SkyHorizon, settings.FogColor) << "the fog meets the horizon";

    // Dusk (3) towards midnight (0): 0.05 / 3 of the way before midnight the sun is at exactly 0.05 and goes out.
    climate.SetTime(1 - .25f * .05f / 3);
    EXPECT_NEAR(climate.Current().SunIntensity, .05f, 1e-4f);
    RunFrames(1);
    EXPECT_FALSE(sun.IsEnabled());
    EXPECT_TRUE(bulb.IsEnabled()) << "a placed lamp lights up as night falls";
    // At 0.3 the night, which ends at 0.2, is over and the sun blends to 1.2, so the two lights
    // swap back.
    climate.SetTime(.3f);
    RunFrames(1);
    EXPECT_FALSE(bulb.IsEnabled());
    EXPECT_TRUE(sun.IsEnabled());
}

TEST_F(ClimateTest, TheFestiveTreesBulbsStepThroughTheirColours) {
    SceneObject& object = Instantiate(LoadTemplate("climate/xmas_tree"));
    const ZoXmasTree& tree = *object.Get<ZoXmasTree>();
    ASSERT_TRUE(tree.LightsRenderer);
    ASSERT_EQ(tree.Mats.size(), 4u);
    const MeshRenderer& lights = *tree.LightsRenderer;
    // Kept as a pointer, so the check at the end compares identity: the slot must still hold the
    // very same material, not just an equal one.
    const std::shared_ptr<Material> wire = lights.Materials.at(0);
    // Reads the slot afresh on each call because the tree replaces the material there; at() throws
    // if the slot lies outside the renderer's list.
    const auto shown = [&] { return lights.Materials.at(static_cast<size_t>(tree.MaterialSlot)); };
    RunFrames(1);
    EXPECT_EQ(shown(), tree.Mats[0]);
    // Every cycle the next colour, round and round; the wire keeps its own.
    for (int step = 1; step <= 5; ++step) {
        // The small surplus carries each run past the change of colour. Five steps over four
        // materials end at index 1, so the wrap from 3 to 0 is covered too.
        RunSeconds(tree.CycleTime + 0.02f);
        EXPECT_EQ(shown(), tree.Mats[static_cast<size_t>(step % 4)]) << "step " << step;
        EXPECT_EQ(tree.MaterialIndex(), step % 4);
    }
    EXPECT_EQ(lights.Materials.at(0), wire);
    EXPECT_TRUE(shown()->Has("_EmissionColor")) << "the bulbs glow";
}

TEST_F(ClimateTest, RainBlendsInHalfwayOverTheTransitionAndOutAgain) {
    // CanRain is off so that no scheduled check can interfere; SwitchRain works by hand
    // regardless.
    ZoClimate& climate = MakeClimate(R"(, "DayLength": 100001, "StartTime": 0.5, "CanRain": false)");
    std::vector<RainState> reports;
    climate.SetRainCallback([&](const RainState& s) { reports.push_back(s); });
    RunFrames(1);
    EXPECT_FLOAT_EQ(climate.Current().FogEnd, 300);
    const Vec3 noonSun = climate.Current().SunAngle;

    climate.SwitchRain();
    // The callback runs inside SwitchRain, before any frame, and reports the new state even though
    // the blend has only begun.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].Raining);
    EXPECT_TRUE(reports[0].Outdoors);
    RunSeconds(2.5f);
    // The bounds are loose on purpose: they only require the strength to be somewhere on its way
    // after 2.5 s, not to follow an exact curve.
    EXPECT_GT(climate.RateMultiplier(), .2f);
    EXPECT_LT(climate.RateMultiplier(), .8f);
    EXPECT_LT(climate.Current().FogEnd, 300);
    EXPECT_TRUE(climate.EffectPlaying(ZoClimate::RainEffect));
    RunSeconds(4);
    EXPECT_FALSE(climate.IsBlending());
    EXPECT_FLOAT_EQ(climate.RateMultiplier(), 1);
    // Full rain takes half of each side: (300 + 50) / 2 = 175 for the fog and (2 + 0) / 2 = 1 for
    // the sun. RateMultiplier is 1 here, so it measures the progress of the transition and not the
    // weight of the rain data.
    EXPECT_NEAR(climate.Current().FogEnd, 175, .01f) << "steady rain lies halfway between noon and rain";
    EXPECT_NEAR(climate.Current().SunIntensity, 1, 1e-4f);
    EXPECT_NEAR(glm::distance(climate.Current().SunAngle, noonSun), 0, 1e-3f) << "the sun keeps the day's angle";

    climate.SwitchRain();
    EXPECT_FALSE(reports.back().Raining);
    RunSeconds(6);
    EXPECT_FALSE(climate.IsBlending());
    EXPECT_FLOAT_EQ(climate.RateMultiplier(), 0);
    EXPECT_FALSE(climate.EffectPlaying(ZoClimate::RainEffect)) << "no strength, no particles";
    EXPECT_FLOAT_EQ(climate.Current().FogEnd, 300);
}

TEST_F(ClimateTest, WeatherChecksComeAfter45To75SecondsThen60To90AfterAChange) {
    ZoClimate& climate = MakeClimate(R"(, "DayLength": 100001, "RainProbability": 1)");
    std::vector<double> changes;
    climate.SetRainCallback([&](const RainState&) { changes.push_back(Time().Now); });
    RunFrames(1);
    const double start = Time().Now;
    EXPECT_TRUE(climate.IsWeatherPending());
    RunSeconds(44.9f);
    EXPECT_TRUE(changes.empty());
    // 44.9 + 30.2 = 75.1 s, just past the latest moment for the first check. With a probability of
    // 1 that check must change the weather, and the next one is at least 60 s further off, so
    // there is exactly one change.
    RunSeconds(30.2f);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(climate.IsRaining());
    // Checks are noticed only when a frame runs, so the measured spans are given 0.05 s of
    // tolerance.
    EXPECT_GE(changes[0] - start, 45 - .05);
    while (changes.size() < 2 && Time().Now < changes[0] + 120) RunFrames(1);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_FALSE(climate.IsRaining()) << "probability 1 doubled still stops the rain";
    EXPECT_GE(changes[1] - changes[0], 60 - .05);
    EXPECT_LE(changes[1] - changes[0], 90 + .05);

    // Checks that change nothing come 45 to 75 s apart: one falls within 75 s of any moment.
    climate.RainProbability = 0;
    RunSeconds(100);
    climate.RainProbability = 1;
    RunSeconds(75.1f);
    EXPECT_EQ(changes.size(), 3u);

    // A check already scheduled may still come due, but it changes nothing and plans no successor.
    // 200 s is longer than either kind of wait, so by the end none is left.
    climate.CanRain = false;
    RunSeconds(200);
    EXPECT_EQ(changes.size(), 3u);
    EXPECT_FALSE(climate.IsWeatherPending()) << "the last check scheduled none";
}

TEST_F(ClimateTest, WithoutRainNoCheckIsEverScheduled) {
    // Even a certain chance of rain schedules nothing when CanRain is off from the start, and the
    // clock runs independently of the weather checks.
    ZoClimate& climate = MakeClimate(R"(, "CanRain": false, "RainProbability": 1)");
    RunFrames(2);
    EXPECT_FALSE(climate.IsWeatherPending());
    EXPECT_TRUE(climate.IsClockRunning());
}

TEST_F(ClimateTest, ZonesSwitchRainToSnowAndIndoorsThroughTheEffectManager) {
    MakeEffects();
    ZoClimate& climate = MakeClimate(R"(, "DayLength": 100001, "StartTime": 0.5, "CanRain": false)");
    std::vector<RainState> reports;
    climate.SetRainCallback([&](const RainState& s) { reports.push_back(s); });
    RunFrames(1);
    climate.SwitchRain();
    // The rain must be at full strength before the zone is entered, so that its end can be put
    // down to the snow.
    RunSeconds(6);
    ASSERT_TRUE(climate.EffectPlaying(ZoClimate::RainEffect));

    SceneObject& zone = Spawn(R"({"name": "Zone", "components": [{"type": "ZoEffectTrigger", "PrefabId": 90}]})");
    auto& trigger = *zone.Get<ZoEffectTrigger>();
    // The first number tells outdoors (1) from indoors (0), the second snow (2) from rain (1).
    // Writing the pair back must give the same array.
    const Json custom = Json::array({0, 2});
    trigger.DeSerializeCustom(&custom);
    EXPECT_FALSE(trigger.Outdoors);
    EXPECT_TRUE(trigger.Snow);
    EXPECT_EQ(trigger.SerializeCustom(), custom);

    SceneObject& stranger = CreateObject("Pedestrian");
    trigger.OnZoneEntered(stranger);
    EXPECT_FALSE(climate.Snow()) << "only the player's vehicle counts";
    SceneObject& player = CreateObject("Player");
    // The tag alone decides whether an object counts, so it has to be set before the zone is
    // entered.
    player.Tag = PlayerTriggerTag;
    trigger.OnZoneEntered(player);
    EXPECT_TRUE(climate.Snow());
    EXPECT_FALSE(climate.Outside());
    ASSERT_FALSE(reports.empty());
    EXPECT_FALSE(reports.back().Raining) << "snow is no rain on the windscreen";
    EXPECT_FALSE(reports.back().Outdoors);
    EXPECT_FALSE(FindObject("Rain")) << "indoors, no weather shows";
    EXPECT_FALSE(climate.EffectPlaying(ZoClimate::RainEffect)) << "the rain stops where the snow takes over";
    EXPECT_TRUE(climate.IsBlending());
    RunSeconds(6);
    EXPECT_TRUE(climate.EffectPlaying(ZoClimate::SnowEffect));
    // Snow is weighted like rain: (300 + 30) / 2 = 165.
    EXPECT_NEAR(climate.Current().FogEnd, 165, .01f) << "halfway between noon and snow";

    const Json outdoorsRain = Json::array({1, 1});
    trigger.DeSerializeCustom(&outdoorsRain);
    trigger.OnZoneEntered(player);
    // The rain was never switched off, only covered by the snow, so leaving the snow zone brings
    // it back without another SwitchRain.
    EXPECT_TRUE(reports.back().Raining);
    EXPECT_TRUE(reports.back().Outdoors);
    EXPECT_TRUE(FindObject("Rain"));
}

TEST_F(ClimateTest, TheWeatherKeepsAboveTheCameraAndAheadOfWhereItGoes) {
    SceneObject& camera = Spawn(R"({"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]})");
    SceneObject& weather = Spawn(R"({"name": "Weather", "components": [{"type": "ZoEffectManager",
        "FollowCamera": true, "Offset": [0, 9, 0], "LeadSeconds": 1}]})");
    camera.SetPosition({100, 2, 50});
    RunFrames(2);
    EXPECT_NEAR(glm::length(weather.Position() - Vec3(100, 11, 50)), 0, 1e-3f) << "a camera at rest: straight above";

    // Driving north at 20 m/s, the rain falls a second's drive ahead, at the same height over the ground.
    for (int i = 0; i < 60; ++i) {
        // Moving by speed times frame time keeps 20 m/s whatever the length of a frame; x points
        // north.
        camera.SetPosition(camera.Position() + Vec3(20 * Time().Delta, 0, 0));
        RunFrames(1);
    }
    EXPECT_NEAR(weather.Position().x - camera.Position().x, 20, 1.5f);
    EXPECT_NEAR(weather.Position().y, 11, 1e-3f);
    EXPECT_NEAR(weather.Position().z, 50, 1e-3f);

    // A cut of the camera across the town is no speed to lead by.
    camera.SetPosition({-3000, 2, 50});
    // A single frame has to be enough: the weather sits right above the new place, with no lead
    // left from the drive before.
    RunFrames(1);
    EXPECT_NEAR(weather.Position().x, -3000, 1e-3f);
}

TEST_F(ClimateTest, TheDrivesRigStartsItsDayAtMidnightInOrderAndMakesNightsDarkButNotBlack) {
    SceneObject& rig = Instantiate(LoadTemplate("climate/climate"));
    const ZoClimate& climate = *rig.Get<ZoClimate>();
    // Stops the test on a short list, since front() on an empty one would be undefined.
    ASSERT_GE(climate.DayClimate.size(), 4u);
    EXPECT_EQ(climate.DayClimate.front().time, 0);
    // Each keyframe must come strictly later than the one before; two at the same time would leave
    // a gap of zero to blend across.
    for (size_t i = 1; i < climate.DayClimate.size(); ++i)
        EXPECT_LT(climate.DayClimate[i - 1].time, climate.DayClimate[i].time) << climate.DayClimate[i].name;
    const auto brightness = [](const Color& c) { return (c.R + c.G + c.B) / 3; };
    for (const ZoClimateData& key : climate.DayClimate) {
        // Both bounds are inclusive, matching the edges at which Night() switches.
        const bool night = key.time <= ZoClimate::NightEnd || key.time >= ZoClimate::NightStart;
        EXPECT_GT(brightness(key.AmbientColor), .15f) << key.name << ": the street must still read";
        if (night) {
            EXPECT_LT(brightness(key.FogColor), .4f) << key.name;
        }
        EXPECT_GE(key.CameraFarClip, key.FogEnd) << key.name << ": the fog hides the end of the view";
    }
    EXPECT_TRUE(climate.SunLight && climate.SunLight->Get<Light>());
    EXPECT_FALSE(climate.NightMatMaps.empty());
}

}  // namespace
}  // namespace bly
