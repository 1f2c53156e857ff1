#include "platform/host/UrlLauncher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <array>

#include "platform/core/Log.h"

extern char** environ;

namespace bly {

bool UrlLauncher::IsOpenable(const std::string& url) {
    const bool scheme = url.starts_with("http://") || url.starts_with("https://") || url.starts_with("mailto:");
    if (!scheme || url.size() > 2048) return false;
    for (const unsigned char c : url)
        if (c <= ' ' || c == 0x7F) return false;
    return true;
}

bool UrlLauncher::LaunchWithDesktop(const std::string& url) {
    std::string program = "xdg-open";
    std::string address = url;
    std::array<char*, 3> argv{program.data(), address.data(), nullptr};
    // Openers that ended since the last call are reaped here, so that none waits as a zombie and no frame waits.
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    pid_t pid = 0;
    return posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0;
}

bool UrlLauncher::Open(const std::string& url) {
    if (!IsOpenable(url)) {
        Log::Debug("Url: refused to open \"{}\"", url);
        return false;
    }
    Opened.push_back(url);
    return Launch && Launch(url);
}

}  // namespace bly
