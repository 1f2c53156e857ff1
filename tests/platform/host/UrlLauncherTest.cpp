/*
 * Checks which addresses may be opened and that an accepted one reaches the launch hook unchanged.
 */
#include "platform/host/UrlLauncher.h"

#include <gtest/gtest.h>

namespace bly {
namespace {

TEST(UrlLauncherTest, OpensOnlyWebAndMailAddressesAndNeverAShellLine) {
    for (const char* good : {"https://example.org/privacy", "http://example.org", "mailto:help@example.org"})
        EXPECT_TRUE(UrlLauncher::IsOpenable(good)) << good;
    for (const char* bad : {"", "file:///etc/passwd", "javascript:alert(1)", "https://a.org/x y", "https://a.org/\n;rm",
                            "xdg-open https://a.org", "-https://a.org"})
        EXPECT_FALSE(UrlLauncher::IsOpenable(bad)) << bad;

    UrlLauncher launcher;
    std::vector<std::string> launched;
    // Replacing the hook keeps the test from starting a real browser and records what would be
    // opened.
    launcher.Launch = [&](const std::string& url) {
        launched.push_back(url);
        return true;
    };
    // The space alone gets this refused. Without it the same text passes on the next line, and the
    // single recorded entry proves that this call never reached the hook.
    EXPECT_FALSE(launcher.Open("https://a.org/$(reboot) now"));
    EXPECT_TRUE(launcher.Open("https://a.org/$(reboot)"));
    // The address goes over as one argument, as it stands.
    EXPECT_EQ(launched, std::vector<std::string>{"https://a.org/$(reboot)"});
}

}  // namespace
}  // namespace bly
