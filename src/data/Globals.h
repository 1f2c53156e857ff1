#pragma once

#include <string>

namespace bly {

/// The game's build settings and scene flow: `Globals::Instance()`, one a game. The build settings come from the
/// settings ("apiUrl", "privacyUrl", "packageId", "worldId", "billerReady", "showFps", "googlePlay", "force512MB",
/// "beta").
struct Globals {
    static constexpr int LowMemoryMb = 512;  ///< At most this much system memory takes the low-memory path.

    std::string API_URL;      ///< Replaces the request client's server address when not empty.
    std::string PRIVACY_URL;  ///< The privacy-policy page; its button is hidden while this is empty.
    std::string PackageId = "org.bly.ambulance";  ///< The application package; store products extend it.
    std::string NextLevelName = "Menu";
    int WorldId = 0;
    bool BillerReady = false;
    bool ShowFPS = false;
    bool GooglePlay = true;
    bool Force512MB = false;
    bool Beta = false;

    /// Reads the build settings.
    Globals();
    static Globals& Instance();

    /// "v1.0.4", followed by "Beta" in a beta build.
    std::string VERSION() const;
    bool IsLowMemory() const;

private:
    std::string _version = "v1.0.4";
};

}  // namespace bly
