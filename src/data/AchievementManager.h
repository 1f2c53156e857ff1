#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/Achievement.h"
#include "data/JsonBox.h"
#include "platform/core/Json.h"

namespace bly {

/// Remembers the last value reported under every key (the save's "AM" section) and hands each report to the
/// achievements registered for its key. One a game: `AchievementManager::Instance()`.
class AchievementManager {
public:
    using UnlockHandler = std::function<void(const Achievement&)>;

    AchievementManager();
    static AchievementManager& Instance();

    /// Called with every complete achievement of a reported key, after each report; none to stop.
    void SetUnlockCallback(UnlockHandler handler) { _unlockCallback = std::move(handler); }
    /// Registers an achievement: replays the stored values of its keys, and keeps it unless that completed it.
    void Add(std::unique_ptr<Achievement> a);
    /// The 25 achievements in their fixed order.
    void RegisterAll();
    void InitializeAchievement(Achievement& a, const std::string& key);
    void ReportTrack(const std::string& key, const Json& args);
    void Report(const std::string& key, const Json& args);
    /// The last values, as saved.
    Json Serialize() const;
    /// Replaces the last values with those of an object; anything else changes nothing.
    void DeSerialize(const Json& d);

    /// The registered achievement of that class name ("Achievement_BabySteps"), complete or not; none when absent.
    const Achievement* Find(std::string_view name) const;

private:
    std::map<std::string, std::vector<Achievement*>> _as;
    JsonBox _rt;
    UnlockHandler _unlockCallback;
    std::vector<std::unique_ptr<Achievement>> _all;  ///< Every added one, complete ones included.
};

}  // namespace bly
