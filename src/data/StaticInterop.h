#pragma once

#include <functional>
#include <string>
#include <vector>

namespace bly {

/// Where outside pages go: the app connects `Open` to the desktop's browser. `Shared<UrlOpener>()`.
struct UrlOpener {
    std::function<void(const std::string& url)> Open;
    /// The packages installed on the host, for choosing an app link over a web link; none on a desktop.
    std::vector<std::string> InstalledPackages;
};

/// Opens the two outside pages of the menu: the maker's social page and the game's store page.
struct StaticInterop {
    using CallbackArg0 = std::function<void()>;

    static constexpr const char* SocialAppPackage = "org.bly.social";
    static constexpr const char* SocialAppLink = "blysocial://page/1200457";
    static constexpr const char* SocialWebLink = "https://social.example.org/bly.game";

    /// In the social network's app when it is installed, else in the browser.
    static void CallOpenFacebookProfile();
    static void CallShowDetailStorePage();
    /// The store page's address for the scheme that `Globals::GooglePlay` picks.
    static std::string StorePageUrl();
};

}  // namespace bly
