// What the player hears: the mix of a stretch of play, rendered through the loopback device, its levels and a WAV.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/WavFile.h"
#include "platform/core/Clock.h"
#include "platform/core/Math.h"
#include "playtest/Features.h"
#include "playtest/Playtest.h"

namespace bly {
namespace {

/// Decibels of full scale; silence is -120.
double Decibels(double level) {
    return level > 1e-6 ? 20 * std::log10(level) : -120;
}

/// The mix heard since `listen start`, caught after every frame for the game time that frame took.
struct Recording {
    bool On = false;
    double LastSeconds = 0;
    double Owed = 0;  ///< Frames of sound that the next frame still owes, below one.
    std::vector<float> Samples;
    Json Levels;  ///< Of the last recording, for the keys.
};

Json MeasureLevels(const std::vector<float>& samples) {
    const int rate = AudioDevice::LoopbackRate;
    double peak = 0, sum = 0, loudest = 0, quietest = 1e9;
    int clipped = 0;
    const size_t second = static_cast<size_t>(rate) * 2;
    for (size_t start = 0; start < samples.size(); start += second) {
        const size_t end = std::min(samples.size(), start + second);
        double secondSum = 0;
        for (size_t i = start; i < end; ++i) {
            const double s = samples[i];
            peak = std::max(peak, std::abs(s));
            if (std::abs(s) >= 1) ++clipped;
            secondSum += s * s;
        }
        sum += secondSum;
        if (end - start == second) {  // A part-second at the end would skew the spread.
            const double rms = std::sqrt(secondSum / static_cast<double>(second));
            loudest = std::max(loudest, rms);
            quietest = std::min(quietest, rms);
        }
    }
    const double rms = samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
    if (quietest > loudest) quietest = loudest;
    return {{"seconds", RoundTo(static_cast<double>(samples.size()) / second, 2)},
            {"peak_db", RoundTo(Decibels(peak), 1)},
            {"rms_db", RoundTo(Decibels(rms), 1)},
            {"loudest_second_db", RoundTo(Decibels(loudest), 1)},
            {"quietest_second_db", RoundTo(Decibels(quietest), 1)},
            {"clipped_samples", clipped}};
}

void WriteRecording(const std::vector<float>& samples, const std::string& file) {
    WavData wav;
    wav.Channels = 2;
    wav.SampleRate = AudioDevice::LoopbackRate;
    wav.Samples.reserve(samples.size());
    for (const float s : samples) wav.Samples.push_back(static_cast<int16_t>(std::lround(Clamp(s, -1.f, 1.f) * 32767)));
    std::ofstream out(file, std::ios::binary);
    const std::string bytes = WriteWav(wav);
    if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        throw ScriptFailure("cannot write " + file);
}

}  // namespace

void AddSoundVerbs(Playtest& playtest) {
    auto recording = std::make_shared<Recording>();
    playtest.AddFrameWatcher([recording](double) {
        if (!recording->On) return;
        const double now = Shared<Clock>().RealSeconds();
        recording->Owed += (now - recording->LastSeconds) * AudioDevice::LoopbackRate;
        recording->LastSeconds = now;
        const int frames = static_cast<int>(recording->Owed);
        recording->Owed -= frames;
        const std::vector<float> mix = Shared<AudioSystem>().Device()->Render(frames);
        recording->Samples.insert(recording->Samples.end(), mix.begin(), mix.end());
    });

    // listen start: from the next frame on, the mix is caught as the player would hear it.
    playtest.AddVerb("listen start", [recording](const Arguments&) {
        if (Shared<AudioSystem>().Device()->Output() != AudioOutput::Loopback ||
            !Shared<AudioSystem>().Device()->IsOpen())
            throw ScriptFailure("nothing to listen to: start bly-playtest with --listen");
        *recording = {};
        recording->On = true;
        recording->LastSeconds = Shared<Clock>().RealSeconds();
    });
    // listen stop [FILE]: ends the recording, prints its levels as a JSON line and writes it to FILE as a WAV.
    playtest.AddVerb("listen stop", [recording](const Arguments& args) {
        if (!recording->On) throw ScriptFailure("not listening: \"listen start\" first");
        recording->On = false;
        recording->Levels = MeasureLevels(recording->Samples);
        std::puts(WriteJson(recording->Levels).c_str());
        if (const std::string file = args.From(0); !file.empty()) WriteRecording(recording->Samples, file);
        recording->Samples = {};
    });
    for (const char* level : {"peak_db", "rms_db", "loudest_second_db", "quietest_second_db", "clipped_samples"})
        playtest.AddKey(std::string("sound_") + level, [recording, name = std::string(level)] {
            return recording->Levels.is_object() ? recording->Levels[name] : Json();
        });
}

}  // namespace bly
