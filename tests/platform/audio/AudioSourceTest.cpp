// Sources and the listener in a running game, heard through the loopback device.
#include "platform/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <fstream>

#include "../core/TempFolder.h"
#include "Tone.h"
#include "platform/audio/AudioComponents.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Assets.h"
#include "platform/core/Files.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Runtime.h"
#include "support/GameTest.h"

namespace bly {
namespace {

constexpr int Tenth = AudioDevice::LoopbackRate / 10;
constexpr float ToneLevel = .354f * .841f;  ///< A sine of amplitude 0.5 from straight ahead; see MixerTest.

class AudioSourceTest : public GameTest {
protected:
    explicit AudioSourceTest(AudioOutput output = AudioOutput::Loopback) {
        Audio = &SharedStore::Install(std::make_unique<AudioSystem>(output));
        RegisterAudioComponents(Shared<ComponentRegistry>());
        SharedStore::Install(std::make_unique<AssetFolder>(BLY_BUILT_ASSETS, Sounds.Path()));
        std::filesystem::create_directories(Sounds.Path() / "sounds");
        std::ofstream(Sounds.Path() / "sounds/tone.wav", std::ios::binary) << WriteWav(test::SineWav(2));
        std::ofstream(Sounds.Path() / "sounds/blip.wav", std::ios::binary) << WriteWav(test::SineWav(.2f));
    }

    /// A source on an object of its own at `z` metres ahead of the origin.
    AudioSource& Source(float z, const std::string& fields) {
        const std::string components = R"([{"type": "AudioSource", "Clip": "tone")" + fields + "}]";
        return *Spawn(fmt::format(R"({{"name": "Speaker", "position": [0, 0, {}], "components": {}}})", z, components))
                    .Get<AudioSource>();
    }
    /// What comes out of the speakers over the next tenth of a second, after a frame.
    float Heard() {
        RunFrames(1);
        Audio->Device()->Render(Tenth / 10);  // Past the mixer's short easing of any change.
        return test::Rms(Audio->Device()->Render(Tenth));
    }

    test::TempFolder Sounds;
    AudioSystem* Audio = nullptr;
};

TEST_F(AudioSourceTest, PlayingSourceIsHeardAndPauseAllSilencesIt) {
    Spawn(R"({"name": "Camera", "components": [{"type": "AudioListener"}]})");
    AudioSource& source = Source(3, "");  // Flat: the distance does not matter.
    EXPECT_TRUE(source.IsPlaying());      // Played on awake.
    EXPECT_NEAR(Heard(), ToneLevel, .01f);

    Audio->PauseAll();
    EXPECT_LT(Heard(), 1e-3f);
    EXPECT_TRUE(source.IsPlaying());
    Audio->ResumeAll();
    EXPECT_NEAR(Heard(), ToneLevel, .01f);

    Shared<Application>().Paused = true;  // The window lost focus.
    EXPECT_LT(Heard(), 1e-3f);
    Shared<Application>().Paused = false;

    source.Stop();
    EXPECT_LT(Heard(), 1e-3f);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, PositionalSourceFollowsItsObjectAndTheListener) {
    SceneObject& ears = Spawn(R"({"name": "Camera", "components": [{"type": "AudioListener"}]})");
    AudioSource& source = Source(40, R"(, "SpatialBlend": 1, "Loop": true)");
    const float far = Heard();
    EXPECT_LT(far, ToneLevel / 30);
    EXPECT_GT(far, ToneLevel / 60);

    source.Object().SetPosition({0, 0, 1});
    EXPECT_NEAR(Heard(), ToneLevel, .01f);
    ears.SetPosition({0, 0, -39});  // The listener walks away.
    EXPECT_NEAR(Heard(), far, far * .1f);
}

TEST_F(AudioSourceTest, FieldsComeFromTheSceneAndGroupsHaveTheirOwnVolume) {
    AudioSource& music = Source(0, R"(, "Volume": 0.5, "Group": "Music", "Pitch": 1.5, "MinDistance": 2)");
    EXPECT_EQ(music.Group, AudioGroup::Music);
    EXPECT_FLOAT_EQ(music.Pitch, 1.5f);
    EXPECT_FLOAT_EQ(music.MinDistance, 2);
    EXPECT_NEAR(Heard(), ToneLevel / 2, .01f);
    Audio->SetVolume(AudioGroup::Effects, 0);  // Not this source's group.
    EXPECT_NEAR(Heard(), ToneLevel / 2, .01f);
    Audio->SetVolume(AudioGroup::Music, .5f);
    EXPECT_NEAR(Heard(), ToneLevel / 4, .01f);
}

TEST_F(AudioSourceTest, OneShotsPlayOverAndEndWithTheirSource) {
    AudioSource& source = Source(0, R"(, "PlayOnAwake": false)");
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_LT(Heard(), 1e-3f);
    const auto blip = LoadAsset<AudioClip>("blip");
    source.PlayOneShot(blip, .5f);
    source.PlayOneShot(blip, .5f);  // Two at once add up.
    EXPECT_NEAR(Heard(), ToneLevel, .02f);
    Destroy(&source.Object());
    EXPECT_LT(Heard(), 1e-3f);
}

TEST_F(AudioSourceTest, MissingClipIsAnErrorThatNamesTheFile) {
    try {
        LoadAsset<AudioClip>("nothing");
        ADD_FAILURE() << "a missing clip loaded";
    } catch (const AssetError& error) {
        EXPECT_NE(std::string(error.what()).find("sounds/nothing.wav"), std::string::npos);
    }
}

class SilentAudioTest : public AudioSourceTest {
protected:
    SilentAudioTest() : AudioSourceTest(AudioOutput::None) {}
};

TEST_F(SilentAudioTest, NoDeviceMeansSilenceThatKeepsTime) {
    AudioSource& source = Source(0, "");
    source.Clip = LoadAsset<AudioClip>("blip");
    source.Play();
    RunFrames(3);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), .1f, .01f);
    Time().Scale = 0;  // Sound goes on when the game's time stands still.
    RunFrames(4);
    EXPECT_FALSE(source.IsPlaying());
    Time().Scale = 1;
}

}  // namespace
}  // namespace bly
