#pragma once

#include <map>
#include <string>
#include <variant>

namespace bly {

/// Stored keys and values, "prefs.json" in the data folder: `Shared<Preferences>()`.
/// Changes reach the disk together, on `Save` or else at the end of the frame.
class Preferences {
public:
    /// Reads the file. One that does not parse is set aside under another name.
    Preferences();

    bool Has(const std::string& key) const { return _values.contains(key); }
    /// The getters answer `fallback` for a missing key and for a value of another type.
    int GetInt(const std::string& key, int fallback = 0) const;
    std::string GetString(const std::string& key, const std::string& fallback = {}) const;
    void SetInt(const std::string& key, int value) { Set(key, value); }
    void SetString(const std::string& key, std::string value) { Set(key, std::move(value)); }
    void Delete(const std::string& key);

    /// False, with an error line, when the file could not be replaced; the next `Save` tries again.
    bool Save();
    /// Saves what has changed since the last attempt.
    void Flush();

private:
    using Value = std::variant<int, std::string>;

    void Set(const std::string& key, Value value);

    std::map<std::string, Value> _values;
    bool _unsaved = false;
    bool _untried = false;
    bool _guardFile = false;     ///< An unreadable file could not be set aside, so it must not be replaced.
    int _flushesUntilRetry = 0;  ///< After a failed save, `Flush` waits this many calls before it tries again.
};

}  // namespace bly
