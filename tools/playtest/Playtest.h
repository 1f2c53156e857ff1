#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Json.h"

namespace bly {

class Game;

/// A script line that did not hold.
struct ScriptFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// The words of a script line after its verb. The accessors throw `ScriptFailure` for a word that is missing or wrong.
class Arguments {
public:
    explicit Arguments(std::string text) : _text(std::move(text)) {}

    std::string Word(size_t index) const;
    float Number(size_t index) const;
    /// The rest of the line from that word on; may be empty.
    std::string From(size_t index) const;

private:
    std::string _text;
};

/// Plays a game from script lines. Verbs and state keys are added by the files that know the feature; see Features.h.
class Playtest {
public:
    using Verb = std::function<void(const Arguments&)>;
    /// Answers null where the key has no meaning.
    using Key = std::function<Json()>;

    static constexpr float UntilSeconds = 120;

    explicit Playtest(Game& game) : _game(game) {}

    /// A verb may be two words, "goto menu"; that wins over a verb of one.
    void AddVerb(const std::string& name, Verb verb) { _verbs[name] = std::move(verb); }
    void AddKey(const std::string& name, Key key) { _keys.emplace_back(name, std::move(key)); }
    /// Told the wall time of every frame, in milliseconds.
    void AddFrameWatcher(std::function<void(double)> watcher) { _watchers.push_back(std::move(watcher)); }
    /// Triangles drawn in the last frame, for `frames`; unset until something draws.
    std::function<double()> DrawnTriangles;

    /// How this run began, for a verb that starts the program again and goes on with the script.
    struct Start {
        std::vector<std::string> Options;  ///< Those that carry over to a new run: size, assets, drawing, debug lines.
        uint64_t Seed = 0;
        int Width = 1280, Height = 720;
        std::istream* Script = nullptr;  ///< Its lines not yet read.
    };
    Start Started;

    /// Throws `ScriptFailure`. Verbs may run other lines.
    void Run(const std::string& line);
    void Frame();
    void Wait(float seconds);
    /// Runs frames until the condition holds; false when the time is up first.
    bool WaitFor(const std::function<bool()>& condition, float seconds = UntilSeconds);
    /// Ends the game as closing the window does.
    void Quit();
    /// Becomes a new run of this program with those arguments, as a player starting the game again: nothing of this
    /// run's memory goes over, and the data folder's lock is let go on the way. Open files without close-on-exec stay.
    [[noreturn]] static void StartAgain(std::vector<std::string> arguments);
    bool HasQuit() const { return _hasQuit; }

    Json Value(const std::string& key) const;
    Json State() const;

private:
    Game& _game;
    std::map<std::string, Verb> _verbs;
    std::vector<std::pair<std::string, Key>> _keys;
    std::vector<std::function<void(double)>> _watchers;
    bool _hasQuit = false;
};

}  // namespace bly
