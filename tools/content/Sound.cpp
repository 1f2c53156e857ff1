/*
 * Synthesises sounds sample by sample from recipe parameters and packs them as WAV bytes.
 * MakeSound picks a generator by the recipe's type, hands it a seeded random source, halves the
 * rate if asked, and lets Finish centre and scale the result. Looping generators make a little
 * more than they need and CloseLoop folds that surplus into the start. Random numbers are drawn in
 * the order of the code, so moving or adding a draw changes what a given seed sounds like.
 */
#include "Sound.h"

#include <algorithm>
#include <cstring>

#include "Noise.h"

namespace bly::content {

namespace {

constexpr float Rate = float(SampleRate);

// One-pole filters: cheap, stable, and enough for engine rumble and noise colouring.
struct LowPass {
    float A = 0, Y = 0;
    // The share of the gap to the input that is closed per sample: a 400 Hz cutoff at 44100 gives
    // about 0.055.
    explicit LowPass(float cutoff) : A(1 - std::exp(-2 * Pi * cutoff / Rate)) {}
    // Y carries the output to the next call, so an instance belongs to one signal and is called
    // once per sample.
    float operator()(float x) { return Y += A * (x - Y); }
};
// What the low-pass lets through is taken away from the input, leaving the rest.
struct HighPass {
    LowPass Low;
    explicit HighPass(float cutoff) : Low(cutoff) {}
    float operator()(float x) { return x - Low(x); }
};
// A resonant band-pass (biquad, constant peak gain).
struct BandPass {
    float B0, B2, A1, A2, X1 = 0, X2 = 0, Y1 = 0, Y2 = 0;
    BandPass(float centre, float q) {
        // A larger q gives a smaller alpha and a narrower band. All coefficients are divided by
        // a0, and the middle input coefficient is zero, which is why no B1 or X1 term appears in
        // the sum.
        const float w = 2 * Pi * centre / Rate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
        B0 = alpha / a0;
        B2 = -alpha / a0;
        A1 = -2 * std::cos(w) / a0;
        A2 = (1 - alpha) / a0;
    }
    float operator()(float x) {
        const float y = B0 * x + B2 * X2 - A1 * Y1 - A2 * Y2;
        // The older value is moved first; the other order would lose it.
        X2 = X1;
        X1 = x;
        Y2 = Y1;
        Y1 = y;
        return y;
    }
};

size_t Samples(float seconds) {
    return size_t(std::lround(seconds * Rate));
}

// Rises in a straight line to 1 at attack, then falls by a factor of e every decay seconds. With
// 0.002 and 0.12 it is 1 at 2 ms and about 0.37 at 122 ms.
float Envelope(float t, float attack, float decay) {
    return t < attack ? t / attack : std::exp(-(t - attack) / decay);
}

// Loops are made this much longer, then closed.
constexpr float LoopFade = 0.08f;

Sound Engine(Params& p, Rng& rng) {
    // One cylinder firing per pulse, each a damped low resonance over a noisy crack.
    const float seconds = p.Number("seconds", 1.0f), firing = p.Number("firing", 50), body = p.Number("body", 110);
    // Under load the firing cracks louder and the exhaust roars brighter; the game mixes the two by throttle.
    const float load = Clamp01(p.Number("load", 0));
    // One second asks for 47628 samples at 44100. CloseLoop uses up 3528 of them, so the loop
    // comes out at exactly 44100.
    const size_t n = Samples(seconds + LoopFade);
    std::vector<float> x(n);
    LowPass rumble(900 + 1600 * load), tone(400);
    float next = 0;
    float phase = 0, gain = 0;
    for (size_t i = 0; i < n; ++i) {
        const float t = float(i) / Rate;
        // next starts at 0, so the first firing falls on the first sample.
        if (t >= next) {
            gain = 0.7f + 0.3f * rng.Unit();
            phase = 0;
            // Counted from the planned time, not from t, so rounding to samples does not slow the
            // engine. At 50 firings per second the gaps vary between 19.2 and 20.8 ms.
            next += 1 / firing * (1 + 0.04f * rng.Signed());
        }
        phase += 1 / Rate;
        const float pulse = gain * std::exp(-phase * 60) * std::sin(2 * Pi * body * phase);
        // From load 0 to 1 the noise grows from 0.5 to 1.7 times and dies away half as fast.
        const float crack = gain * std::exp(-phase * (300 - 150 * load)) * rng.Signed() * (0.5f + 1.2f * load);
        x[i] = rumble(pulse + crack) + 0.3f * tone(std::sin(2 * Pi * firing * t));
    }
    return {CloseLoop(x, Samples(LoopFade)), true};
}

Sound Siren(Params& p, Rng&) {
    // Two tones, each held for `hold` seconds, phase-continuous, with a short glide between them.
    const float low = p.Number("low", 440), high = p.Number("high", 587), hold = p.Number("hold", 0.55f);
    const size_t n = Samples(hold * 2 + LoopFade);
    std::vector<float> x(n);
    float phase = 0, f = high;
    LowPass soften(2600);
    for (size_t i = 0; i < n; ++i) {
        // Past the second tone the time wraps to the first again, so the surplus faded into the
        // start holds the same tone as the start.
        const float t = std::fmod(float(i) / Rate, hold * 2);
        const float target = t < hold ? high : low;
        // Closes 1% of the gap per sample, a glide with a time constant of about 100 samples, or
        // 2.3 ms.
        f += (target - f) * 0.01f;
        // Phase is summed in cycles, so a change of pitch causes no jump. Dropping whole cycles
        // keeps the float precise and does not disturb the harmonics, which are whole multiples.
        phase += f / Rate;
        phase -= std::floor(phase);
        float v = 0;
        for (int h = 1; h <= 7; h += 2) v += std::sin(2 * Pi * phase * float(h)) / float(h);
        x[i] = soften(v);
    }
    return {CloseLoop(x, Samples(LoopFade)), true};
}

Sound Horn(Params& p, Rng&) {
    const bool loop = p.Flag("loop", false);
    // The second note is about four semitones above the first: 392 Hz goes with 494 Hz.
    const float seconds = p.Number("seconds", 0.7f), f0 = p.Number("pitch", 392), f1 = f0 * 1.26f;
    const size_t n = Samples(seconds + (loop ? LoopFade : 0));
    std::vector<float> x(n);
    LowPass soften(3000);
    for (size_t i = 0; i < n; ++i) {
        const float t = float(i) / Rate;
        float v = 0;
        for (float f : {f0, f1})
            for (int h = 1; h <= 6; ++h) v += std::sin(2 * Pi * f * float(h) * t) / float(h);
        // Bends the sum of twelve sines into -1..1, which also adds harmonics.
        v = std::tanh(v * 1.4f);
        // A single blast rises over 20 ms and falls over the last 60 ms. A loop stays level, since
        // a fade would be heard on every turn.
        const float env = loop ? 1 : std::min(1.f, t / 0.02f) * std::min(1.f, (seconds - t) / 0.06f);
        x[i] = soften(v) * env;
    }
    return loop ? Sound{CloseLoop(x, Samples(LoopFade)), true} : Sound{x, false};
}

Sound Squeal(Params& p, Rng& rng) {
    const float seconds = p.Number("seconds", 1.5f), centre = p.Number("pitch", 1150);
    const size_t n = Samples(seconds + LoopFade);
    std::vector<float> x(n);
    BandPass band(centre, 18), band2(centre * 1.5f, 12);
    float wobble = 0;
    for (size_t i = 0; i < n; ++i) {
        const float t = float(i) / Rate;
        // Stays within 0.8 either way, so the main band swells by up to 32% and the sine's phase
        // sways by up to 0.8 radians.
        wobble = std::sin(2 * Pi * 3.3f * t) * 0.5f + std::sin(2 * Pi * 7.1f * t) * 0.3f;
        const float noise = rng.Signed();
        x[i] = band(noise) * (1 + 0.4f * wobble) + band2(noise) * 0.5f + 0.15f * std::sin(2 * Pi * centre * t + wobble);
    }
    return {CloseLoop(x, Samples(LoopFade)), true};
}

// The weight scales the thud alone. Finish later brings the whole to the same peak, so a heavier
// impact has more bass against its metal rather than more level.
Sound Impact(Params& p, Rng& rng) {
    const float seconds = p.Number("seconds", 0.8f), weight = p.Number("weight", 1);
    const size_t n = Samples(seconds);
    std::vector<float> x(n);
    LowPass thud(180), crash(4000);
    HighPass bright(1500);
    for (size_t i = 0; i < n; ++i) {
        const float t = float(i) / Rate;
        // The pitch starts at 100 Hz and settles towards 60 Hz as the exponential dies.
        const float low = std::sin(2 * Pi * (60 + 40 * std::exp(-t * 20)) * t) * Envelope(t, 0.002f, 0.12f) * weight;
        const float noise = rng.Signed();
        const float metal = bright(crash(noise)) * Envelope(t, 0.001f, 0.18f);
        // A chance of 0.0015 per sample is about 66 single-sample clicks a second, growing
        // fainter.
        const float debris = (rng.Unit() > 0.9985f ? rng.Signed() : 0) * std::exp(-t * 4);
        x[i] = thud(low) * 1.5f + metal * 0.8f + debris;
    }
    return {x, false};
}

Sound Grind(Params& p, Rng& rng) {
    const float seconds = p.Number("seconds", 0.5f);
    const size_t n = Samples(seconds);
    std::vector<float> x(n);
    BandPass harsh(1800, 3);
    float phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const float t = float(i) / Rate;
        // The pitch is drawn anew per sample between 140 and 200 Hz, which roughens the saw
        // without breaking its phase.
        phase += (170 + 30 * rng.Signed()) / Rate;
        const float saw = 2 * (phase - std::floor(phase)) - 1;
        // Switches between full and 0.4 level 38 times a second.
        const float chatter = (std::sin(2 * Pi * 38 * t) > 0 ? 1.f : 0.4f);
        x[i] = (saw * 0.6f + harsh(rng.Signed()) * 2) * chatter * Envelope(t, 0.01f, seconds * 0.6f);
    }
    return {x, false};
}

// The decay follows the length: at 0.7 seconds it is 0.245, so about 6% of the level is left at
// the end for Finish to taper.
Sound Hiss(Params& p, Rng& rng) {
    const float seconds = p.Number("seconds", 0.7f);
    const size_t n = Samples(seconds);
    std::vector<float> x(n);
    HighPass air(2500);
    LowPass tame(9000);
    for (size_t i = 0; i < n; ++i) {
        const float t = float(i) / Rate;
        x[i] = tame(air(rng.Signed())) * Envelope(t, 0.01f, seconds * 0.35f);
    }
    return {x, false};
}

Sound Tick(Params& p, Rng&) {
    // A relay click: a very short knock with a bright edge.
    const float pitch = p.Number("pitch", 2400), seconds = p.Number("seconds", 0.05f);
    const size_t n = Samples(seconds);
    std::vector<float> x(n);
    for (size_t i = 0; i < n; ++i) {
        const float t = float(i) / Rate;
        x[i] =
            (std::sin(2 * Pi * pitch * t) * 0.6f + std::sin(2 * Pi * pitch * 0.37f * t)) * Envelope(t, 0.0005f, 0.006f);
    }
    return {x, false};
}

Sound Rain(Params& p, Rng& rng) {
    const bool inside = p.Flag("inside", false);
    const float seconds = p.Number("seconds", 4);
    const size_t n = Samples(seconds + LoopFade);
    std::vector<float> x(n);
    // Outside: a hiss that falls off above a few kilohertz; inside: the drum of drops on the roof.
    LowPass bed(inside ? 700 : 2500), bed2(inside ? 900 : 6000), drop(inside ? 500 : 3000);
    HighPass clean(inside ? 60 : 300);
    float dropEnv = 0, dropPitch = 0, dropPhase = 0;
    for (size_t i = 0; i < n; ++i) {
        // Drops per sample: about 110 a second outside and 40 inside. There is one voice, so a new
        // drop cuts off the one still ringing.
        if (rng.Unit() < (inside ? 0.0009f : 0.0025f)) {
            dropEnv = rng.Range(0.3f, 1);
            dropPitch = inside ? rng.Range(120, 320) : rng.Range(1500, 4500);
            dropPhase = 0;
        }
        dropPhase += dropPitch / Rate;
        // Outside a drop fades with a time constant of 250 samples, about 6 ms; inside it is 1250
        // samples, about 28 ms.
        dropEnv *= inside ? 0.9992f : 0.996f;
        const float patter = std::sin(2 * Pi * dropPhase) * dropEnv;
        x[i] = clean(bed2(bed(rng.Signed())) * (inside ? 1.2f : 1.0f) + drop(patter) * (inside ? 2.5f : 0.6f));
    }
    return {CloseLoop(x, Samples(LoopFade)), true};
}

Sound Door(Params& p, Rng& rng) {
    const bool close = p.Flag("close", true);
    const float seconds = close ? 0.45f : 0.6f;
    const size_t n = Samples(seconds);
    std::vector<float> x(n);
    LowPass body(close ? 250 : 900);
    BandPass latch(close ? 1600 : 2400, 6);
    for (size_t i = 0; i < n; ++i) {
        const float t = float(i) / Rate;
        const float slam = close ? std::sin(2 * Pi * 70 * t) * Envelope(t, 0.002f, 0.07f) : 0;
        // When opening, the envelope's time is held at 0, where it is silent, until 30 ms have
        // passed; the latch then clicks.
        const float click = latch(rng.Signed()) * Envelope(close ? t : std::max(0.f, t - 0.03f), 0.001f, 0.02f) * 3;
        const float creak = close ? 0 : std::sin(2 * Pi * (300 + 80 * t) * t) * 0.1f * Envelope(t, 0.1f, 0.2f);
        x[i] = body(slam + rng.Signed() * Envelope(t, 0.002f, 0.05f) * 0.3f) * 2 + click + creak;
    }
    return {x, false};
}

Sound Slide(Params& p, Rng& rng) {
    // An automatic door's run: a small geared motor that spins up, whines while the leaves roll, and winds down,
    // over the rumble of their wheels in the track and a soft bump as they reach its end.
    const float seconds = p.Number("seconds", 1.2f);
    // The extra 0.15 seconds hold the bump, which starts when the motor has stopped.
    const size_t n = Samples(seconds + 0.15f);
    std::vector<float> x(n);
    LowPass rumble(180);
    BandPass gear(1400, 8);
    float phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const float t = float(i) / Rate;
        // With 1.2 seconds the motor reaches full speed at 0.15 and slows from 0.95. The clamp
        // keeps it at 0 during the bump.
        const float run = std::clamp(std::min(t / 0.15f, (seconds - t) / 0.25f), 0.f, 1.f);
        const float hz = 190 + 90 * run;
        // Summed in radians, because the pitch moves between 190 and 280 Hz and multiplying it by
        // t would distort the sweep.
        phase += 2 * Pi * hz / Rate;
        const float whine = (std::sin(phase) + 0.35f * std::sin(2 * phase) + 0.15f * std::sin(3 * phase)) * 0.3f;
        const float wheels = rumble(rng.Signed()) * 2.5f + gear(rng.Signed()) * 0.4f;
        const float bump =
            std::sin(2 * Pi * 85 * t) * Envelope(std::max(0.f, t - seconds), 0.003f, 0.05f) * (t > seconds ? 0.5f : 0);
        x[i] = (whine + wheels) * run + bump;
    }
    return {x, false};
}

Sound Ambience(Params& p, Rng& rng) {
    // A garage: mains hum, a distant ventilation roar, now and then a clank.
    const float seconds = p.Number("seconds", 6);
    const size_t n = Samples(seconds + LoopFade);
    std::vector<float> x(n);
    LowPass roar(300);
    BandPass clank(900, 15);
    float clankEnv = 0;
    for (size_t i = 0; i < n; ++i) {
        const float t = float(i) / Rate;
        // Averages about 1.3 clanks a second, each fading with a time constant near 76 ms.
        if (rng.Unit() < 0.00003f) clankEnv = rng.Range(0.3f, 1);
        clankEnv *= 0.9997f;
        const float hum = std::sin(2 * Pi * 50 * t) * 0.2f + std::sin(2 * Pi * 100 * t) * 0.1f;
        x[i] = hum + roar(rng.Signed()) * 1.2f + clank(rng.Signed()) * clankEnv * 2;
    }
    return {CloseLoop(x, Samples(LoopFade)), true};
}

Sound Click(Params& p, Rng&) {
    const float pitch = p.Number("pitch", 1800);
    const size_t n = Samples(0.04f);
    std::vector<float> x(n);
    for (size_t i = 0; i < n; ++i) {
        const float t = float(i) / Rate;
        // The factor on t makes the pitch fall: 1800 Hz at the start is down to about 936 Hz at 40
        // ms.
        x[i] = std::sin(2 * Pi * pitch * t * (1 - t * 6)) * Envelope(t, 0.0005f, 0.008f);
    }
    return {x, false};
}

// Equal temperament: -12 gives 220 Hz and -9 gives 261.6 Hz.
float Note(int semitonesFromA4) {
    return 440 * std::pow(2.f, float(semitonesFromA4) / 12);
}

Sound Music(Params& p, Rng&) {
    // Four bars at `tempo`: pad chords, a walking bass and a plucked arpeggio. Every note ends before the bar line
    // that wraps round, so the loop needs no cross-fade beyond a short one.
    const float tempo = p.Number("tempo", 112);
    // At tempo 112 a beat is 0.536 seconds and the four bars last 8.57 seconds.
    const float beat = 60 / tempo, bar = beat * 4, seconds = bar * 4;
    const size_t n = Samples(seconds), fade = Samples(0.02f);
    // The notes stop at n, so the last fade samples stay silent. CloseLoop therefore just fades in
    // the first 20 ms and returns exactly four bars.
    std::vector<float> x(n + fade);
    // I - vi - IV - V in C, as semitones from A4.
    const int chords[4][3] = {{-9, -5, -2}, {-12, -9, -5}, {-16, -12, -9}, {-14, -10, -7}};
    const int bass[4] = {-33, -36, -40, -38};
    for (int b = 0; b < 4; ++b) {
        const float start = float(b) * bar;
        for (int v = 0; v < 3; ++v) {
            const float f = Note(chords[b][v]);
            for (size_t i = Samples(start); i < Samples(start + bar) && i < n; ++i) {
                const float t = float(i) / Rate - start;
                // The pad swells over 0.3 seconds and is back at zero by the bar line, so chords
                // change without a click.
                const float env = std::min(1.f, t / 0.3f) * std::min(1.f, (bar - t) / 0.3f);
                x[i] += (std::sin(2 * Pi * f * t) + 0.3f * std::sin(4 * Pi * f * t)) * env * 0.12f;
            }
        }
        for (int q = 0; q < 4; ++q) {
            // The bass plays the root on three beats and a fifth above it on the third beat.
            const float s = start + float(q) * beat, f = Note(bass[b] + (q == 2 ? 7 : 0));
            for (size_t i = Samples(s); i < Samples(s + beat * 0.9f) && i < n; ++i) {
                const float t = float(i) / Rate - s;
                x[i] += std::sin(2 * Pi * f * t) * Envelope(t, 0.01f, 0.25f) * 0.35f *
                        std::min(1.f, (beat * 0.9f - t) / 0.02f);
            }
            for (int e = 0; e < 2; ++e) {
                const float s2 = s + float(e) * beat * 0.5f;
                // Eight notes a bar step through the chord as 0, 1, 2, 0, 1, 2, 0, 1, an octave
                // above the pad.
                const float f2 = Note(chords[b][(q * 2 + e) % 3] + 12);
                for (size_t i = Samples(s2); i < Samples(s2 + beat * 0.45f) && i < n; ++i) {
                    const float t = float(i) / Rate - s2;
                    x[i] += std::sin(2 * Pi * f2 * t) * Envelope(t, 0.003f, 0.09f) * 0.18f *
                            std::min(1.f, (beat * 0.45f - t) / 0.01f);
                }
            }
        }
    }
    return {CloseLoop(x, fade), true};
}

Sound Chatter(Params& p, Rng& rng) {
    // A voice through a radio: band-limited noise shaped into syllables, a squelch at both ends.
    const float seconds = p.Number("seconds", 1.6f);
    const size_t n = Samples(seconds);
    std::vector<float> x(n);
    BandPass voice(900, 1.2f), formant(2200, 3);
    HighPass bandHigh(300);
    LowPass bandLow1(3000), bandLow2(3000);
    float syllable = 0, syllableEnd = 0, pitch = 140;
    for (size_t i = 0; i < n; ++i) {
        const float t = float(i) / Rate;
        // The next syllable is planned once the last has ended, after a gap of 20 to 80 ms. The
        // pitch changes in that gap, where the source is muted. None is begun in the last 0.2
        // seconds.
        if (t > syllableEnd && t < seconds - 0.2f) {
            syllable = t + rng.Range(0.02f, 0.08f);
            syllableEnd = syllable + rng.Range(0.08f, 0.22f);
            pitch = rng.Range(110, 180);
        }
        // Half a sine, so a syllable opens and closes at zero.
        const float inSyllable =
            t > syllable && t < syllableEnd ? std::sin(Pi * (t - syllable) / (syllableEnd - syllable)) : 0;
        // Uneven pulses, high for about 40% of the cycle, which are richer in harmonics than a
        // sine.
        const float buzz = std::sin(2 * Pi * pitch * t) > 0.3f ? 1.f : -0.3f;
        const float source = rng.Signed() * 0.6f + buzz * 0.5f;
        const float squelch = (t < 0.06f || t > seconds - 0.08f) ? rng.Signed() * 0.5f : 0;
        // The radio's own band: nothing below 300 Hz or much above 3 kHz survives.
        const float raw = std::tanh((voice(source) + formant(source) * 0.6f) * inSyllable * 3) + squelch;
        x[i] = bandLow2(bandLow1(bandHigh(raw)));
    }
    return {x, false};
}

}  // namespace

// The result is fade samples shorter than body, and fade may be at most half of body, or the
// indices run outside. The first output sample is body[n], the natural successor of body[n - 1],
// the last one, so the wrap is seamless; by the end of the fade the output is back on body[i].
std::vector<float> CloseLoop(const std::vector<float>& body, size_t fade) {
    const size_t n = body.size() - fade;
    std::vector<float> out(body.begin(), body.begin() + long(n));
    for (size_t i = 0; i < fade; ++i) {
        // Equal power, since the two ends are unrelated.
        const float w = float(i) / float(fade) * Pi * 0.5f;
        out[i] = body[i] * std::sin(w) + body[n + i] * std::cos(w);
    }
    return out;
}

void Finish(Sound& sound, float peak) {
    auto& x = sound.Samples;
    // Remove any offset so loops and fades meet at zero.
    double mean = 0;
    for (float v : x) mean += v;
    // The max avoids dividing by zero when there are no samples.
    mean /= double(std::max<size_t>(1, x.size()));
    for (float& v : x) v -= float(mean);
    if (!sound.Loop) {
        // 176 samples, or a quarter of a very short sound so that the two ramps do not overlap.
        // Loops are left out, as a dip would be heard at every turn.
        const size_t edge = std::min(x.size() / 4, Samples(0.004f));
        for (size_t i = 0; i < edge; ++i) {
            const float w = float(i) / float(edge);
            x[i] *= w;
            x[x.size() - 1 - i] *= w;
        }
    }
    // Scaling comes last because removing the offset and tapering both change the peak. A silent
    // sound is left as it is.
    float top = 0;
    for (float v : x) top = std::max(top, std::abs(v));
    if (top > 0)
        for (float& v : x) v *= peak / top;
}

std::vector<uint8_t> EncodeWav(const Sound& sound) {
    const std::vector<float>& samples = sound.Samples;
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::vector<uint8_t> out;
    // Bytes are written low end first by shifting, so the file does not depend on the machine's
    // byte order.
    const auto u32 = [&](uint32_t v) {
        for (int k = 0; k < 4; ++k) out.push_back(uint8_t(v >> (8 * k)));
    };
    const auto u16 = [&](uint16_t v) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    };
    const auto tag = [&](const char* s) {
        for (int k = 0; k < 4; ++k) out.push_back(uint8_t(s[k]));
    };
    tag("RIFF");
    // Counts all that follows this field: 4 bytes of WAVE, 24 of the format chunk and 8 of the
    // data header, plus the samples.
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(uint32_t(sound.Rate));
    u32(uint32_t(sound.Rate) * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(dataBytes);
    // Clamped before scaling, as a value beyond 1 would wrap round in 16 bits. Full scale is 32767
    // both ways, so -32768 does not occur.
    for (float v : samples) u16(uint16_t(int16_t(std::lround(Clamp(v, -1, 1) * 32767))));
    return out;
}

Sound MakeSound(Params& p) {
    using Maker = Sound (*)(Params&, Rng&);
    // All generators share one signature so they can sit in this table, which is why some take a
    // random source they do not use. A new type needs a function and a row here.
    static const std::map<std::string, Maker> table = {
        {"engine", Engine},     {"siren", Siren}, {"horn", Horn},   {"squeal", Squeal},   {"impact", Impact},
        {"grind", Grind},       {"hiss", Hiss},   {"tick", Tick},   {"rain", Rain},       {"door", Door},
        {"ambience", Ambience}, {"click", Click}, {"music", Music}, {"chatter", Chatter}, {"slide", Slide},
    };
    const std::string type = p.Text("type");
    const auto it = table.find(type);
    if (it == table.end()) p.Fail("type", "unknown sound type");
    Rng rng(uint64_t(p.Integer("seed", 1)));
    Sound s = it->second(p, rng);
    const float peak = p.Number("peak", PeakLimit);
    if (peak <= 0 || peak > PeakLimit) p.Fail("peak", "must be above 0 and at most 0.84 (-1.5 dBFS)");
    // Half rate: each pair of samples becomes their mean, which also takes off what the lower rate cannot hold.
    // A loop of an even length still meets itself.
    const int rate = int(p.Integer("rate", SampleRate));
    if (rate == SampleRate / 2) {
        std::vector<float> half(s.Samples.size() / 2);
        // With an odd count the last sample is dropped.
        for (size_t i = 0; i < half.size(); ++i) half[i] = .5f * (s.Samples[2 * i] + s.Samples[2 * i + 1]);
        s.Samples = std::move(half);
        s.Rate = rate;
    } else if (rate != SampleRate) {
        p.Fail("rate", "must be 44100, or 22050 for a sound with nothing high in it");
    }
    // Runs after the halving, because averaging pairs can lower the peak that was asked for.
    Finish(s, peak);
    return s;
}

}  // namespace bly::content
