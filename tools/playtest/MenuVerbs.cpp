// The menu: the way to the welcome sheet, from start-up or out of a drive, and which sheet and quality are on show.

#include <nlohmann/json.hpp>

#include "data/LocalPlayer.h"
#include "menus/MenuSheet.h"
#include "menus/MenuSheetManager.h"
#include "menus/WelcomeSheet.h"
#include "platform/host/UrlLauncher.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/UIWidget.h"
#include "playtest/Features.h"
#include "playtest/Playtest.h"

namespace bly {
namespace {

MenuSheetManager* Sheets() {
    return Shared<Scene>().Name() == "Menu" ? FindComponent<MenuSheetManager>() : nullptr;
}

/// A widget of that name is on show and a finger would reach it.
bool Reachable(const std::string& name) {
    UISystem& ui = Shared<UISystem>();
    ui.Layout();
    for (UIWidget* widget : ui.Widgets())
        if (widget->IsVisible() && widget->Object().Name == name) {
            const Vec2 centre = widget->Root()->ToPixels(widget->UiCentre());
            SceneObject* hit = ui.HitTest(centre);
            return hit && hit->IsWithin(&widget->Object());
        }
    return false;
}

bool OnWelcome() {
    MenuSheetManager* sheets = Sheets();
    return sheets && dynamic_cast<WelcomeSheet*>(sheets->ActiveSheet()) && !sheets->IsSwitching();
}

}  // namespace

void AddMenuVerbs(Playtest& playtest) {
    // A script never opens an address on the machine that runs it.
    Shared<UrlLauncher>().Launch = [](const std::string&) { return true; };

    playtest.AddVerb("goto menu", [&playtest](const Arguments&) {
        // Before the first drive the controls sheet has no way back, only on into the drive.
        if (MenuSheetManager* sheets = Sheets(); sheets && !sheets->IsSwitching() && sheets->ActiveSheet() &&
                                                 sheets->ActiveSheet()->Type().Name() == "ControlsSheet" &&
                                                 Reachable("GoBtn")) {
            playtest.Run("tap GoBtn");
            playtest.WaitFor([] { return Shared<Scene>().Name() == "Zo_World"; });
        }
        // Out of a drive as a player leaves it: an open panel or message closed, the exit button, then the
        // confirmation's yes.
        if (Shared<Scene>().Name() == "Zo_World") {
            const bool asked = playtest.WaitFor([&playtest] {
                if (Reachable("QuitYes")) return true;
                if (Reachable("ExitButton"))
                    playtest.Run("tap ExitButton");
                else if (Reachable("Cancel"))
                    playtest.Run("tap Cancel");
                else if (Reachable("Ok"))
                    playtest.Run("tap Ok");
                return false;
            });
            if (!asked) throw ScriptFailure("the drive's quit confirmation did not open");
            playtest.Run("tap QuitYes");
        }
        const auto settled = [] { return Sheets() && Sheets()->ActiveSheet() && !Sheets()->IsSwitching(); };
        if (!playtest.WaitFor(settled)) throw ScriptFailure("the menu did not open");
        // From any other sheet, back until the welcome sheet.
        for (int i = 0; i < 10 && !OnWelcome(); ++i) {
            playtest.Run("key Escape");
            playtest.WaitFor(settled, 10);
        }
        if (!playtest.WaitFor([] { return OnWelcome(); }, 10)) throw ScriptFailure("the welcome sheet did not open");
        // What lies over the welcome sheet is closed unanswered: the start panel, by way of its sign-in panel and
        // without a claim; the sign-in panel itself; a rating request; the achievements.
        const bool reached = playtest.WaitFor(
            [&playtest] {
                if (Reachable("StartGameBtn")) return true;
                if (Reachable("StartBtn")) {
                    playtest.Run("tap StartBtn");
                    if (!playtest.WaitFor([] { return Reachable("CloseBtn"); }, 10))
                        throw ScriptFailure("the sign-in panel has no close button");
                    playtest.Run("tap CloseBtn");
                } else if (Reachable("CloseBtn")) {
                    playtest.Run("tap CloseBtn");
                } else if (Reachable("Cancel")) {
                    playtest.Run("tap Cancel");
                } else if (Reachable("Close")) {
                    playtest.Run("tap Close");
                }
                return false;
            },
            20);
        if (!reached || !OnWelcome()) throw ScriptFailure("the welcome sheet's buttons are not on show");
    });
    playtest.AddKey("sheet", [] {
        MenuSheetManager* sheets = Sheets();
        MenuSheet* active = sheets ? sheets->ActiveSheet() : nullptr;
        return active ? Json(active->Type().Name()) : Json();
    });
    playtest.AddKey("quality", [] { return Json(static_cast<int>(LocalPlayer::Instance().GameQuality)); });
    // Whether the player has answered the rate dialog, either way.
    playtest.AddKey("rated", [] { return Json(LocalPlayer::Instance().Rated); });
}

}  // namespace bly
