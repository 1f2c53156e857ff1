/*
 * Keeps the last value of each key and passes reports on to the achievements listening to that
 * key. DeSerialize belongs before RegisterAll, because stored values are replayed while an
 * achievement is added, not when they are loaded.
 */
#include "data/AchievementManager.h"

#include <nlohmann/json.hpp>

#include "platform/core/Shared.h"

namespace bly {

AchievementManager::AchievementManager() : _rt(Json::object()) {}

AchievementManager& AchievementManager::Instance() {
    return Shared<AchievementManager>();
}

void AchievementManager::Add(std::unique_ptr<Achievement> a) {
    if (!a || a->Unlocked()) return;
    for (const std::string& key : a->Keys()) {
        std::vector<Achievement*>& list = _as[key];
        InitializeAchievement(*a, key);
        // An achievement completed by a later key stays in the lists of its earlier keys. The
        // pointers stay valid because _all takes ownership below.
        if (!a->Unlocked()) list.push_back(a.get());
    }
    _all.push_back(std::move(a));
}

void AchievementManager::RegisterAll() {
    for (const AchievementKind& kind : Achievement::Table()) Add(std::make_unique<Achievement>(kind));
}

void AchievementManager::InitializeAchievement(Achievement& a, const std::string& key) {
    const auto found = _rt->find(key);
    if (found != _rt->end()) a.Initialize(key, *found);
}

void AchievementManager::ReportTrack(const std::string& key, const Json& args) {
    (*_rt)[key] = args;
}

void AchievementManager::Report(const std::string& key, const Json& args) {
    // Stored before the lookup, so a key without listeners is still saved and an achievement added
    // by a handler already sees the new value.
    ReportTrack(key, args);
    const auto found = _as.find(key);
    if (found == _as.end()) return;
    const std::vector<Achievement*> list = found->second;  // a handler may register more
    for (Achievement* a : list) {
        a->Report(key, args);
        if (_unlockCallback && a->Unlocked()) _unlockCallback(*a);
    }
}

Json AchievementManager::Serialize() const {
    return *_rt;
}

void AchievementManager::DeSerialize(const Json& d) {
    if (!d.is_object()) return;
    _rt = d;
}

const Achievement* AchievementManager::Find(std::string_view name) const {
    for (const auto& a : _all)
        if (a->Name() == name) return a.get();
    return nullptr;
}

}  // namespace bly
