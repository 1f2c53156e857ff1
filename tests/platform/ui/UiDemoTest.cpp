// The demo screen as a player sees it, at 16:9 and 21:9, with the pictures kept for a look.

#include <gtest/gtest.h>
#include <fstream>

#include "platform/core/Clock.h"
#include "platform/render/Image.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Window.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/UIWidget.h"
#include "support/GameTest.h"

namespace bly {
namespace {

class UiDemoTest : public GameTest {
protected:
    Image Shoot(IVec2 size, const std::string& name) {
        Shared<Window>().SetResolution(size, false);
        RunFrames(1);
        RenderTarget& screen = Shared<Window>().Screen();
        Shared<UISystem>().Render(screen);
        Image image = screen.ReadPixels();
        image.SavePng(testing::TempDir() + name);
        return image;
    }
};

TEST_F(UiDemoTest, FadesInAtTimeScaleZeroAndFitsBothAspects) {
    // The demo is no part of the game: it comes from the playtest scripts' folder.
    std::ifstream demo(BLY_TESTS_DIR "/play/ui/scenes/uidemo.json");
    WriteAsset("scenes/uidemo.json", std::string(std::istreambuf_iterator<char>(demo), {}));
    Time().Scale = 0;
    LoadScene("UiDemo");
    RunFrames(2);
    UIWidget* fader = FindObject("Fader")->Get<UIWidget>();
    EXPECT_GT(fader->FinalAlpha(), .9f) << "the scene opens black";
    EXPECT_EQ(Shared<UISystem>().TouchCatcher(), fader);
    RunSeconds(1);
    EXPECT_FALSE(fader->IsVisible()) << "the fade goes on with game time stopped";
    EXPECT_EQ(Shared<UISystem>().TouchCatcher(), nullptr);

    for (const auto& [size, name] :
         {std::pair{IVec2{1280, 720}, "ui-demo-1280x720.png"}, std::pair{IVec2{2560, 1080}, "ui-demo-2560x1080.png"},
          std::pair{IVec2{1024, 768}, "ui-demo-1024x768.png"}}) {
        const Image image = Shoot(size, name);
        ASSERT_EQ(image.Width(), size.x);
        // Every label lies on the screen, and inside the dialog's card when it is the card's.
        const Rect screen{-static_cast<float>(size.x) / static_cast<float>(size.y), -1,
                          2.f * static_cast<float>(size.x) / static_cast<float>(size.y), 2};
        const Rect card = FindObject("Card")->Get<UIWidget>()->UiRect();
        for (const UIWidget* widget : Shared<UISystem>().Widgets()) {
            if (!dynamic_cast<const UILabel*>(widget) || !widget->IsVisible()) continue;
            const Rect r = widget->UiRect();
            EXPECT_TRUE(screen.Contains({r.X, r.Y}) && screen.Contains({r.Right(), r.Top()}))
                << widget->Object().Path();
            if (widget->Object().IsWithin(FindObject("Card"))) {
                EXPECT_TRUE(card.Contains({r.X, r.Y}) && card.Contains({r.Right(), r.Top()}))
                    << widget->Object().Path();
            }
        }
        // The funds chip keeps to the top left corner whatever the width.
        const Rect funds = FindObject("Funds")->Get<UIWidget>()->UiRect();
        EXPECT_NEAR(funds.X, screen.X + .05f, 1e-4f);
        EXPECT_NEAR(funds.Top(), 1 - .05f, 1e-4f);
        // The middle of the card is drawn in the panel colour, not left black.
        const Color middle = image.GetPixel(size.x / 2, size.y / 2 - size.y / 40);
        EXPECT_GT(middle.R + middle.G + middle.B, 2.f) << name;
    }
}

}  // namespace
}  // namespace bly
