// The four touch schemes and their gearbox panels from their templates, as a player's thumbs and keys meet them.

#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>

#include "data/GameEnums.h"
#include "data/LocalPlayer.h"
#include "platform/input/Input.h"
#include "platform/render/Image.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Window.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Tag.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UISprite.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/UIWidget.h"
#include "support/GameTest.h"
#include "vehicle/InputSchemes.h"

namespace bly {
namespace {

constexpr float ThumbSize = .2f;  ///< UI units: the least side of a touch area, about a centimetre on a phone.

// Template is the name that Make appends to "controls/" to include the scheme's layout.
struct Scheme {
    const char* Template;
    InputMode Mode;
};
constexpr Scheme Schemes[] = {{"axis", InputMode::eAxis},
                              {"buttons", InputMode::eButtons},
                              {"tilt", InputMode::eTilt},
                              {"wheel", InputMode::eWheel}};

class ControlsTest : public GameTest {
protected:
    // The steering thresholds below presume a sensitivity of 1, since the setting scales what a
    // scheme reports.
    ControlsTest() { LocalPlayer::Instance().SSensitivity = 1; }

    // Spawns a HUD around the named template and returns the scheme found in it. Doubled braces
    // are fmt's way to write a literal brace; the single pair takes the name. The reference lasts
    // as long as the HUD, so a test that makes several schemes destroys one before it makes the
    // next.
    PlayerInput& Make(const char* name) {
        // A grey road behind, so that the see-through controls show in the pictures.
        SceneObject& hud = Spawn(fmt::format(R"({{"name": "Hud", "components": [{{"type": "UIRoot"}}], "children": [
            {{"name": "Road", "components": [{{"type": "UISprite", "Sprite": "White", "Color": "#7A8088", "Depth": -50,
              "Blocks": false}}, {{"type": "UIAnchor", "Stretch": "Both"}}]}},
            {{"include": "controls/{}"}}]}})",
                                             name));
        RunFrames(1);
        PlayerInput* scheme = hud.GetInChildren<PlayerInput>();
        EXPECT_NE(scheme, nullptr) << name;
        return *scheme;
    }
    // Layout is run explicitly after the frame, so that rectangles read straight afterwards belong
    // to the new size.
    void Resize(IVec2 size) {
        Shared<Window>().SetResolution(size, false);
        RunFrames(1);
        Shared<UISystem>().Layout();
    }
    // Does nothing unless BLY_SHOTS names a folder, so an ordinary run writes no pictures. The UI
    // is rendered here first, because the pixels are read straight back from the screen target.
    void Shoot(const std::string& file) {
        const char* folder = std::getenv("BLY_SHOTS");
        if (!folder) return;
        RenderTarget& screen = Shared<Window>().Screen();
        Shared<UISystem>().Render(screen);
        screen.ReadPixels().SavePng((std::filesystem::path(folder) / file).string());
    }
    /// A finger held on the middle of a control's touch area.
    void Touch(SceneObject& object, bool down) {
        if (down) {
            const UIWidget* area = object.Get<UIControl>()->TouchArea();
            // Touches are injected in pixels while widgets are laid out in UI units, so the root
            // converts the centre. Press and release share finger 1, which means one control can
            // be held at a time.
            Shared<Input>().InjectTouchDown(1, area->Root()->ToPixels(area->UiCentre()));
        } else {
            Shared<Input>().InjectTouchUp(1);
        }
        RunFrames(1);
    }
    /// Frames of driving: the vehicle reads the scheme once a frame.
    DriverInput Drive(PlayerInput& scheme, float seconds) {
        DriverInput in;
        // At 30 frames a second, 1.5 seconds make 45 frames. The result is the input of the last
        // frame; a time shorter than one frame returns the default input.
        for (int frame = 0; frame < static_cast<int>(seconds * 30); ++frame) {
            RunFrames(1);
            in = scheme.GetInput();
        }
        return in;
    }
    // Collects the controls a player could touch now: they have an area, it is visible, and the
    // control accepts touches. Where several controls share one area only the first is kept, or
    // the overlap check would compare an area with itself.
    static std::vector<UIControl*> VisibleControls(SceneObject& root) {
        std::vector<UIControl*> out;
        for (UIControl* control : root.GetAllInChildren<UIControl>()) {
            const UIWidget* area = control->TouchArea();
            if (area && area->IsVisible() && control->IsTouchable() &&
                std::find_if(out.begin(), out.end(), [&](UIControl* c) { return c->TouchArea() == area; }) == out.end())
                out.push_back(control);
        }
        return out;
    }
};

TEST_F(ControlsTest, EverySchemeAndGearboxFitsTheScreenWithThumbSizedControlsThatNeverOverlapAndShowTheirKeys) {
    for (const Scheme& s : Schemes) {
        SCOPED_TRACE(s.Template);
        PlayerInput& scheme = Make(s.Template);
        for (int box = 0; box < 3; ++box) {
            // The layout reads first reverse 0, neutral 1, first gear 2 and six forward gears, so
            // the highest gear has index 7.
            scheme.SetGearbox(box, {0, 1, 2, 6});
            for (const IVec2& size : {IVec2{1024, 768}, IVec2{1280, 720}, IVec2{2560, 1080}}) {
                SCOPED_TRACE(fmt::format("gearbox {} at {}x{}", box, size.x, size.y));
                Resize(size);
                // UI units run from -1 to 1 in height, and the width follows the aspect: 1280 by
                // 720 gives about 1.78 to either side, 1024 by 768 about 1.33.
                const float halfWidth = static_cast<float>(size.x) / static_cast<float>(size.y);
                const std::vector<UIControl*> controls = VisibleControls(scheme.Object());
                // Gearbox 0 needs at least five controls; the other two bring a panel with at
                // least two more.
                EXPECT_GE(controls.size(), box == 0 ? 5u : 7u);
                for (size_t i = 0; i < controls.size(); ++i) {
                    const Rect r = controls[i]->TouchArea()->UiRect();
                    const std::string name = controls[i]->Object().Path();
                    // The small allowance absorbs rounding when a control is laid out at exactly
                    // the least size.
                    EXPECT_GE(std::min(r.Width, r.Height), ThumbSize - 1e-4f) << name;
                    EXPECT_TRUE(r.X >= -halfWidth && r.Right() <= halfWidth && r.Y >= -1 && r.Top() <= 1) << name;
                    // The screen's middle is at 0, so .15 lets a control reach slightly above it.
                    EXPECT_LT(r.Top(), .15f) << name << ": the controls keep to the lower half and leave the road";
                    // Comparing with earlier controls only visits each pair once.
                    for (size_t j = 0; j < i; ++j) {
                        const Rect o = controls[j]->TouchArea()->UiRect();
                        // Two rectangles are apart when one ends where the other begins or sooner,
                        // on either axis; touching edges are allowed.
                        const bool apart = r.Right() <= o.X || o.Right() <= r.X || r.Top() <= o.Y || o.Top() <= r.Y;
                        EXPECT_TRUE(apart) << name << " overlaps " << controls[j]->Object().Path();
                    }
                    if (const auto* button = dynamic_cast<const UIButton*>(controls[i]);
                        button && !button->Key.empty()) {
                        // An ASSERT, not an EXPECT, because the next checks go through this
                        // pointer.
                        ASSERT_NE(button->KeyHint.Get(), nullptr) << name;
                        EXPECT_FALSE(button->KeyHint->Text.empty()) << name;
                        EXPECT_TRUE(button->KeyHint->IsVisible()) << name;
                    }
                }
            }
            // Taken after the loop over the sizes, so the picture shows the last one, 2560 by
            // 1080.
            Shoot(fmt::format("controls_{}_{}.png", s.Template, box));
        }
        // Removes the whole HUD and not just the scheme, then runs a frame, so that the next
        // template does not share the screen and the keys with this one.
        Destroy(&scheme.Object().Parent()->Root());
        RunFrames(1);
    }
}

TEST_F(ControlsTest, TheKeysDriveEveryScheme) {
    for (const Scheme& s : Schemes) {
        SCOPED_TRACE(s.Template);
        PlayerInput& scheme = Make(s.Template);
        scheme.SetGearbox(0, {});
        Input& input = Shared<Input>();
        input.InjectKeyDown("W");
        input.InjectKeyDown("Left");
        DriverInput in = Drive(scheme, 1);
        // Thresholds in place of exact values, because the four schemes turn a held key into pedal
        // and steering in their own ways.
        EXPECT_GT(in.Throttle, .5f);
        EXPECT_EQ(in.Brake, 0);
        EXPECT_LT(in.Steer, -.5f);
        input.InjectKeyUp("W");
        input.InjectKeyUp("Left");
        // No frame runs between letting go of W and pressing S, so the scheme sees a direct change
        // from accelerator to brake.
        input.InjectKeyDown("S");
        input.InjectKeyDown("Right");
        in = Drive(scheme, 1.5f);
        EXPECT_EQ(in.Throttle, 0);
        EXPECT_GT(in.Brake, .5f);
        EXPECT_GT(in.Steer, .3f);
        input.InjectKeyUp("S");
        input.InjectKeyUp("Right");
        in = Drive(scheme, 2);
        EXPECT_EQ(in.Brake, 0) << "let go";
        EXPECT_NEAR(in.Steer, 0, .01f) << "back to straight";
        Destroy(&scheme.Object().Parent()->Root());
        RunFrames(1);
    }
}

TEST_F(ControlsTest, SignalsAndHornAnswerTheirKeysAndThePedalsAFinger) {
    PlayerInput& scheme = Make("buttons");
    scheme.SetGearbox(0, {});
    int left = 0, right = 0;
    std::vector<bool> horn;
    scheme.BindCallbacks([&] { ++left; }, [&] { ++right; }, [&](bool down) { horn.push_back(down); });
    Input& input = Shared<Input>();
    // X is pressed twice to show that each press counts once. H is pressed once and must give two
    // calls, true on press and false on release. Two frames on each side give the scheme time to
    // notice the change.
    for (const char* key : {"Z", "X", "X", "H"}) {
        input.InjectKeyDown(key);
        RunFrames(2);
        input.InjectKeyUp(key);
        RunFrames(2);
    }
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 2);
    EXPECT_EQ(horn, (std::vector<bool>{true, false}));

    // The signal's arrow, not its see-through pad, lights up green while its side blinks, and dims again.
    const UISprite& arrow = *scheme.DirLeft->Object().FindDeep("Icon")->Get<UISprite>();
    // The resting tint is remembered here, so the last check can require exactly this colour again
    // instead of a fixed value.
    const Color dim = arrow.Tint;
    EXPECT_LT(dim.A, 1);
    scheme.SetDirLights(true, false, true);
    EXPECT_EQ(arrow.Tint, Color::Green);
    EXPECT_NE(scheme.DirLeft->Get<UISprite>()->Tint, Color::Green);
    // The left side is still chosen; only the third argument changes, which is the lit or dark
    // half of the blink.
    scheme.SetDirLights(true, false, false);
    EXPECT_EQ(arrow.Tint, dim);

    SceneObject& accelerator = *scheme.Object().FindDeep("Accelerator");
    Touch(accelerator, true);
    // The finger stays down through this half second, so the pedal has time to rise past .8.
    RunSeconds(.5f);
    EXPECT_GT(scheme.GetInput().Throttle, .8f);
    EXPECT_EQ(accelerator.Get<UIButton>()->CurrentState(), UIButton::State::Pressed) << "it looks held";
    Touch(accelerator, false);
    RunSeconds(.5f);
    EXPECT_EQ(scheme.GetInput().Throttle, 0);
}

TEST_F(ControlsTest, TheManualWindowNumbersItsGearsAndItsKeysAskForThem) {
    PlayerInput& scheme = Make("wheel");
    std::vector<GearRequest> requests;
    // Records requests without acting on them, so the gear shown changes only where the test calls
    // SetGear itself.
    scheme.GearboxAction = [&](const GearRequest& r) { requests.push_back(r); };
    const GearLayout sixGears{0, 1, 2, 6};
    scheme.SetGearbox(static_cast<int>(GearboxType::eManual), sixGears);
    RunFrames(1);
    // Reads the first label below the slot's button, which must be the gear number and not the key
    // hint that is checked separately.
    const auto label = [&](int slot) { return scheme.Gears[slot]->Object().GetInChildren<UILabel>()->Text; };
    const auto ring = [&](int slot) { return scheme.Gears[slot]->Get<UISprite>()->Sprite; };
    EXPECT_EQ(label(0), "1");
    EXPECT_EQ(label(4), "5");
    // Slots 0 to 4 hold forward gears, and slot 5 is kept for reverse.
    EXPECT_EQ(label(5), "R");
    EXPECT_EQ(ring(0), "Ring") << "first gear is engaged";
    EXPECT_EQ(ring(1), "Empty");
    EXPECT_EQ(scheme.Gears[0]->KeyHint->Text, "1") << "the key hint is not overwritten by the number";
    EXPECT_FALSE(scheme.Gearboxes[1]->IsActiveSelf());

    Input& input = Shared<Input>();
    for (const char* key : {"3", "0"}) {
        input.InjectKeyDown(key);
        RunFrames(2);
        input.InjectKeyUp(key);
        RunFrames(2);
    }
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[0].Direct);
    // Requests carry gear indices, not the printed number: the third slot, with first gear at 2,
    // asks for 2 + 2 = 4.
    EXPECT_EQ(requests[0].Gear, 4) << "the third slot's gear";
    EXPECT_EQ(requests[1].Gear, sixGears.FirstReverse) << "R asks for reverse";

    // Up to fifth: the window has moved on by two.
    int shown = sixGears.FirstGear;
    // Goes up one gear at a time from second, index 3, to fifth, index 6, as a driver would, and
    // lets the window scroll on the way.
    for (int gear = 3; gear <= 6; ++gear) scheme.SetGear(shown = gear);
    // The five slots now read 3, 4, 5, 6 and empty, so the engaged fifth gear sits in slot 2.
    EXPECT_EQ(label(0), "3");
    EXPECT_EQ(label(3), "6");
    EXPECT_EQ(label(4), "");
    EXPECT_EQ(scheme.Gears[4]->CurrentState(), UIButton::State::Disabled);
    EXPECT_EQ(ring(2), "Ring");
    Shoot("controls_wheel_manual_fifth.png");

    scheme.SetGearbox(static_cast<int>(GearboxType::eSemiAuto), sixGears);
    // Index 4 is third gear when first gear is at 2, hence the D3 expected below.
    scheme.SetGear(4);
    RunFrames(1);
    EXPECT_TRUE(scheme.Gearboxes[1]->IsActive());
    EXPECT_FALSE(scheme.Gearboxes[2]->IsActiveSelf());
    EXPECT_EQ(scheme.SemiautoDrive->Object().GetInChildren<UILabel>()->Text, "D3");
    // Drops the requests of the manual part, so the count of one below belongs to PageUp alone.
    requests.clear();
    input.InjectKeyDown("PageUp");
    RunFrames(2);
    input.InjectKeyUp("PageUp");
    RunFrames(2);
    ASSERT_EQ(requests.size(), 1u);
    // Not direct means a step up or down from the present gear, so only the sign of Gear is
    // checked here.
    EXPECT_FALSE(requests[0].Direct);
    EXPECT_GT(requests[0].Gear, 0) << "D asks for a forward gear";
}

}  // namespace
}  // namespace bly
