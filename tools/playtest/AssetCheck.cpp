/*
 * Collects asset problems as text so that one failure does not end the run, then writes them to
 * stderr, the counts as JSON to stdout, and returns 0 or 1.
 */
#include "playtest/AssetCheck.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/scene/Template.h"
#include "playtest/Features.h"

namespace bly {

void AssetCheck::Problem(const std::string& text) {
    _problems.push_back(text);
}

// Catches only what derives from std::exception; anything else thrown passes through to the
// caller.
void AssetCheck::Try(const std::function<void()>& check) {
    try {
        check();
    } catch (const std::exception& failure) {
        Problem(failure.what());
    }
}

std::vector<std::string> AssetCheck::Names(const std::string& folder, const std::string& extension) {
    std::vector<std::string> names;
    for (const std::string& file : Shared<AssetFolder>().List(folder)) {
        if (!file.ends_with(extension)) continue;
        // The + 1 skips the slash, so the folder comes without one: "cars/van.json" with "cars"
        // and ".json" keeps 13 - 4 - 1 - 5 = 3 characters, "van".
        names.push_back(file.substr(folder.size() + 1, file.size() - folder.size() - 1 - extension.size()));
    }
    return names;
}

int CheckAssets() {
    AssetCheck check;
    Shared<AssetCache>().LoadEverything = true;
    // Read before the checks, so errors logged earlier do not fail them.
    const int errorsBefore = Log::ErrorCount();
    AddAssetChecks(check);
    for (const std::string& problem : check.Problems()) std::fprintf(stderr, "%s\n", problem.c_str());
    const int logged = Log::ErrorCount() - errorsBefore;
    Json counts = Json::object();
    for (const auto& [name, count] : check.Counts) counts[name] = count;
    std::printf("%s\n", WriteJson(counts).c_str());
    return check.Problems().empty() && logged == 0 ? 0 : 1;
}

}  // namespace bly
