/*
 * Writes short sine waves to WAV bytes in memory and reads them back. Intact files must return the
 * same samples, while altered or cut ones must raise an error naming the file.
 */
#include "platform/audio/WavFile.h"

#include <gtest/gtest.h>

#include "Tone.h"
#include "platform/core/Assets.h"

namespace bly {
namespace {

TEST(WavFile, RoundTripsMonoAndStereo) {
    for (const int channels : {1, 2}) {
        // This makes 480 frames, which is 960 interleaved samples in stereo.
        const WavData written = test::SineWav(.01f, .5f, 440, channels);
        const WavData read = ReadWav(WriteWav(written), "sounds/tone.wav");
        EXPECT_EQ(read.Channels, channels);
        EXPECT_EQ(read.SampleRate, 48000);
        EXPECT_EQ(read.Samples, written.Samples);
        EXPECT_NEAR(read.Seconds(), .01f, 1e-4f);
    }
}

TEST(WavFile, SkipsOtherChunksAndOddPadding) {
    std::string file = WriteWav(test::SineWav(.001f));
    // A "LIST" chunk of odd length, with its pad byte, before the format.
    file.insert(12, std::string("LIST\x03\0\0\0abc\0", 12));
    // If the pad byte were not skipped, the format chunk would be sought one byte too early. The
    // tone itself is 48 frames long.
    EXPECT_EQ(ReadWav(file, "x").Frames(), 48u);
}

TEST(WavFile, RefusesWhatCannotBePlayed) {
    const std::string good = WriteWav(test::SineWav(.001f));
    // Overwrites bytes in a copy of the good file, so its length and all other header fields stay
    // as they were.
    auto with = [&](size_t at, std::string bytes) {
        std::string file = good;
        file.replace(at, bytes.size(), bytes);
        return file;
    };
    const std::string cases[] = {
        "",
        "RIFF\0\0\0\0WAVX",
        with(20, std::string("\3\0", 2)),          // Floating point.
        with(22, std::string("\3\0", 2)),          // Three channels.
        with(34, std::string("\x08\0", 2)),        // 8-bit.
        with(40, std::string("\xff\xff\0\0", 4)),  // Data runs past the end.
        good.substr(0, 36),                        // No data.
    };
    for (const std::string& bad : cases) {
        try {
            ReadWav(bad, "sounds/bad.wav");
            // Reached when the reader returns without throwing.
            ADD_FAILURE() << "accepted case of " << bad.size() << " bytes";
        } catch (const AssetError& error) {
            EXPECT_NE(std::string(error.what()).find("sounds/bad.wav"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace bly
