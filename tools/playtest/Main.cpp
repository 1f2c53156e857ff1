// bly-playtest: plays the real game from a script, or checks every asset.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/Game.h"
#include "app/Paths.h"
#include "platform/core/Log.h"
#include "playtest/AssetCheck.h"
#include "playtest/Features.h"
#include "playtest/Playtest.h"

namespace bly {
namespace {

/// Names the temporary data folder to the runs that the `play` verb starts on it, which take it over.
constexpr const char* TemporaryFolderVariable = "BLY_PLAYTEST_TEMPORARY_DATA";

/// A fresh folder that goes when the run ends.
struct TemporaryFolder {
    std::filesystem::path Path;

    // mkdtemp writes the chosen name over the six X's in place, so the pattern holds the real path
    // afterwards. The environment passes to a program started from this one, which is how a later
    // run can tell that its --data-dir is a temporary folder.
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bly-playtest-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary data folder");
        Path = pattern;
        setenv(TemporaryFolderVariable, Path.c_str(), 1);
    }
    /// Takes over the folder of the run that this one replaced: it goes when this run ends.
    explicit TemporaryFolder(std::filesystem::path adopted) : Path(std::move(adopted)) {}
    // The overload with an error code keeps a failed removal from throwing out of a destructor.
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(Path, ignored);
    }
};

// Empty unless all six numbers are read and the date exists: 2026-02-30 is refused by ok(). Second
// 60 is let through and rolls over, so 09:00:60 becomes 09:01:00.
std::optional<Clock::Instant> ParseNow(const std::string& text) {
    int year, month, day, hour, minute, second;
    if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d", &year, &month, &day, &hour, &minute, &second) != 6) return {};
    const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month(month), std::chrono::day(day)};
    if (!date.ok() || hour > 23 || minute > 59 || second > 60) return {};
    return Clock::Instant{std::chrono::sys_days{date}} + std::chrono::hours{hour} + std::chrono::minutes{minute} +
           std::chrono::seconds{second};
}

// The exit code of the run: 1 at the first line that throws, with the lines after it unread, or 0
// when the script ends or the game has quit.
int RunScript(Playtest& playtest, std::istream& script) {
    int number = 0;
    for (std::string line; std::getline(script, line);) {
        ++number;
        try {
            playtest.Run(line);
        } catch (const std::exception& failure) {
            // The state is only asked of a game that is still running; after a quit an empty
            // object is printed in its place.
            std::fprintf(stderr, "line %d: %s\n  %s\nstate: %s\n", number, line.c_str(), failure.what(),
                         playtest.HasQuit() ? "{}" : WriteJson(playtest.State()).c_str());
            return 1;
        }
        // What a line printed is out before the next line runs, even if that one ends or replaces
        // the process.
        std::fflush(stdout);
        if (playtest.HasQuit()) break;
    }
    return 0;
}

}  // namespace
}  // namespace bly

int main(int argc, char** argv) {
    using namespace bly;
    TuneAllocator();

    CLI::App cli{"Plays BLY from a script (one line a step; see docs/playtest.md), or checks every asset."};
    std::string dataDir, size = "1280x720", assets, now = "2026-01-05T09:00:00", script;
    uint64_t seed = 0;
    bool draw = false, checkAssets = false, verbose = false, listen = false;
    cli.add_option("--data-dir", dataDir, "Folder for the save and preferences; a fresh temporary one by default");
    cli.add_option("--size", size, "Screen size in pixels, WxH");
    cli.add_option("--assets", assets, "A folder whose files take the place of the built assets' files");
    cli.add_option("--seed", seed, "Seed of the game's random numbers");
    cli.add_option("--now", now, "The calendar time at the start, 2026-01-05T09:00:00");
    cli.add_flag("--draw", draw, "Draw every frame, not only what is read back");
    cli.add_flag("--listen", listen, "Mix the sound through the loopback device, for `listen`");
    cli.add_flag("--check-assets", checkAssets, "Load every asset and check the town's rules");
    cli.add_flag("--verbose", verbose, "Print debug lines");
    cli.add_option("script", script, "Script file, or - for standard input");
    try {
        cli.parse(argc, argv);
        // Thrown inside the try, so a missing script is reported and given an exit code by CLI11
        // like its own errors. Its request for help arrives as a ParseError too.
        if (!checkAssets && script.empty()) throw CLI::RequiredError("script");
    } catch (const CLI::ParseError& error) {
        return cli.exit(error);
    }
    Log::SetVerbose(verbose);

    GameOptions options;
    const std::optional<Clock::Instant> start = ParseNow(now);
    if (!start || std::sscanf(size.c_str(), "%dx%d", &options.Size.x, &options.Size.y) != 2) {
        std::fprintf(stderr, "bly-playtest: --now wants 2026-01-05T09:00:00 and --size WxH\n");
        return 2;
    }
    // Declared outside the try below because the playtest keeps a pointer to it in Started.Script;
    // opened before the game is built, so an unreadable script ends the run early.
    std::ifstream file;
    if (!checkAssets && script != "-") {
        file.open(script);
        if (!file) {
            std::fprintf(stderr, "bly-playtest: cannot read %s\n", script.c_str());
            return 2;
        }
    }
    try {
        // Declared before the game, so it is destroyed after it: the folder goes only once the
        // game has let go of its files.
        std::optional<TemporaryFolder> temporary;
        const char* inherited = std::getenv(TemporaryFolderVariable);
        // Three cases: no --data-dir makes a new folder, and the one named in the environment is
        // adopted, both removed at the end; any other folder belongs to the caller and stays.
        if (dataDir.empty())
            dataDir = temporary.emplace().Path.string();
        else if (inherited && dataDir == inherited)
            temporary.emplace(dataDir);
        auto clock = std::make_unique<VirtualClock>();
        clock->Start = *start;
        options.Runtime.TimeSource = std::move(clock);
        options.Runtime.AssetsDir = BuiltAssetsDir();
        options.Runtime.AssetOverlay = assets;
        options.Runtime.DataDir = dataDir;
        options.Runtime.Seed = seed;
        options.Mode = draw ? DisplayMode::Offscreen : DisplayMode::OnDemand;
        if (listen) options.Audio = AudioOutput::Loopback;
        // Copied out now, because the options are moved into the game on the next line and Started
        // still needs the size.
        const int width = options.Size.x, height = options.Size.y;
        Game game(std::move(options));
        if (checkAssets) return CheckAssets();

        Shared<Application>().TargetFrameRate = 0;  // Frames run as fast as they can.
        Playtest playtest(game);
        // What a restart needs to repeat this run. The monkey passes Options on and adds the data
        // folder, seed and time itself, so those are not put in the list; it also reads the rest
        // of the script through the stream.
        playtest.Started = {{"--size", size}, seed, width, height, script == "-" ? &std::cin : &file};
        if (!assets.empty()) playtest.Started.Options.insert(playtest.Started.Options.end(), {"--assets", assets});
        if (draw) playtest.Started.Options.push_back("--draw");
        if (verbose) playtest.Started.Options.push_back("--verbose");
        // Before Start, since adding the verbs also changes settings, such as no pause on lost
        // focus and no addresses opened, which then hold from the first scene on.
        AddFeatures(playtest);
        game.Start();
        playtest.Frame();  // The first scene is in place before the first line.
        // The same stream as Started.Script, so a verb that reads on from it continues right after
        // the line being run.
        return RunScript(playtest, script == "-" ? std::cin : file);
    } catch (const std::exception& error) {
        // Failures of script lines are dealt with in RunScript; this catches those of the setup,
        // the asset check and the first frame. By now unwinding has closed the game and removed a
        // temporary folder.
        std::fprintf(stderr, "bly-playtest: %s\n", error.what());
        return 1;
    }
}
