/*
 * Picks an address for the social page or the store page and hands it to the shared opener,
 * preferring the app link when the app's package is listed as installed.
 */
#include "data/StaticInterop.h"

#include <algorithm>

#include "data/Globals.h"
#include "platform/core/Log.h"
#include "platform/core/Shared.h"

namespace bly {
namespace {

void Open(const std::string& url) {
    const UrlOpener& opener = Shared<UrlOpener>();
    Log::Debug("StaticInterop: {}", url);
    // Calling an empty std::function throws, so with no opener connected the address is just
    // logged.
    if (opener.Open) opener.Open(url);
}

}  // namespace

void StaticInterop::CallOpenFacebookProfile() {
    const std::vector<std::string>& installed = Shared<UrlOpener>().InstalledPackages;
    const bool hasApp = std::find(installed.begin(), installed.end(), SocialAppPackage) != installed.end();
    Open(hasApp ? SocialAppLink : SocialWebLink);
}

std::string StaticInterop::StorePageUrl() {
    const Globals& globals = Globals::Instance();
    return globals.GooglePlay ? "market://details?id=" + globals.PackageId
                              : "amzn://apps/android?p=" + globals.PackageId;
}

void StaticInterop::CallShowDetailStorePage() {
    Open(StorePageUrl());
}

}  // namespace bly
