/*
 * Reads files from the assets folder, reports missing or unparsable ones as `AssetError`, and
 * keeps one loaded copy per type and name.
 */
#include "platform/core/Assets.h"

#include <nlohmann/json.hpp>

#include "platform/core/Files.h"

namespace bly {

std::string ReadAsset(const std::string& file) {
    std::optional<std::string> bytes = Shared<AssetFolder>().Read(file);
    if (!bytes) throw AssetError(file + ": missing");
    return std::move(*bytes);
}

Json ReadJsonAsset(const std::string& file) {
    std::string error;
    std::optional<Json> document = ParseJson(ReadAsset(file), &error);
    if (!document) throw AssetError(file + ": " + error);
    return std::move(*document);
}

std::shared_ptr<void> AssetCache::Get(std::type_index type, const std::string& name, Loader load) {
    Key key{type, name};
    if (const auto found = _loaded.find(key); found != _loaded.end()) return found->second;
    // The key is present only while its own load is still running, as when A loads B and B asks
    // for A; without this the recursion would not end.
    if (!_loading.insert(key).second) throw AssetError(name + ": includes itself");
    // Erases the key even when `load` throws, so a later request can try again.
    struct Done {
        std::set<Key>& Loading;
        const Key& Which;
        ~Done() { Loading.erase(Which); }
    } done{_loading, key};
    std::shared_ptr<void> asset = load(name);
    _loaded.emplace(key, asset);
    return asset;
}

void AssetCache::Clear() {
    _loaded.clear();
}

}  // namespace bly
