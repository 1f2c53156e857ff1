#pragma once

#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <typeindex>

#include "platform/core/Json.h"
#include "platform/core/Shared.h"

namespace bly {

/// A file of the game is missing or wrong. The text names the file and the field.
struct AssetError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// The bytes, or the parsed document, of a file below the assets folder. Both throw `AssetError`.
std::string ReadAsset(const std::string& file);
Json ReadJsonAsset(const std::string& file);

/// Loaded assets by type and name. An asset is any class with
///     static std::shared_ptr<T> Load(const std::string& name);  // throws AssetError
class AssetCache {
public:
    using Loader = std::shared_ptr<void> (*)(const std::string& name);

    /// Makes `Lazy` fields load at once, so that the asset check sees what they name.
    bool LoadEverything = false;

    std::shared_ptr<void> Get(std::type_index type, const std::string& name, Loader load);
    void Clear();
    /// Assets loaded and kept, of every type.
    size_t Count() const { return _loaded.size(); }

private:
    using Key = std::pair<std::type_index, std::string>;

    std::map<Key, std::shared_ptr<void>> _loaded;
    std::set<Key> _loading;
};

/// The one shared copy of an asset, loaded on first use. Throws `AssetError`.
template <class T>
std::shared_ptr<T> LoadAsset(const std::string& name) {
    const auto load = [](const std::string& wanted) -> std::shared_ptr<void> { return T::Load(wanted); };
    return std::static_pointer_cast<T>(Shared<AssetCache>().Get(typeid(T), name, load));
}

/// An asset that is named now and loaded when it is first needed.
template <class T>
struct Lazy {
    std::string Name;

    explicit operator bool() const { return !Name.empty(); }
    /// None when no asset is named.
    std::shared_ptr<T> Get() const { return Name.empty() ? nullptr : LoadAsset<T>(Name); }
};

}  // namespace bly
