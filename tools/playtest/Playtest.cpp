/*
 * Turns script lines into calls on a running game. Run splits a line into a verb and its
 * arguments, finds the verb among those registered from outside and hands it the rest of the line.
 * Verbs move the game on through Frame, which Wait and WaitFor repeat. Frame steps the game, gives
 * the watchers its wall time and notices a request to quit; once _hasQuit is set, another Frame
 * throws and both waits end.
 */
#include "playtest/Playtest.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/Game.h"
#include "platform/core/Log.h"
#include "platform/scene/Runtime.h"

namespace bly {
namespace {

std::vector<std::string> SplitWords(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

}  // namespace

std::string Arguments::Word(size_t index) const {
    const std::vector<std::string> words = SplitWords(_text);
    if (index >= words.size()) throw ScriptFailure(fmt::format("word {} is missing", index + 1));
    return words[index];
}

float Arguments::Number(size_t index) const {
    const std::string word = Word(index);
    size_t used = 0;
    float value = 0;
    try {
        value = std::stof(word, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // stof stops at the first character that does not fit, so "2.5x" gives 2.5 with 3 of 4
    // characters used and is refused. It also reads "inf" and "nan", which isfinite turns away.
    if (used != word.size() || !std::isfinite(value)) throw ScriptFailure("\"" + word + "\" is not a number");
    return value;
}

// Skips whole words but keeps the spacing inside the rest, so a file name with spaces survives:
// From(1) of "stop my take.wav" is "my take.wav". With too few words the stream has failed and the
// result is empty.
std::string Arguments::From(size_t index) const {
    std::istringstream in(_text);
    std::string word;
    for (size_t i = 0; i < index && in >> word; ++i) {
    }
    std::string rest;
    std::getline(in, rest);
    const size_t start = rest.find_first_not_of(" \t");
    return start == std::string::npos ? std::string{} : rest.substr(start);
}

void Playtest::Run(const std::string& line) {
    const size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos || line[start] == '#') return;
    const std::string text = line.substr(start, line.find_last_not_of(" \t\r") - start + 1);
    const std::vector<std::string> words = SplitWords(text);
    if (words.size() >= 2) {
        if (const auto two = _verbs.find(words[0] + " " + words[1]); two != _verbs.end()) {
            two->second(Arguments(Arguments(text).From(2)));
            return;
        }
    }
    const auto one = _verbs.find(words[0]);
    if (one == _verbs.end()) throw ScriptFailure("unknown verb \"" + words[0] + "\"");
    one->second(Arguments(Arguments(text).From(1)));
}

void Playtest::Frame() {
    if (_hasQuit) throw ScriptFailure("the game has ended");
    const auto before = std::chrono::steady_clock::now();
    _game.Frame();
    const double milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
    // Watchers run before the quit check, so the last frame is reported while the game is not yet
    // shut down by Quit.
    for (const auto& watcher : _watchers) watcher(milliseconds);
    if (Shared<Application>().QuitRequested) Quit();
}

void Playtest::Wait(float seconds) {
    // The margin keeps a rounding error in the summed clock from costing one frame too many.
    const double end = Shared<Clock>().RealSeconds() + seconds;
    while (Shared<Clock>().RealSeconds() + 1e-6 < end && !_hasQuit) Frame();
}

bool Playtest::WaitFor(const std::function<bool()>& condition, float seconds) {
    const double end = Shared<Clock>().RealSeconds() + seconds;
    while (!condition()) {
        if (Shared<Clock>().RealSeconds() >= end || _hasQuit) return false;
        Frame();
    }
    return true;
}

void Playtest::Quit() {
    if (_hasQuit) return;
    _hasQuit = true;
    _game.Shutdown();
}

void Playtest::StartAgain(std::vector<std::string> arguments) {
    // execv replaces the process without flushing stdio, so buffered output would be lost.
    std::fflush(stdout);
    std::fflush(stderr);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<char*> argv{const_cast<char*>(self.c_str())};
    for (std::string& word : arguments) argv.push_back(word.data());
    argv.push_back(nullptr);
    execv(self.c_str(), argv.data());
    std::fprintf(stderr, "bly-playtest: cannot start %s again\n", self.c_str());
    std::_Exit(1);
}

Json Playtest::Value(const std::string& key) const {
    for (const auto& [name, read] : _keys)
        if (name == key) return read();
    throw ScriptFailure("unknown key \"" + key + "\"");
}

Json Playtest::State() const {
    Json state = Json::object();
    for (const auto& [name, read] : _keys) state[name] = read();
    return state;
}

}  // namespace bly
