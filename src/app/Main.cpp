// bly: the game.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>

#include "app/Game.h"
#include "app/Paths.h"
#include "platform/core/Log.h"
#include "platform/scene/Runtime.h"

// Exits with 0 after a normal quit, 1 when the game throws, 2 for a bad size, and otherwise with
// the code the option parser picks.
int main(int argc, char** argv) {
    using namespace bly;
    // Comes before the options and the game allocate, so that their memory already falls under
    // these settings.
    TuneAllocator();

    CLI::App cli{"BLY, an ambulance driving game."};
    std::string dataDir = DefaultDataDir().string();
    std::string size = "1280x720";
    bool fullscreen = false;
    bool verbose = false;
    cli.add_option("--data-dir", dataDir, "Folder for the save, preferences and minimap tiles");
    cli.add_option("--size", size, "Window size in pixels, WxH");
    cli.add_flag("--fullscreen", fullscreen, "Fill the screen");
    cli.add_flag("--verbose", verbose, "Print debug lines");
    cli.set_version_flag("--version", "bly " BLY_VERSION);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Help and version requests also arrive here as exceptions; exit prints their text and
        // returns 0 for them.
        return cli.exit(error);
    }
    Log::SetVerbose(verbose);

    GameOptions options;
    // Both numbers must be read: "1280x720" gives 2, but "1280" gives 1 and is refused, as is a
    // side under 64 pixels.
    if (std::sscanf(size.c_str(), "%dx%d", &options.Size.x, &options.Size.y) != 2 || options.Size.x < 64 ||
        options.Size.y < 64) {
        std::fprintf(stderr, "bly: --size wants WIDTHxHEIGHT, such as 1280x720\n");
        return 2;
    }
    options.Fullscreen = fullscreen;
    options.Runtime.AssetsDir = BuiltAssetsDir();
    options.Runtime.DataDir = dataDir;
    try {
        // Built inside the try block, so a failure while starting up is reported like one in a
        // frame.
        Game game(std::move(options));
        game.Start();
        while (!Shared<Application>().QuitRequested) game.Frame();
        game.Shutdown();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bly: %s\n", error.what());
        return 1;
    }
    return 0;
}
