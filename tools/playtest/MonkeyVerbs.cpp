// The monkey: a while of random touches, keys and tilt, as a child with the phone would, to shake out crashes, hangs
// and screens with no way out. It draws from a stream of its own seeded by the run's seed, so a run repeats. When
// the game closes under it, the program starts again on the same data folder and the monkey goes on: it may leave
// the game, never for good. Addresses are never opened (see the menu verbs).

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <istream>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/core/Clock.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Shared.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "playtest/Features.h"
#include "playtest/Playtest.h"

namespace bly {
namespace {

/// Longest time one screen may show no button a finger could reach before it counts as a screen with no way out.
constexpr float NoWayOutSeconds = 90;
constexpr float LongestPause = 1.2f;  ///< s between two actions, at most.
constexpr float LongestHold = 6;      ///< s a key is held, at most; long enough to drive off.
constexpr int FirstFinger = 20;       ///< Clear of the fingers that `tap` and `drag` pick.
constexpr uint64_t StreamSalt = 0x6D6F6E6B6579;

/// Every key a screen of the game answers, and the driving keys twice over, so that a drive goes somewhere.
constexpr std::array Keys{"Escape", "Escape", "Return", "Return", "Backspace", "Space",  "Up",      "Up",
                          "Down",   "Left",   "Right",  "W",      "W",         "A",      "S",       "D",
                          "1",      "2",      "3",      "4",      "5",         "B",      "F",       "G",
                          "H",      "L",      "N",      "O",      "P",         "Q",      "T",       "U",
                          "V",      "X",      "Y",      "Z",      "Tab",       "PageUp", "PageDown"};

std::string CalendarText(Clock::Instant at) {
    const auto seconds = std::chrono::floor<std::chrono::seconds>(at);
    const auto day = std::chrono::floor<std::chrono::days>(seconds);
    const std::chrono::year_month_day date{day};
    const std::chrono::hh_mm_ss time{seconds - day};
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), time.hours().count(),
                       time.minutes().count(), time.seconds().count());
}

class Monkey {
public:
    explicit Monkey(Playtest& playtest) : _pt(playtest) {}

    void Play(float seconds);

private:
    struct HeldKey {
        std::string Name;
        double Until = 0;
    };

    double Now() const { return Shared<Clock>().RealSeconds(); }
    Vec2 AnyPoint() {
        return {_random.Range(0.f, static_cast<float>(_pt.Started.Width)),
                _random.Range(0.f, static_cast<float>(_pt.Started.Height))};
    }
    void Act();
    void TapButton();
    void Touch(bool drag);
    void PressKey();
    void LeaveAndComeBack();
    /// Frames for that long, letting go of keys as their time comes.
    void Pause(float seconds);
    void Frame();
    void LetGo();
    void WatchForWayOut();
    [[noreturn]] void StartAgain(double secondsLeft);

    Playtest& _pt;
    RandomSource _random{0};
    int _plays = 0;
    std::vector<HeldKey> _held;
    std::string _screen;  ///< Scene and sheet when the watch for a way out began.
    double _noButtonSince = -1;
};

void Monkey::Play(float seconds) {
    // Each monkey line of a script draws its own stream, so lines before it that change do not change it.
    _random = RandomSource(_pt.Started.Seed * 0x9E3779B97F4A7C15 ^ StreamSalt ^ static_cast<uint64_t>(++_plays));
    const double end = Now() + seconds;
    _noButtonSince = -1;
    while (Now() < end) {
        Act();
        if (_pt.HasQuit()) StartAgain(end - Now());
        WatchForWayOut();
        Pause(_random.Range(0.f, LongestPause));
        if (_pt.HasQuit()) StartAgain(end - Now());
    }
    LetGo();
    _pt.Frame();
}

void Monkey::Act() {
    const float roll = _random.Value();
    try {
        if (roll < .4f)
            TapButton();
        else if (roll < .55f)
            Touch(false);
        else if (roll < .62f)
            Touch(true);
        else if (roll < .88f)
            PressKey();
        else if (roll < .98f)
            Shared<Input>().InjectTilt(_random.Value() < .2f ? std::nullopt
                                                             : std::optional<float>(_random.Range(-1.f, 1.f)));
        else
            LeaveAndComeBack();
    } catch (const ScriptFailure&) {
        // The button went away under the finger, or the game ended: both are a player's lot, not a fault.
    }
}

void Monkey::TapButton() {
    const Json buttons = _pt.Value("buttons");
    if (!buttons.is_array() || buttons.empty()) return Touch(false);
    const std::string name = buttons[static_cast<size_t>(_random.Range(0, static_cast<int>(buttons.size())))];
    Log::Debug("monkey: tap {} at {:.1f} s", name, Now());
    _pt.Run("tap " + name);
}

void Monkey::Touch(bool drag) {
    Input& input = Shared<Input>();
    const int finger = FirstFinger + _random.Range(0, 2);
    if (input.FindTouch(finger)) return;
    const Vec2 from = AnyPoint();
    Log::Debug("monkey: {} from {:.0f},{:.0f} at {:.1f} s", drag ? "drag" : "touch", from.x, from.y, Now());
    input.InjectTouchDown(finger, from);
    Frame();
    if (drag) {
        const Vec2 to = AnyPoint();
        const int frames = _random.Range(3, 40);
        for (int i = 1; i <= frames && !_pt.HasQuit(); ++i) {
            input.InjectTouchMove(finger, Lerp(from, to, static_cast<float>(i) / frames));
            Frame();
        }
    } else {
        for (int i = _random.Range(1, 4); i > 0 && !_pt.HasQuit(); --i) Frame();
    }
    input.InjectTouchUp(finger);
    if (!_pt.HasQuit()) Frame();
}

void Monkey::PressKey() {
    const std::string name = Keys[static_cast<size_t>(_random.Range(0, static_cast<int>(Keys.size())))];
    const bool hold = _random.Value() < .4f;
    if (std::any_of(_held.begin(), _held.end(), [&](const HeldKey& k) { return k.Name == name; })) return;
    Log::Debug("monkey: key {}{} at {:.1f} s", name, hold ? " held" : "", Now());
    Shared<Input>().InjectKeyDown(name);
    if (hold) {
        _held.push_back({name, Now() + _random.Range(.3f, LongestHold)});
        return;
    }
    Frame();
    Shared<Input>().InjectKeyUp(name);
    if (!_pt.HasQuit()) Frame();
}

void Monkey::LeaveAndComeBack() {
    // Another app on top for a moment: a call, a notification.
    Log::Debug("monkey: away at {:.1f} s", Now());
    Shared<Input>().InjectFocus(false);
    Pause(_random.Range(.1f, 4.f));
    if (!_pt.HasQuit()) Shared<Input>().InjectFocus(true);
}

void Monkey::Pause(float seconds) {
    const double end = Now() + seconds;
    do {
        Frame();
    } while (Now() < end && !_pt.HasQuit());
}

void Monkey::Frame() {
    if (_pt.HasQuit()) return;
    for (auto key = _held.begin(); key != _held.end();)
        if (Now() >= key->Until) {
            Shared<Input>().InjectKeyUp(key->Name);
            key = _held.erase(key);
        } else {
            ++key;
        }
    _pt.Frame();
}

void Monkey::LetGo() {
    if (_pt.HasQuit()) return;
    Input& input = Shared<Input>();
    for (const HeldKey& key : _held) input.InjectKeyUp(key.Name);
    _held.clear();
    for (int finger = FirstFinger; finger < FirstFinger + 2; ++finger)
        if (input.FindTouch(finger)) input.InjectTouchUp(finger);
    input.InjectTilt(std::nullopt);
    input.InjectFocus(true);
}

void Monkey::WatchForWayOut() {
    if (_pt.HasQuit()) return;
    const std::string screen = WriteJson(_pt.Value("scene")) + " " + WriteJson(_pt.Value("sheet"));
    const Json buttons = _pt.Value("buttons");
    if (screen != _screen || (buttons.is_array() && !buttons.empty())) {
        if (screen != _screen) Log::Debug("monkey: on {} at {:.1f} s", screen, Now());
        _screen = screen;
        _noButtonSince = -1;
        return;
    }
    if (_noButtonSince < 0) _noButtonSince = Now();
    if (Now() - _noButtonSince > NoWayOutSeconds)
        throw ScriptFailure(
            fmt::format("no way out of {} for {} s: nothing to tap, and no key led on", screen, NoWayOutSeconds));
}

void Monkey::StartAgain(double secondsLeft) {
    // The rest of the script, after a monkey line for the time that is left, becomes the new run's script. It lives
    // in memory only, handed over as an open file.
    std::string script = fmt::format("monkey {:.3f}\n", std::max(0.0, secondsLeft));
    if (std::istream* rest = _pt.Started.Script)
        for (std::string line; std::getline(*rest, line);) script += line + "\n";
    const int fd = memfd_create("bly-monkey-script", 0);
    if (fd < 0 || write(fd, script.data(), script.size()) != static_cast<ssize_t>(script.size()))
        throw ScriptFailure("cannot hand the script over to a new run");
    lseek(fd, 0, SEEK_SET);

    std::vector<std::string> words = _pt.Started.Options;
    const std::string seed = std::to_string(_random.Next() >> 1);
    words.insert(words.end(), {"--data-dir", Shared<DataFolder>().Root().string(), "--seed", seed, "--now",
                               CalendarText(Shared<Clock>().Utc()), fmt::format("/proc/self/fd/{}", fd)});
    Log::Debug("monkey: the game closed; it starts again with seed {} for {:.1f} s more", seed, secondsLeft);
    Playtest::StartAgain(std::move(words));
}

}  // namespace

void AddMonkeyVerbs(Playtest& playtest) {
    auto monkey = std::make_shared<Monkey>(playtest);
    playtest.AddVerb("monkey", [monkey](const Arguments& args) {
        const float seconds = args.Number(0);
        if (seconds < 0) throw ScriptFailure("monkey wants seconds of 0 or more");
        monkey->Play(seconds);
    });
}

}  // namespace bly
