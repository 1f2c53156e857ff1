// The mixer heard through the loopback device: what a player would hear from the speakers.
#include <gtest/gtest.h>

#include "Tone.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/SpatialMix.h"
#include "platform/audio/Voice.h"

namespace bly {
namespace {

constexpr int Tenth = AudioDevice::LoopbackRate / 10;  ///< Frames in 0.1 s.
/// A sine of amplitude 0.5 has an RMS of 0.354. The mixer's stereo pan law puts a mono sound from straight ahead
/// 1.5 dB down in power, shared equally by both speakers.
constexpr float ToneLevel = .354f * .841f;

class MixerTest : public testing::Test {
protected:
    std::shared_ptr<AudioDevice> Device = std::make_shared<AudioDevice>(AudioOutput::Loopback);
    std::shared_ptr<AudioClip> Tone = std::make_shared<AudioClip>("tone", test::SineWav(1), Device);

    void SetUp() override { ASSERT_TRUE(Device->IsOpen()) << "the mixer has no loopback device"; }
};

TEST_F(MixerTest, PlayingSineIsHeardAtItsLevel) {
    EXPECT_EQ(test::Rms(Device->Render(Tenth)), 0);  // Nothing plays yet.
    Voice voice(Device);
    voice.SetMix(1, {});
    voice.Play(Tone);
    const std::vector<float> heard = Device->Render(Tenth);
    EXPECT_NEAR(test::Rms(heard), ToneLevel, .01f);
    EXPECT_NEAR(test::Rms(heard, 0), test::Rms(heard, 1), .01f);

    voice.SetMix(.5f, {});
    Device->Render(Tenth);  // The mixer eases gain changes in.
    EXPECT_NEAR(test::Rms(Device->Render(Tenth)), ToneLevel / 2, .005f);
    EXPECT_NEAR(voice.Time(), .3f, .02f);
}

TEST_F(MixerTest, HoldSilencesAndReleaseGoesOn) {
    Voice voice(Device);
    voice.Play(Tone);
    Device->Render(Tenth);
    voice.Hold(true);
    Device->Render(Tenth / 10);  // Allow the mixer its short fade.
    EXPECT_LT(test::Rms(Device->Render(Tenth)), 1e-3f);
    EXPECT_EQ(voice.GetState(), Voice::State::Playing);  // Held, not stopped: the game still thinks it plays.
    voice.Hold(false);
    EXPECT_NEAR(test::Rms(Device->Render(Tenth)), ToneLevel, .01f);
    voice.Pause();
    voice.Hold(true);
    voice.Hold(false);  // Releasing all sound does not resume what the game paused itself.
    Device->Render(Tenth / 10);
    EXPECT_LT(test::Rms(Device->Render(Tenth)), 1e-3f);
}

TEST_F(MixerTest, ClipEndsAndLoopGoesOn) {
    const auto blip = std::make_shared<AudioClip>("blip", test::SineWav(.05f), Device);
    Voice once(Device), looped(Device);
    looped.SetLoop(true);
    once.Play(blip);
    looped.Play(blip);
    Device->Render(Tenth * 2);
    once.Update(.2f);
    looped.Update(.2f);
    EXPECT_EQ(once.GetState(), Voice::State::Stopped);
    EXPECT_EQ(looped.GetState(), Voice::State::Playing);
    EXPECT_NEAR(test::Rms(Device->Render(Tenth)), ToneLevel, .01f);  // Only the loop is left.
}

TEST_F(MixerTest, FarPositionalSourceIsQuieterAndComesFromItsSide) {
    // Forty metres away on the right, heard within one metre at full volume.
    const SpatialMix far = MixAt({40, 0, 0}, 1, 1, 500);
    EXPECT_NEAR(far.Gain, 1 / 40.f, 1e-6f);
    Voice voice(Device);
    voice.SetMix(far.Gain, far.Direction);
    voice.Play(Tone);
    const std::vector<float> heard = Device->Render(Tenth);
    EXPECT_LT(test::Rms(heard), .354f / 30);
    EXPECT_GT(test::Rms(heard), .354f / 60);
    EXPECT_GT(test::Rms(heard, 1), 3 * test::Rms(heard, 0));  // Right speaker, in this left-handed world.
}

TEST(SpatialMix, BlendsFromFlatToPositional) {
    const struct {
        Vec3 Offset;
        float Blend, Gain;
    } cases[] = {
        {{0, 0, 100}, 0, 1},           // Flat: distance does not matter.
        {{0, 0, .5f}, 1, 1},           // Within the minimum distance.
        {{0, 0, 4}, 1, .25f},          // Inverse distance.
        {{0, 0, 1000}, 1, 1 / 500.f},  // No quieter past the maximum.
        {{0, 0, 4}, .5f, .625f},       // Halfway between.
        {{}, 1, 1},                    // On top of the listener.
    };
    for (const auto& [offset, blend, gain] : cases) EXPECT_NEAR(MixAt(offset, blend, 1, 500).Gain, gain, 1e-6f);
    EXPECT_EQ(MixAt({5, 0, 0}, 0, 1, 500).Direction, Axis::Forward);  // Flat sounds come from the front.
    EXPECT_NEAR(MixAt({5, 0, 0}, 1, 1, 500).Direction.x, 1, 1e-6f);
}

TEST(SilentVoice, KeepsTimeWithoutADevice) {
    const auto device = std::make_shared<AudioDevice>(AudioOutput::None);
    EXPECT_FALSE(device->IsOpen());
    EXPECT_TRUE(device->Render(100).empty());
    const auto clip = std::make_shared<AudioClip>("tone", test::SineWav(1), device);
    EXPECT_EQ(clip->Buffer(), 0u);
    EXPECT_FLOAT_EQ(clip->Length(), 1);

    Voice voice(device);
    voice.Play(clip);
    voice.Update(.5f);
    EXPECT_EQ(voice.GetState(), Voice::State::Playing);
    EXPECT_NEAR(voice.Time(), .5f, 1e-6f);
    voice.Hold(true);
    voice.Update(5);  // Held time does not count.
    voice.Hold(false);
    voice.SetPitch(2);
    voice.Update(.3f);
    EXPECT_EQ(voice.GetState(), Voice::State::Stopped);

    voice.SetLoop(true);
    voice.Play(clip);
    voice.Update(2.25f);
    EXPECT_EQ(voice.GetState(), Voice::State::Playing);
    EXPECT_NEAR(voice.Time(), .5f, 1e-4f);  // 4.5 s of clip at double speed, wrapped.
}

}  // namespace
}  // namespace bly
