/*
 * Registers the menu's component types with the scene's component registry in a single call,
 * together with the desktop host and the depot configurator that the menu scenes share with other
 * modules.
 */
#include "menus/MenuComponents.h"

#include "menus/AchievementsPanel.h"
#include "menus/CarouselSheet.h"
#include "menus/DepotSign.h"
#include "menus/GarageSheet.h"
#include "menus/GridSheet.h"
#include "menus/HostHooks.h"
#include "menus/MenuDialogs.h"
#include "menus/MenuGameManager.h"
#include "menus/MenuSheet.h"
#include "menus/MenuSheetManager.h"
#include "menus/OptionsSheets.h"
#include "menus/ShopSheet.h"
#include "menus/SignScript.h"
#include "menus/StartupScenes.h"
#include "menus/StatPanels.h"
#include "menus/WelcomeSheet.h"
#include "platform/host/DesktopHost.h"
#include "platform/scene/ComponentRegistry.h"
#include "session/DepotConfigurator.h"

namespace bly {

void RegisterMenuComponents(ComponentRegistry& registry) {
    registry.Add<MenuSheet, RuMenuSheet, MenuSheetManager, MenuGameManager>();
    registry.Add<IntroManager, LevelLoader, LoadLevelSheet, ExitGameSheet>();
    registry.Add<WelcomeSheet, OptionsSheet, AdvOptionsSheet, ControlsSheet, SignScript, BtnClick>();
    // PageButtonManager is not registered itself; its two derived buttons are, and they supply the
    // call names it needs.
    registry.Add<testMoney, Show, PolicyManager, MoreGameManager, EmailManager, DesktopHost>();
    registry.Add<ShopSheet, OfferUI, RateUI, AddFundsUI, AchievementsPanel>();
    registry.Add<GarageSheet, LCDVehicle, LCDUpgrade, LCDLifeSupport, DepotConfigurator, DepotSign>();
    registry.Add<VehiclesSheet, PaintsSheet, WheelsSheet, AccessorySheet, AccessoriesSheet>();
    // GridSheet and ItemSheet cannot be listed, as their pure virtual hooks prevent creating them.
    // A new sheet derived from them needs its own entry.
    registry.Add<UpgradeSheet, LifeSupportSheet, DepotSheet>();
}

}  // namespace bly
