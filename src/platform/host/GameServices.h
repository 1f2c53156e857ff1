#pragma once

#include <functional>
#include <string>

namespace bly {

/// The platform's game services: sign-in, achievement progress and the achievements screen. On a desktop the sign-in
/// succeeds locally, progress is kept in the preferences, and the screen is whatever the game installs as
/// `AchievementsScreen`: `Shared<GameServices>()`.
class GameServices {
public:
    /// Answers at once.
    void Authenticate(const std::function<void(bool success)>& done);
    bool Authenticated() const { return _authenticated; }
    const std::string& UserId() const { return _userId; }
    const std::string& UserName() const { return _userName; }
    std::string State() const { return _authenticated ? "signed in" : "signed out"; }

    /// Records an achievement's progress in percent, 0..100, for the player as the platform would: it outlives the
    /// game and never falls back.
    void ReportProgress(const std::string& achievementId, int percent);
    /// 0 for one never reported.
    int Progress(const std::string& achievementId) const;

    std::function<void()> AchievementsScreen;
    void ShowAchievementsUI() const;

private:
    bool _authenticated = false;
    std::string _userId;
    std::string _userName;
};

/// What the machine says of itself, for the request client's device description and the low-memory defaults.
struct DeviceFacts {
    std::string Model;           ///< The computer's product name, or "Linux PC".
    std::string GraphicsDevice;  ///< What draws.
    int SystemMemoryMb = 0;      ///< 0 when unknown.

    static DeviceFacts Read();
};

}  // namespace bly
