#pragma once

#include <functional>
#include <string>

namespace bly {

/// The platform's game services: sign-in and the achievements screen. On a desktop the sign-in succeeds locally and
/// the screen is whatever the game installs as `AchievementsScreen`: `Shared<GameServices>()`.
class GameServices {
public:
    /// Answers at once.
    void Authenticate(const std::function<void(bool success)>& done);
    bool Authenticated() const { return _authenticated; }
    const std::string& UserId() const { return _userId; }
    const std::string& UserName() const { return _userName; }
    std::string State() const { return _authenticated ? "signed in" : "signed out"; }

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
