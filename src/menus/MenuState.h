#pragma once

namespace bly {

/// What the menus remember for the whole game, past scene loads: `Shared<MenuState>()`, so that a fresh game in the
/// same process starts over.
struct MenuState {
    bool WelcomeFirstTime = true;  ///< Until the welcome sheet's first show.
    bool MenuStarted = false;      ///< The menu scene has started once: later starts come back from a drive.
    bool PassedStartPanel = false;
};

/// Connects the desktop's stand-ins for the phone's host to the game's services: opening pages and the device's
/// description. Safe to call more than once.
void ConnectDesktopServices();

}  // namespace bly
