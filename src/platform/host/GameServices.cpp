/*
 * Stands in for online game services with local means: sign-in takes the system's user name, and
 * progress lives in `Preferences` under one key per achievement. `DeviceFacts` separately asks
 * Linux about the machine.
 */
#include "platform/host/GameServices.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/Shared.h"

namespace bly {
namespace {

constexpr int FullProgress = 100;

std::string ProgressKey(const std::string& achievementId) {
    return "achievement." + achievementId;
}

}  // namespace

void GameServices::Authenticate(const std::function<void(bool)>& done) {
    _authenticated = true;
    _userId = "local";
    const char* user = std::getenv("USER");
    // The name and state are set before `done` runs, so the callback can already read them.
    _userName = user && *user ? user : "player";
    if (done) done(true);
}

void GameServices::ReportProgress(const std::string& achievementId, int percent) {
    percent = std::clamp(percent, 0, FullProgress);
    // 150 counts as 100, and a report of 0 or of no more than the stored progress writes nothing.
    if (percent <= Progress(achievementId)) return;
    Shared<Preferences>().SetInt(ProgressKey(achievementId), percent);
}

int GameServices::Progress(const std::string& achievementId) const {
    return std::clamp(Shared<Preferences>().GetInt(ProgressKey(achievementId)), 0, FullProgress);
}

void GameServices::ShowAchievementsUI() const {
    if (AchievementsScreen) return AchievementsScreen();
    Log::Debug("Services: no achievements screen");
}

DeviceFacts DeviceFacts::Read() {
    DeviceFacts facts;
    std::ifstream product("/sys/devices/virtual/dmi/id/product_name");
    std::getline(product, facts.Model);
    if (facts.Model.empty()) facts.Model = "Linux PC";
    facts.GraphicsDevice = "OpenGL ES 3.0";
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
    // Dividing by pages per megabyte avoids a huge byte count: with 4096-byte pages, 4194304 / 256
    // gives 16384.
    if (pages > 0 && pageSize > 0) facts.SystemMemoryMb = static_cast<int>(pages / (1024 * 1024 / pageSize));
    return facts;
}

}  // namespace bly
