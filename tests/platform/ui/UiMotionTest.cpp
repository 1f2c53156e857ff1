// Things that move: tweens, sliders, carousels, and anchors as the screen changes shape.

#include <gtest/gtest.h>

#include "UiTest.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Clock.h"
#include "platform/render/Window.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Tweens.h"
#include "platform/ui/UICenterOnChild.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UIWidget.h"

namespace bly {
namespace {

// With a delay of 0.2 and a duration of 0.5 the tween finishes 0.7 seconds after it starts. The
// three waits below end near 0.15, 0.55 and 0.85 seconds, which is inside the delay, on the way,
// and after the finish. Time scale is zero throughout, so only unscaled time can move it.
TEST_F(UiTest, ATweenFinishesAtTimeScaleZeroAndItsHandlerCanReplaceItself) {
    SceneObject& ui = SpawnUi(R"({"name": "UI", "components": [{"type": "UIRoot"}], "children": [
      {"name": "Box", "components": [{"type": "UISprite"},
        {"type": "TweenAlpha", "enabled": false, "From": 0, "To": 1, "Duration": 0.5, "Delay": 0.2}]}]})");
    TweenAlpha& tween = *ui.Find("Box")->Get<TweenAlpha>();
    const UIWidget& box = *ui.Find("Box")->Get<UIWidget>();
    Time().Scale = 0;
    const double start = Time().Now;

    std::vector<std::string> calls;
    // Filled in by the first handler when it runs, so it is no use as an id before the first
    // finish.
    UITweener::HandlerId second = 0;
    tween.SetOnFinished(tween, [&] {
        calls.push_back("first");
        EXPECT_EQ(UITweener::Current(), &tween);
        // Replaced from inside itself, and played back: the new handler runs at the next finish, not this one.
        second = tween.SetOnFinished(tween, [&] { calls.push_back("second"); });
        tween.PlayReverse();
    });
    // Waits behind the first handler. When that one calls `SetOnFinished`, this one is dropped
    // too, though the finish it waited for is under way.
    tween.AddOnFinished(tween, [&] { calls.push_back("removed before its turn"); });
    // The box was spawned with its tween disabled, so the frame run by `SpawnUi` has not used up
    // any of the delay.
    tween.ResetToBeginning();
    tween.PlayForward();
    RunSeconds(.15f);
    EXPECT_EQ(box.Alpha, 0) << "still in its delay";
    RunSeconds(.4f);
    EXPECT_GT(box.Alpha, .3f);
    EXPECT_LT(box.Alpha, 1);
    RunSeconds(.3f);
    // Neither the replacement nor the dropped handler ran at this finish.
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
    EXPECT_EQ(box.Alpha, 1);
    EXPECT_TRUE(tween.IsEnabled()) << "it plays back";
    RunSeconds(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(box.Alpha, 0);
    EXPECT_FALSE(tween.IsEnabled());
    EXPECT_TRUE(tween.HasOnFinished());
    // The replacement is the only handler left by now, so taking it away by its id leaves none.
    tween.RemoveOnFinished(second);
    EXPECT_FALSE(tween.HasOnFinished()) << "the fader's busy test reads this";
    EXPECT_EQ(Time().Now, start) << "game time stood still throughout";
}

// The tweens stay disabled and `Sample` puts each one at its halfway point directly, so no frames
// or timing come into it.
TEST_F(UiTest, EachTweenMovesItsOwnValue) {
    SceneObject& ui = SpawnUi(R"({"name": "UI", "components": [{"type": "UIRoot"}], "children": [
      {"name": "Start", "position": [0, 0, 0]},
      {"name": "End", "position": [1, 2, 0], "rotation": [0, 0, 90], "scale": 3},
      {"name": "Box", "components": [{"type": "UISprite"}, {"type": "AudioSource", "PlayOnAwake": false},
        {"type": "TweenColor", "enabled": false, "From": "#000000", "To": "#FFFFFF80"},
        {"type": "TweenPosition", "enabled": false, "From": [0, 0, 0], "To": [2, 0, 0]},
        {"type": "TweenRotation", "enabled": false, "From": [0, 0, 0], "To": [0, 0, 180]},
        {"type": "TweenVolume", "enabled": false, "From": 0, "To": 0.8}]},
      {"name": "Mover", "components": [{"type": "TweenTransform", "enabled": false, "From": "../Start", "To": "../End"}]}]})");
    SceneObject& box = *ui.Find("Box");
    box.Get<TweenColor>()->Sample(.5f);
    EXPECT_NEAR(box.Get<UIWidget>()->Tint.R, .5f, 1e-4f);
    // The start colour has no alpha digits and counts as 1, the end has 0x80, about 0.502. Halfway
    // is about 0.751, hence the wider tolerance.
    EXPECT_NEAR(box.Get<UIWidget>()->Alpha, .75f, .01f);
    box.Get<TweenPosition>()->Sample(.5f);
    EXPECT_NEAR(box.LocalPosition().x, 1, 1e-4f);
    box.Get<TweenRotation>()->Sample(.5f);
    EXPECT_NEAR(box.LocalEulerAngles().z, 90, .01f);
    box.Get<TweenVolume>()->Sample(.5f);
    EXPECT_NEAR(box.Get<AudioSource>()->Volume, .4f, 1e-4f);
    SceneObject& mover = *ui.Find("Mover");
    // Takes position, turn and scale from two other objects, whose paths start at the mover.
    // Halfway between Start and End lie y = 1, a turn of 45 and a scale of (1 + 3) / 2 = 2.
    mover.Get<TweenTransform>()->Sample(.5f);
    EXPECT_NEAR(mover.Position().y, 1, 1e-4f);
    EXPECT_NEAR(mover.EulerAngles().z, 45, .01f);
    EXPECT_NEAR(mover.LocalScale().x, 2, 1e-4f);
}

TEST_F(UiTest, APingPongTweenNeverFinishes) {
    SceneObject& ui = SpawnUi(R"({"name": "UI", "components": [{"type": "UIRoot"}], "children": [
      {"name": "Box", "components": [{"type": "UISprite"},
        {"type": "TweenScale", "From": [1, 1, 1], "To": [2, 2, 2], "Duration": 0.3, "Style": "PingPong"}]}]})");
    int finishes = 0;
    TweenScale& tween = *ui.Find("Box")->Get<TweenScale>();
    tween.AddOnFinished(tween, [&] { ++finishes; });
    // The largest scale is kept over all frames, because the scale at the end depends on where in
    // its swing the tween stops. A frame may also step over the exact peak, so 1.9 is enough.
    float widest = 0;
    for (int i = 0; i < 40; ++i) {
        RunFrames(1);
        widest = std::max(widest, ui.Find("Box")->LocalScale().x);
    }
    EXPECT_EQ(finishes, 0);
    EXPECT_GT(widest, 1.9f);
    EXPECT_LT(ui.Find("Box")->LocalScale().x, 2.01f);
}

TEST_F(UiTest, DraggingASliderMovesItsValueAndThumb) {
    SceneObject& ui = SpawnUi(R"({"name": "UI", "components": [{"type": "UIRoot"}], "children": [
      {"include": "ui/slider", "name": "Volume", "set": {"Value": 0.2}}]})");
    UISlider& slider = *ui.Find("Volume")->Get<UISlider>();
    std::vector<float> seen;
    // The signal passes no value, so the handler asks `Current()` which slider fired and reads it
    // from there.
    slider.OnChange.Connect(slider, [&] { seen.push_back(UISlider::Current()->Value()); });

    // From the thumb to three quarters of the track (which runs from -0.5 to 0.5).
    Drag({-0.3f, 0}, {0.25f, 0.05f}, 6);
    // The value is the finger's x plus 0.5: the drag starts on the thumb at -0.3, which is the
    // initial 0.2, and ends at 0.25, which is 0.75. The small change in y plays no part.
    EXPECT_NEAR(slider.Value(), .75f, .01f);
    EXPECT_FALSE(seen.empty());
    // The last change reported must be the final value, or a listener would be left with a stale
    // one.
    EXPECT_NEAR(seen.back(), slider.Value(), 1e-6f);
    // The thumb stands at the value less 0.5, while the fill is as wide as the value itself.
    EXPECT_NEAR(ui.Find("Volume/Thumb")->LocalPosition().x, .25f, .01f);
    EXPECT_NEAR(ui.Find("Volume/Fill")->Get<UIWidget>()->Size.x, .75f, .01f);

    // Past the end it stops at 1; a tap sets the value where it lands.
    Drag({0.25f, 0}, {0.9f, 0}, 3);
    // 0.9 would give 1.4, so the value is held at 1 and can be compared exactly.
    EXPECT_EQ(slider.Value(), 1);
    Tap({-0.5f, 0});
    EXPECT_EQ(slider.Value(), 0);
}

TEST_F(UiTest, ASliderSetBeforeItFirstShowsFillsToItsValue) {
    // A dialog sets its slider while still hidden, before the slider's creation hook has run.
    SceneObject& ui = SpawnUi(R"({"name": "UI", "components": [{"type": "UIRoot"}], "children": [
      {"name": "Dialog", "active": false, "children": [{"include": "ui/slider", "name": "Tank", "set": {"Value": 0.5}}]}]})");
    // Differs from the 0.5 in the JSON, so the check below shows that the later value wins when
    // the slider is created.
    ui.Find("Dialog/Tank")->Get<UISlider>()->SetValue(.4f);
    ui.Find("Dialog")->SetActive(true);
    RunFrames(1);
    EXPECT_NEAR(ui.Find("Dialog/Tank/Fill")->Get<UIWidget>()->Size.x, .4f, 1e-4f);
    // Once the slider is showing, the fill follows in the same call: no frame runs before the
    // check.
    ui.Find("Dialog/Tank")->Get<UISlider>()->SetValue(1);
    EXPECT_NEAR(ui.Find("Dialog/Tank/Fill")->Get<UIWidget>()->Size.x, 1, 1e-4f);
}

constexpr const char* Carousel = R"({"name": "UI", "components": [{"type": "UIRoot"}], "children": [
  {"include": "ui/carousel", "name": "Row", "set": {"Grid.children": [
    {"include": "ui/carousel-item", "name": "I0"}, {"include": "ui/carousel-item", "name": "I1"},
    {"include": "ui/carousel-item", "name": "I2"}, {"include": "ui/carousel-item", "name": "I3"},
    {"include": "ui/carousel-item", "name": "I4"}, {"include": "ui/carousel-item", "name": "I5"}]}}]})";

// Spawns six entries and counts the two signals of the centring component, so a test can tell a
// single settling from repeated ones.
class CarouselTest : public UiTest {
protected:
    void SetUp() override {
        SpawnUi(Carousel);
        _centring = FindObject("Grid")->Get<UICenterOnChild>();
        // Connected after `SpawnUi` has run its frame, so whatever fires during that frame is not
        // counted.
        _centring->OnCenter.Connect(*_centring, [this] { ++_centred; });
        _centring->OnFinished.Connect(*_centring, [this] { ++_finished; });
    }
    /// Where the centred entry stands, in UI units from the carousel's middle.
    float CentredOffset() { return Root().UiPoint(*_centring->CenteredObject()).x; }

    UICenterOnChild* _centring = nullptr;
    int _centred = 0, _finished = 0;
};

// The finger takes 30 frames and then rests for 10, so no momentum is left at the release. After a
// shift of 0.6, I1 stands at 0.44 - 0.6 = -0.16 and I2 at 0.28, so I1 is the nearer.
TEST_F(CarouselTest, ASlowDragSnapsToTheNearestEntry) {
    // Cells are 0.44 apart: 0.6 to the left brings the second entry nearest the middle.
    Drag({0.3f, 0}, {-0.3f, 0}, 30, 10);
    RunSeconds(2);
    ASSERT_NE(_centring->CenteredObject(), nullptr);
    EXPECT_EQ(_centring->CenteredObject()->Name, "I1");
    EXPECT_NEAR(CentredOffset(), 0, 1e-3f);
    EXPECT_EQ(_centred, 1);
    EXPECT_EQ(_finished, 1);
    EXPECT_FALSE(_centring->IsMoving());
}

TEST_F(CarouselTest, AFlickGlidesFurtherAndStopsAtTheLastEntry) {
    // The same distance as the slow drag, but in two frames and with no rest before the release,
    // so only the speed differs.
    Drag({0.3f, 0}, {-0.3f, 0}, 2);
    RunSeconds(2);
    const std::string flicked = _centring->CenteredObject()->Name;
    // The names differ only in one digit, so comparing them as text orders the entries.
    EXPECT_GT(flicked, "I1") << "momentum carries it past the nearest entry";
    EXPECT_NEAR(CentredOffset(), 0, 1e-3f);
    for (int i = 0; i < 3; ++i) {
        Drag({0.6f, 0}, {-0.6f, 0}, 2);
        // Too short a wait to count on the glide being over, so the flicks can build on each other
        // before the long wait.
        RunSeconds(.2f);
    }
    RunSeconds(2);
    EXPECT_EQ(_centring->CenteredObject()->Name, "I5") << "the glide never runs off the end";
    EXPECT_NEAR(CentredOffset(), 0, 1e-3f);
    _centring->CenterOn(FindObject("I2"));
    RunSeconds(.1f);
    Tap({0.3f, 0});  // A finger catches it on the way; let go, it settles on the nearest.
    RunSeconds(2);
    EXPECT_NEAR(CentredOffset(), 0, 1e-3f);
    // Where the finger catches the row depends on the glide, so the test asks only that it has
    // left I5 and settled on some entry.
    EXPECT_NE(_centring->CenteredObject()->Name, "I5");
    EXPECT_FALSE(_centring->IsMoving());
}

// UI space runs from -1 to 1 in height, and in width by the aspect ratio to each side. At 1024x768
// that is 1.333, so the left widget starts at -1.283 and the bar is 2.667 - 0.2 = 2.467 wide. Each
// pivot lies on the anchored side, so an offset is the gap to that edge.
TEST_F(UiTest, AnchorsHoldTheirCornersAt4To3And21To9) {
    SceneObject& ui = SpawnUi(R"({"name": "UI", "components": [{"type": "UIRoot"}], "children": [
      {"name": "TopLeft", "components": [{"type": "UISprite", "Size": [0.2, 0.1], "Pivot": [0, 1]},
        {"type": "UIAnchor", "Side": "TopLeft", "Offset": [0.05, -0.05]}]},
      {"name": "Right", "components": [{"type": "UISprite", "Size": [0.2, 0.1], "Pivot": [1, 0.5]},
        {"type": "UIAnchor", "Side": "Right", "Offset": [-0.05, 0]}]},
      {"name": "Bar", "components": [{"type": "UISprite", "Size": [0.2, 0.1], "Pivot": [0.5, 0]},
        {"type": "UIAnchor", "Side": "Bottom", "Stretch": "Horizontal", "Margin": [0.1, 0]}],
       "children": [{"name": "Corner", "components": [{"type": "UISprite", "Size": [0.1, 0.1], "Pivot": [1, 0]},
         {"type": "UIAnchor", "Side": "BottomRight"}]}]}]})");
    for (const IVec2& size : {IVec2{1024, 768}, IVec2{2520, 1080}, IVec2{3840, 2160}}) {
        Shared<Window>().SetResolution(size, false);
        // The anchors are placed during a frame, so the boxes are read only after one has run at
        // the new size.
        RunFrames(1);
        const float half = static_cast<float>(size.x) / static_cast<float>(size.y);
        const Rect topLeft = ui.Find("TopLeft")->Get<UIWidget>()->UiRect();
        EXPECT_NEAR(topLeft.X, -half + .05f, 1e-4f) << size.x;
        EXPECT_NEAR(topLeft.Top(), .95f, 1e-4f);
        EXPECT_NEAR(ui.Find("Right")->Get<UIWidget>()->UiRect().Right(), half - .05f, 1e-4f);
        const Rect bar = ui.Find("Bar")->Get<UIWidget>()->UiRect();
        EXPECT_NEAR(bar.X, -half + .1f, 1e-4f);
        EXPECT_NEAR(bar.Width, 2 * half - .2f, 1e-4f);
        EXPECT_NEAR(bar.Y, -1, 1e-4f);
        // Anchored inside its parent's widget, not the screen.
        const Rect corner = ui.Find("Bar/Corner")->Get<UIWidget>()->UiRect();
        EXPECT_NEAR(corner.Right(), bar.Right(), 1e-4f);
        EXPECT_NEAR(corner.Y, bar.Y, 1e-4f);
        // The height is two units, so 1080 pixels give 540 to a unit, whatever the width.
        EXPECT_NEAR(Root().PixelsPerUnit(), static_cast<float>(size.y) / 2, 1e-3f);
    }
}

}  // namespace
}  // namespace bly
