#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Assets.h"

namespace bly {

class SceneObject;

/// The findings of `--check-assets`. Each kind of content adds its check through `AddAssetChecks` in Features.h. Error
/// lines that are logged meanwhile count as problems too.
class AssetCheck {
public:
    /// The figures of the closing JSON line.
    std::map<std::string, int> Counts;
    /// Every template and scene that loaded, by file, for the checks that look inside them.
    std::map<std::string, SceneObject*> Documents;

    void Problem(const std::string& text);
    /// An exception becomes a problem.
    void Try(const std::function<void()>& check);
    /// The asset names of the files "<folder>/<name><extension>".
    static std::vector<std::string> Names(const std::string& folder, const std::string& extension);
    template <class Asset>
    void LoadAll(const std::string& folder, const std::string& extension) {
        for (const std::string& name : Names(folder, extension)) Try([&] { LoadAsset<Asset>(name); });
    }
    const std::vector<std::string>& Problems() const { return _problems; }

private:
    std::vector<std::string> _problems;
};

/// Prints the problems and the closing line, and answers the exit status.
int CheckAssets();

}  // namespace bly
