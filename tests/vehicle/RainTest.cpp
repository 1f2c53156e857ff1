/*
 * Runs the rain on a spawned car and checks the drop and wiper values written to the windscreen
 * material, the inside and outside sounds and the turning of the blades. The fixture wires one
 * Rain component to its screen, sounds, material and blades; a rain test then switches rain or
 * wipers, lets time pass and reads the results. Times add up within a test, so later checks depend
 * on the runs before them. The last test moves a splash emitter by hand and watches its particle
 * settings follow the speed.
 */
#include <memory>

#include "data/LocalPlayer.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Scene.h"
#include "support/GameTest.h"
#include "vehicle/ParticleEffects.h"
#include "vehicle/Rain.h"

namespace bly {
namespace {

class RainTest : public GameTest {
protected:
    RainTest() {
        SceneObject& car = Spawn(R"({"name": "Car", "children": [
            {"name": "Screen"},
            {"name": "BladeL", "position": [-0.5, 1, 2], "rotation": [-30, 0, 0]},
            {"name": "BladeR", "position": [0.5, 1, 2], "rotation": [-30, 0, 0]},
            {"name": "In", "components": [{"type": "AudioSource", "Volume": 0.8, "PlayOnAwake": false}]},
            {"name": "Out", "components": [{"type": "AudioSource", "Volume": 0.5, "PlayOnAwake": false}]}]})");
        // At 1 the player's setting does not scale the sounds, so the expected peaks are the
        // sources' own 0.8 and 0.5.
        LocalPlayer::Instance().SoundFxVolume = 1;
        _rain = &car.Add<Rain>();
        _rain->Windscreen = car.Find("Screen");
        _rain->RainInCar = car.Find("In")->Get<AudioSource>();
        _rain->RainOutside = car.Find("Out")->Get<AudioSource>();
        _rain->Mat = _mat;
        _rain->Wipers = {car.Find("BladeL"), car.Find("BladeR")};
        // The fields are all set before this first frame, so the component finds them when it
        // starts.
        RunFrames(1);
    }
    // The fallback of -1 keeps a value that was never written from passing as a dry 0.
    float Get(const char* name) const { return _mat->GetFloat(name, -1); }
    /// A blade's turn about its own z from where it rests, degrees.
    float Blade(const char* name) const {
        const SceneObject& blade = *_rain->Object().Find(name);
        // An angle of -30 may read back as 330. DeltaAngle from 0 makes it signed, which the right
        // blade's negative sweep needs.
        return DeltaAngle(0, blade.LocalEulerAngles().z);
    }
    AudioSource& In() const { return *_rain->RainInCar; }
    AudioSource& Out() const { return *_rain->RainOutside; }

    std::shared_ptr<Material> _mat = Material::Make("lit");
    Rain* _rain = nullptr;
};

TEST_F(RainTest, DropsFillLayerByLayerAndTheSoundFadesFromInsideToOutside) {
    EXPECT_FALSE(_rain->Windscreen->IsActiveSelf()) << "dry";
    EXPECT_FLOAT_EQ(Get("_WiperDir"), 1);
    _rain->SetRaining(true, true);
    EXPECT_TRUE(_rain->Windscreen->IsActiveSelf());
    EXPECT_EQ(_rain->Playing(), &In());
    RunSeconds(1.05f);
    EXPECT_EQ(_rain->Layers(), 1) << "the first layer fills in a second";
    EXPECT_NEAR(Get("_Drops1"), 1, .05);
    // The fade runs for 4 s towards the source's own volume: 0.8 * 1.05 / 4 = 0.21.
    EXPECT_NEAR(In().Volume, .8f * 1.05f / 4, .03) << "a quarter of the way through the fade";
    RunSeconds(1);
    EXPECT_EQ(_rain->Layers(), 2);
    EXPECT_NEAR(Get("_Drops2"), 1, .05);

    _rain->SetCamraLocation(false);  // to the chase camera, mid-fade
    EXPECT_EQ(_rain->Playing(), &Out());
    EXPECT_FALSE(In().IsPlaying());
    // The switch carries over the fade's progress, not the loudness: 2.05 s of 4 s towards 0.5 is
    // about 0.256.
    EXPECT_NEAR(Out().Volume, .5f * 2.05f / 4, .03) << "at the same point of the fade";
    // Brings the total to 4.55 s, past the end of the fade.
    RunSeconds(2.5f);
    EXPECT_FLOAT_EQ(Out().Volume, .5f);
    EXPECT_GE(Get("_Drops1"), .7f) << "both full: the first flickers";
}

TEST_F(RainTest, StoppingDriesTopLayerFirstThenHidesAfterTheSoundFade) {
    _rain->SetRaining(true, false);
    // Long enough for both layers to fill and for the 4 s sound fade to end.
    RunSeconds(6);
    ASSERT_EQ(_rain->Layers(), 2);
    _rain->SetRaining(false, false);
    // The count drops within the call, before any time has passed.
    EXPECT_EQ(_rain->Layers(), 1);
    RunSeconds(1.1f);
    // The count runs ahead of the drops: it is already 0 while the first layer still has its own
    // second of drying to go.
    EXPECT_EQ(_rain->Layers(), 0) << "the second layer dries in a second";
    EXPECT_NEAR(Get("_Drops2"), 0, .05);
    RunSeconds(1.1f);
    EXPECT_NEAR(Get("_Drops1"), 0, .05);
    EXPECT_TRUE(_rain->Windscreen->IsActiveSelf()) << "until the 4 s sound fade ends";
    // 4.2 s after the rain stopped, just past the fade.
    RunSeconds(2);
    EXPECT_FALSE(_rain->Windscreen->IsActiveSelf());
    EXPECT_FLOAT_EQ(Out().Volume, 0);
}

TEST_F(RainTest, UnderARoofTheLayersDryFromTheTop) {
    _rain->SetRaining(true, true);
    // Fills both layers, so the drying starts from a count of 2.
    RunSeconds(3);
    _rain->Pause();
    RunSeconds(.55f);
    EXPECT_EQ(_rain->Layers(), 1) << "2 to 1 over half a second";
    EXPECT_NEAR(Get("_Drops3"), 0, .05) << "the writes went to the layer counted 3";
    RunSeconds(.55f);
    EXPECT_EQ(_rain->Layers(), 0);
    RunSeconds(1.5f);
    // 1.5 s after the count was seen at 0 the bottom layer is still wet; 0.6 s later it is dry.
    EXPECT_GT(Get("_Drops1"), .05f) << "the bottom one dries at half the speed";
    RunSeconds(.6f);
    EXPECT_NEAR(Get("_Drops1"), 0, .05);
}

TEST_F(RainTest, WipersSweepRestAndParkWhenSwitchedOff) {
    _rain->SetRaining(true, true);
    // Each call moves one setting on, 0 to 1 to 2 and back to 0, and returns the new one; 1 is
    // normal and 2 is fast.
    EXPECT_EQ(_rain->SwitchWipers(), 1);
    // Normal: one second up, 0.4 s rest, one second down, 0.4 s rest.
    RunSeconds(.5f);
    EXPECT_NEAR(_rain->WiperPosition(), .5f, .05);
    EXPECT_FLOAT_EQ(Get("_WiperDir"), 1);
    EXPECT_NEAR(Get("_WiperAlpha"), .5f, .05);
    EXPECT_NEAR(Blade("BladeL"), _rain->WiperSweep * .5f, 5) << "the blades turn with the sweep";
    EXPECT_NEAR(Blade("BladeR"), -_rain->WiperSweep * .5f, 5) << "the right one the other way";
    EXPECT_NEAR(Get("_Blade"), .5f, .05) << "the glass is wiped where the blades are";
    // Now at 1.2 s, inside the top rest from 1.0 to 1.4 s. The next runs lead to 1.8 s, 0.4 s into
    // the way down; to 2.6 s, inside the bottom rest; and to 2.95 s, when the wiper is rising
    // again.
    RunSeconds(.7f);
    EXPECT_FLOAT_EQ(_rain->WiperPosition(), 1) << "resting at the top";
    EXPECT_NEAR(Blade("BladeL"), _rain->WiperSweep, 1);
    RunSeconds(.6f);
    EXPECT_LT(_rain->WiperPosition(), .9f);
    EXPECT_FLOAT_EQ(Get("_WiperDir"), 0) << "on its way down";
    RunSeconds(.8f);
    // A running wiper turns round at 0.01. Exactly 0 is kept for a parked one, which the wait
    // below relies on.
    EXPECT_NEAR(_rain->WiperPosition(), .01f, .001) << "resting at the bottom after a 2.4 s sweep";
    RunSeconds(.35f);
    EXPECT_GT(_rain->WiperPosition(), .1f) << "and up again after 0.4 s";

    // The wiper is a little way up when it is switched through fast to off, so parking has to
    // carry it through the rest of the sweep.
    EXPECT_EQ(_rain->SwitchWipers(), 2);
    EXPECT_EQ(_rain->SwitchWipers(), 0);
    bool parked = false;
    for (int i = 0; i < 90 && !parked; ++i) {
        RunFrames(1);
        parked = _rain->WiperPosition() == 0;
    }
    ASSERT_TRUE(parked) << "an off wiper finishes its sweep and parks";
    EXPECT_NEAR(Blade("BladeL"), 0, .5) << "lying where it rests";
    // The scene's -30 degrees reads back as 330. The sweep has to leave this x angle alone.
    EXPECT_NEAR(_rain->Object().Find("BladeL")->LocalEulerAngles().x, 330, .5) << "on the glass's slope";
    // The counter is cleared; with rain still falling, the full layer under the wiper counts again at once.
    EXPECT_LE(_rain->Layers(), 1) << "parking clears the layers";
    RunSeconds(1);
    EXPECT_FLOAT_EQ(_rain->WiperPosition(), 0) << "and stays";
}

TEST_F(RainTest, FastWipersWipeHarderAndTurnQuickly) {
    _rain->SetRaining(true, true);
    _rain->SwitchWipers();
    EXPECT_EQ(_rain->SwitchWipers(), 2);
    RunSeconds(.3f);
    EXPECT_FLOAT_EQ(Get("_WiperAdd"), -.15f);
    EXPECT_FLOAT_EQ(Get("_WiperAlpha"), 1);
    // A stroke takes half a second at this setting, so 0.3 s covers 0.6 of it.
    EXPECT_NEAR(_rain->WiperPosition(), .6f, .05) << "twice as fast";
    RunSeconds(.25f);
    EXPECT_FLOAT_EQ(_rain->WiperPosition(), 1);
    // At 0.7 s the stroke, 0.5 s, and the rest, 0.1 s, are over and the wiper is on its way down.
    RunSeconds(.15f);
    EXPECT_LT(_rain->WiperPosition(), 1) << "a 0.1 s rest";
}

TEST_F(RainTest, SplashAtRestIsLightLongLivedAndSparse) {
    SceneObject& splash = Spawn(R"({"name": "Splash", "components": [{"type": "ParticleSystem"},
        {"type": "ParticleVeloManager"}]})");
    RunSeconds(.5f);
    const ParticleSystem& particles = *splash.Get<ParticleSystem>();
    EXPECT_FLOAT_EQ(particles.Gravity, .2f);
    EXPECT_FLOAT_EQ(particles.Lifetime.x, 3);
    EXPECT_FLOAT_EQ(particles.RateOverTime, 100);
    for (int i = 0; i < 20; ++i) {
        // The object has no Rigidbody, so its speed can only show in the change of position from
        // frame to frame.
        splash.SetPosition(splash.Position() + Vec3{0, 0, .4f});
        RunFrames(1);
    }
    EXPECT_GT(particles.RateOverTime, 150) << "moving fast";
    EXPECT_LT(particles.Lifetime.x, 2.5f);
    EXPECT_GT(particles.Gravity, .8f);
}

}  // namespace
}  // namespace bly
