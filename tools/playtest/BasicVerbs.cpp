// The verbs and keys that every scene has: time, checks, state and frame times.

#include <malloc.h>
#include <time.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <numeric>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "playtest/Features.h"
#include "playtest/Playtest.h"

namespace bly {
namespace {

// One condition from a script line, such as `buttons has Pay`. It stays text so that `until` can
// test the same condition again and again, with Holds reading the values afresh each time.
struct Comparison {
    std::string Key, Op, Expected;
};

Comparison ParseComparison(const Arguments& args) {
    Comparison c{args.Word(0), args.Word(1), args.From(2)};
    static const std::vector<std::string> ops{"==", "!=", "<", "<=", ">", ">=", "has"};
    // An unknown operator has to stop here: Holds doesn't check for one, and its last return would
    // treat it as `>=`.
    if (std::find(ops.begin(), ops.end(), c.Op) == ops.end())
        throw ScriptFailure("unknown comparison \"" + c.Op + "\"");
    return c;
}

/// `$KEY` stands for another key's value.
std::string Substitute(const Playtest& playtest, const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '$') {
            out += text[i++];
            continue;
        }
        // The key runs over letters, digits and underscores, so `$objects-1` with 40 objects
        // becomes `40-1`: the rest is copied as text, with no arithmetic.
        size_t end = i + 1;
        while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')) ++end;
        const Json value = playtest.Value(text.substr(i + 1, end - i - 1));
        out += value.is_string() ? value.get<std::string>() : WriteJson(value);
        // Going on behind the key in the input means that a `$` inside the inserted value isn't
        // substituted again.
        i = end;
    }
    return out;
}

std::string AsText(const Json& value) {
    return value.is_string() ? value.get<std::string>() : WriteJson(value);
}

// Numbers match within a millionth of the larger magnitude, or within 1e-6 when both are below 1:
// 2000000 equals 1999999, but 1 doesn't equal 1.001. Arrays go element by element so that numbers
// inside them get the same tolerance; everything else must match exactly.
bool SameValue(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number()) {
        const double x = a.get<double>(), y = b.get<double>();
        return std::abs(x - y) <= 1e-6 * std::max({1.0, std::abs(x), std::abs(y)});
    }
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!SameValue(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}

// Both the key and any `$KEY` on the expected side are read on each call, so a waiting `until`
// follows changes on either side.
bool Holds(const Playtest& playtest, const Comparison& c) {
    const Json actual = playtest.Value(c.Key);
    const std::string expectedText = Substitute(playtest, c.Expected);
    const std::optional<Json> parsed = ParseJson(expectedText);
    if (c.Op == "has") {
        if (!actual.is_array()) return false;
        // The expected text may be a quoted JSON string or a bare word; both `"Pay"` and `Pay`
        // look for Pay. An element matches when it merely contains the text, so `has Pay` also
        // holds for an element "Pay now".
        const std::string wanted = parsed && parsed->is_string() ? parsed->get<std::string>() : expectedText;
        return std::any_of(actual.begin(), actual.end(),
                           [&](const Json& element) { return AsText(element).find(wanted) != std::string::npos; });
    }
    if (c.Op == "==" || c.Op == "!=") {
        bool same;
        // A string value is compared as text even when the expected side parses as a number: the
        // string "5" equals both `5` and `"5"`.
        if (actual.is_string())
            same = actual.get<std::string>() ==
                   (parsed && parsed->is_string() ? parsed->get<std::string>() : expectedText);
        else
            same = parsed ? SameValue(actual, *parsed) : AsText(actual) == expectedText;
        // For `!=` the right side is false, which turns the result round.
        return same == (c.Op == "==");
    }
    // Ordering needs numbers on both sides. With a null or a text, `<` and `>=` both fail, so one
    // failing doesn't imply that the other holds.
    if (!actual.is_number() || !parsed || !parsed->is_number()) return false;
    const double a = actual.get<double>(), b = parsed->get<double>();
    if (c.Op == "<") return a < b;
    if (c.Op == "<=") return a <= b;
    if (c.Op == ">") return a > b;
    return a >= b;
}

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    // The file's first two fields are total and resident size in pages; the first is read only to
    // get to the second. If the file can't be read, the result is 0.
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

/// What the program's heap holds in use, apart from what the allocator keeps back for later: a leak shows here.
double HeapMegabytes() {
    const struct mallinfo2 info = mallinfo2();
    // Large blocks are mapped on their own and counted only in hblkhd, so both fields are needed
    // for the whole.
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// Sums over the frames since the last `frames` line. The frame watcher adds to them; the verb
// prints and clears them.
struct FrameLog {
    std::vector<double> Milliseconds;
    double Triangles = 0;
    /// CPU milliseconds over these frames (the line gives the mean a frame), of the game's own thread, which hands the
    /// drawing to the driver, and of the whole process: far less swayed than wall time by what else the machine runs.
    double ThreadCpu = 0, ProcessCpu = 0;
};

double CpuMilliseconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// Nearest rank, without interpolation: of 10 values, .5 gives index ceil(5) - 1 = 4, the fifth
// smallest, and .99 gives index 9, the largest. The values come as a copy because sorting would
// reorder the caller's log. The fraction must be above 0.
double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, static_cast<size_t>(std::ceil(fraction * values.size())) - 1);
    return values[index];
}

}  // namespace

void AddBasicVerbs(Playtest& playtest) {
    playtest.AddVerb("wait", [&playtest](const Arguments& args) {
        const float seconds = args.Number(0);
        if (seconds < 0) throw ScriptFailure("wait wants seconds of 0 or more");
        playtest.Wait(seconds);
    });
    playtest.AddVerb("expect", [&playtest](const Arguments& args) {
        const Comparison c = ParseComparison(args);
        if (!Holds(playtest, c)) throw ScriptFailure(fmt::format("{} is {}", c.Key, WriteJson(playtest.Value(c.Key))));
    });
    playtest.AddVerb("until", [&playtest](const Arguments& args) {
        const Comparison c = ParseComparison(args);
        // A false result means that the time ran out. The message reads the key once more, so it
        // shows the value after the wait.
        if (!playtest.WaitFor([&] { return Holds(playtest, c); }))
            throw ScriptFailure(fmt::format("after {} s, {} is still {}", Playtest::UntilSeconds, c.Key,
                                            WriteJson(playtest.Value(c.Key))));
    });
    playtest.AddVerb("state", [&playtest](const Arguments&) { std::puts(WriteJson(playtest.State()).c_str()); });
    playtest.AddVerb("quit", [&playtest](const Arguments&) { playtest.Quit(); });
    // include SCRIPT: plays another script's lines here, in this run, then goes on with the next line.
    playtest.AddVerb("include", [&playtest](const Arguments& args) {
        const std::string name = args.Word(0);
        std::ifstream lines(name);
        if (!lines) throw ScriptFailure("cannot read " + name);
        int number = 0;
        // The quit check ends the script early when one of its own lines, or a script nested in
        // it, has quit.
        for (std::string line; std::getline(lines, line) && !playtest.HasQuit();) {
            ++number;
            try {
                playtest.Run(line);
            } catch (const ScriptFailure& failure) {
                // Each level of include puts its own script and line before the inner message, so
                // a failure in a nested script reads from the outermost script down to the cause.
                throw ScriptFailure(fmt::format("{} line {}: {}\n  {}", name, number, line, failure.what()));
            }
        }
    });

    // Shared by the two lambdas below, which go on using it after this function has returned.
    auto frames = std::make_shared<FrameLog>();
    // The captured clock readings are those of the previous frame, at first those of registration.
    // The thread clock belongs to the calling thread, so registering and watching must happen on
    // the same one.
    playtest.AddFrameWatcher([frames, &playtest, thread = CpuMilliseconds(CLOCK_THREAD_CPUTIME_ID),
                              process = CpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID)](double ms) mutable {
        frames->Milliseconds.push_back(ms);
        if (playtest.DrawnTriangles) frames->Triangles += playtest.DrawnTriangles();
        const double threadNow = CpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
        const double processNow = CpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
        // Adds the time since the last reading and keeps the new reading in one step.
        frames->ThreadCpu += threadNow - std::exchange(thread, threadNow);
        frames->ProcessCpu += processNow - std::exchange(process, processNow);
    });
    playtest.AddVerb("frames", [frames, &playtest](const Arguments&) {
        // A reference into the log, so the log may be cleared only after the line is printed.
        const auto& ms = frames->Milliseconds;
        Json line = {
            {"count", ms.size()},
            {"mean_ms",
             RoundTo(ms.empty() ? 0 : std::accumulate(ms.begin(), ms.end(), 0.) / static_cast<double>(ms.size()), 2)},
            {"p50_ms", RoundTo(Percentile(ms, .5), 2)},
            {"p99_ms", RoundTo(Percentile(ms, .99), 2)},
            {"max_ms", RoundTo(ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()), 2)},
            {"thread_cpu_ms", RoundTo(ms.empty() ? 0 : frames->ThreadCpu / static_cast<double>(ms.size()), 2)},
            {"process_cpu_ms", RoundTo(ms.empty() ? 0 : frames->ProcessCpu / static_cast<double>(ms.size()), 2)},
            {"triangles", nullptr},
            {"rss_mb", RoundTo(ResidentMegabytes(), 1)},
            {"heap_mb", RoundTo(HeapMegabytes(), 1)}};
        // Stays null without a triangle counter or without frames, which keeps "not measured"
        // apart from a mean of 0.
        if (playtest.DrawnTriangles && !ms.empty()) line["triangles"] = std::round(frames->Triangles / ms.size());
        std::puts(WriteJson(line).c_str());
        *frames = {};
    });

    playtest.AddKey("scene", [] { return Json(Shared<Scene>().Name()); });
    playtest.AddKey("objects", [] { return Json(Shared<Scene>().ObjectCount()); });
    playtest.AddKey("assets", [] { return Json(Shared<AssetCache>().Count()); });
    playtest.AddKey("errors", [] { return Json(Log::ErrorCount()); });
}

}  // namespace bly
