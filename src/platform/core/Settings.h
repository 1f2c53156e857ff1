#pragma once

#include <map>
#include <string>
#include <variant>

namespace bly {

/// Build settings and built-in keys: the assets' "settings.json", overridden key by key by a "settings.json" in the
/// data folder. `Shared<Settings>()`. The getters answer `fallback` for a missing key or another type.
class Settings {
public:
    Settings();

    std::string GetString(const std::string& key, const std::string& fallback = {}) const;
    int GetInt(const std::string& key, int fallback = 0) const;
    bool GetBool(const std::string& key, bool fallback = false) const;

private:
    void Merge(const class Folder& folder);

    std::map<std::string, std::variant<bool, int, std::string>> _values;
};

}  // namespace bly
