// What the widgets put on the screen.

#include <gtest/gtest.h>

#include "UiTest.h"
#include "platform/render/Canvas.h"
#include "platform/render/Image.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Shader.h"
#include "platform/render/Window.h"
#include "platform/ui/HexColor.h"
#include "platform/ui/UITexture.h"

namespace bly {
namespace {

// Draws one screen and reads single pixels from it. The black backdrop at depth -1 fills the view,
// so a colour channel near zero means that nothing else was drawn there.
TEST_F(UiTest, TextureWidgetsClipsAndTurnedSpritesDrawWhereTheyShould) {
    // A picture drawn off the screen: green.
    RenderTarget picture(64, 64);
    Canvas painter;
    ShaderLibrary shaders;
    painter.DrawQuad({0, 0, 64, 64}, Color::Green);
    painter.Flush(picture, shaders);

    SceneObject& ui = SpawnUi(R"({"name": "UI", "components": [{"type": "UIRoot"}], "children": [
      {"name": "Back", "components": [{"type": "UISprite", "Color": "#000000", "Size": [10, 3], "Depth": -1}]},
      {"name": "Mirror", "position": [-0.5, 0, 0], "components": [{"type": "UITexture", "Size": [0.5, 0.5]}]},
      {"name": "Window", "position": [0.5, 0, 0], "components": [{"type": "UIPanel", "Clipping": true, "ClipSize": [0.2, 0.2]}],
       "children": [{"name": "Red", "components": [{"type": "UISprite", "Color": "#FF0000", "Size": [0.6, 0.6]}]}]},
      {"name": "Wheel", "position": [0, 0.6, 0], "rotation": [0, 0, 45],
       "components": [{"type": "UISprite", "Color": "#0000FF", "Size": [0.3, 0.3]}]}]})");
    ui.Find("Mirror")->Get<UITexture>()->Picture = picture.ColorTexture();
    RunFrames(1);
    RenderTarget& screen = Shared<Window>().Screen();
    Shared<UISystem>().Render(screen);
    const Image image = screen.ReadPixels();
    // Turns a UI point into an image pixel. The two count rows from opposite ends, so y is
    // flipped: in an image 720 high, y = 0 reads row 719.
    const auto at = [&](Vec2 point) {
        const Vec2 p = Root().ToPixels(point);
        return image.GetPixel(static_cast<int>(p.x), image.Height() - 1 - static_cast<int>(p.y));
    };
    EXPECT_GT(at({-0.5f, 0}).G, .9f);
    EXPECT_LT(at({-0.5f, 0}).R, .1f);
    EXPECT_GT(at({0.5f, 0}).R, .9f) << "inside the clip";
    EXPECT_LT(at({0.5f, 0.2f}).R, .1f) << "the sprite goes on, but the clip ends at 0.1";
    // A turned sprite is drawn turned: its middle is blue, the corners of its upright box are not.
    EXPECT_GT(at({0, 0.6f}).B, .9f);
    // Half the diagonal of a 0.3 square is 0.212, so the turned corner reaches 0.812. The next
    // point is 0.14 away on both axes: inside the upright square, but outside the diamond, whose
    // edge lies where the two distances add up to 0.212.
    EXPECT_GT(at({0, 0.79f}).B, .9f) << "a corner of the diamond reaches up past the upright square";
    EXPECT_LT(at({0.14f, 0.74f}).B, .1f);
}

TEST(HexColor, ColourCodesAreWrittenAndTakenOut) {
    EXPECT_EQ(Colored("热", Color::FromRgb(0xFF8000)), "[FF8000]热[-]");
    EXPECT_EQ(ColorCode(Color::FromRgb(0x102030, .5f), true), "[10203080]");
    // Colour codes of six or eight hex digits and the closing "[-]" go. Other brackets stay whole:
    // a plain number, an unfinished code, and six letters that are no hex digits.
    const struct {
        const char* Text;
        const char* Read;
    } cases[] = {{"[FF0000]红[-]色", "红色"},
                 {"[00FF0080]半[-]", "半"},
                 {"[1] 号", "[1] 号"},
                 {"[-", "[-"},
                 {"a[GGGGGG]b", "a[GGGGGG]b"}};
    for (const auto& c : cases) EXPECT_EQ(StripColorCodes(c.Text), c.Read) << c.Text;
}

}  // namespace
}  // namespace bly
