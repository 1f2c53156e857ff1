#pragma once

#include <functional>
#include <string>
#include <vector>

namespace bly {

/// Opens web and mail addresses in the desktop's own program, never through a shell: `Shared<UrlLauncher>()`.
struct UrlLauncher {
    /// Only "http://", "https://" and "mailto:" addresses without blanks or control characters.
    static bool IsOpenable(const std::string& url);
    /// Starts the desktop's opener with the address as its one argument; false when it could not start.
    static bool LaunchWithDesktop(const std::string& url);

    /// What opens an address; a test or the playtest replaces it.
    std::function<bool(const std::string&)> Launch = LaunchWithDesktop;
    std::vector<std::string> Opened;

    /// False for an address that is not openable or did not open.
    bool Open(const std::string& url);
};

}  // namespace bly
