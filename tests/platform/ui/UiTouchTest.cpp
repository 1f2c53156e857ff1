// Which widget a finger reaches, and what makes a click.

#include <gtest/gtest.h>

#include "UiTest.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIEventListener.h"
#include "platform/ui/UIHelper.h"
#include "platform/ui/UIToggle.h"
#include "platform/ui/UIWidget.h"

namespace bly {
namespace {

// Two overlapping buttons, an icon on one, a clipped button, a cover, and a panel over a deep widget.
constexpr const char* Buttons = R"({"name": "UI", "components": [{"type": "UIRoot"}], "children": [
  {"name": "Low", "position": [-0.3, 0, 0], "components": [{"type": "UISprite", "Size": [0.4, 0.4], "Depth": 1}, {"type": "UIButton"}]},
  {"name": "High", "position": [-0.1, 0, 0], "components": [{"type": "UISprite", "Size": [0.4, 0.4], "Depth": 2}, {"type": "UIButton"}],
   "children": [{"name": "Icon", "components": [{"type": "UISprite", "Size": [0.1, 0.1], "Depth": 3}]},
                {"name": "Caption", "position": [0, 0.3, 0], "components": [{"type": "UILabel", "Text": "标签", "Size": [0.4, 0.4], "Depth": 9}]}]},
  {"name": "Clip", "position": [1, 0, 0], "components": [{"type": "UIPanel", "Clipping": true, "ClipSize": [0.2, 0.2]}],
   "children": [{"name": "Inside", "position": [0.2, 0, 0], "components": [{"type": "UISprite", "Size": [0.4, 0.4]}, {"type": "UIButton"}]}]},
  {"name": "Covered", "position": [0, -0.7, 0], "components": [{"type": "UISprite", "Size": [0.3, 0.2], "Depth": 50}, {"type": "UIButton"}]},
  {"name": "Over", "position": [0, -0.7, 0], "components": [{"type": "UIPanel", "Depth": 1}],
   "children": [{"name": "Cover", "components": [{"type": "UISprite", "Size": [0.2, 0.2], "Depth": -50}]}]}
]})";

// What the handlers record: a count for each button, and the button that fired last.
struct Clicks {
    int Low = 0, High = 0;
    UIButton* Sender = nullptr;
};

// Low spans -0.5 to -0.1 across and High -0.3 to 0.1, so -0.45 touches only Low, 0.05 only High,
// and -0.2 both. The tests below pick their points from these.
class UiTouchTest : public UiTest {
protected:
    void SetUp() override {
        SpawnUi(Buttons);
        for (const char* name : {"Low", "High"}) {
            UIButton& button = *FindObject(name)->Get<UIButton>();
            int& count = std::string(name) == "Low" ? _clicks.Low : _clicks.High;
            // `count` refers to a member of the fixture, so the captured reference stays good
            // after this loop ends.
            button.OnClick.Connect(button, [&count, this] {
                ++count;
                _clicks.Sender = UIButton::Current();
            });
        }
    }
    Clicks _clicks;
};

TEST_F(UiTouchTest, TheTopWidgetTakesTheTouchWithinItsClipAndWhatCoversItStopsIt) {
    // The points follow from the sizes. Inside spans 0.8 + 0.2 = 1.0 to 1.4 but its clip ends at
    // 1.1, so 1.05 hits and 1.3 does not. Cover reaches 0.1 to each side and Covered 0.15, so 0.13
    // is past the cover and still on the button.
    const struct {
        Vec2 Point;
        const char* Reached;  ///< Null: nothing.
    } cases[] = {
        {{-0.2f, 0}, "High"},      // Both overlap: the higher depth wins.
        {{-0.45f, 0}, "Low"},      // Only the lower one is there.
        {{-0.1f, 0}, "High"},      // An icon on a button is part of it.
        {{-0.1f, 0.15f}, "High"},  // So is its label, which never blocks.
        {{1.05f, 0}, "Inside"},    // Inside the clip.
        {{1.3f, 0}, nullptr},      // The button goes on, but is clipped away here.
        {{0, -0.7f}, nullptr},     // A panel of higher depth covers, though its widget's depth is low.
        {{0.13f, -0.7f}, "Covered"}, {{0.8f, 0.8f}, nullptr},
    };
    for (const auto& c : cases) {
        SceneObject* hit = Hit(c.Point);
        // A miss is turned into a word, so that null is never dereferenced and a failure prints
        // something readable.
        EXPECT_EQ(hit ? hit->Name : std::string("nothing"), c.Reached ? c.Reached : "nothing")
            << c.Point.x << ", " << c.Point.y;
    }
    // The cover has no button, so the hit is null, but the widget that stopped the touch is still
    // reported.
    UIWidget* blocker = nullptr;
    Hit({0, -0.7f}, &blocker);
    EXPECT_EQ(blocker, FindObject("Cover")->Get<UIWidget>());

    FindObject("High")->SetActive(false);
    RunFrames(1);
    EXPECT_EQ(Hit({-0.2f, 0})->Name, "Low") << "a hidden widget is never hit";
}

// Each part goes on from the counts of the one before, so the expected numbers are running totals.
TEST_F(UiTouchTest, AClickNeedsPressAndReleaseOnTheSameWidget) {
    Tap({-0.45f, 0});
    EXPECT_EQ(_clicks.Low, 1);
    EXPECT_EQ(_clicks.Sender, FindObject("Low")->Get<UIButton>()) << "the handler can ask which button fired";

    // Down on one, up on the other: neither clicks, and the first one is let go.
    Down(0, {-0.45f, 0});
    EXPECT_EQ(FindObject("Low")->Get<UIButton>()->CurrentState(), UIButton::State::Pressed);
    Move(0, {0.05f, 0});
    Up(0);
    EXPECT_EQ(_clicks.Low, 1);
    EXPECT_EQ(_clicks.High, 0);
    EXPECT_EQ(FindObject("Low")->Get<UIButton>()->CurrentState(), UIButton::State::Normal);

    // Two fingers at once, on two buttons.
    Down(0, {-0.45f, 0});
    // Each finger keeps its own press: the second is lifted first, and both buttons still get
    // their click.
    Down(1, {0.05f, 0});
    Up(1);
    Up(0);
    EXPECT_EQ(_clicks.Low, 2);
    EXPECT_EQ(_clicks.High, 1);

    // A button that cannot be used takes no click.
    FindObject("Low")->Get<UIButton>()->SetInteractable(false);
    Tap({-0.45f, 0});
    EXPECT_EQ(_clicks.Low, 2);
}

// The finger goes down before the fader exists, so its press belongs to Low while its release
// lands under the fader. Low must be let go without a click, or it would stay pressed.
TEST_F(UiTouchTest, AFullScreenFaderTakesNewTouchesButReleasesStillArrive) {
    Down(0, {-0.45f, 0});
    SceneObject& fader = Spawn(R"({"name": "Fader", "components": [{"type": "UIPanel", "Depth": 100},
        {"type": "UISprite", "Sprite": "White", "Color": "#000000", "CatchAllTouches": true},
        {"type": "UIAnchor", "Stretch": "Both"}]})");
    // Spawned on its own, then moved under the UI's root, where its panel depth of 100 puts it
    // over the buttons.
    fader.SetParent(FindObject("UI"), false);
    RunFrames(1);
    Up(0);
    UIButton& low = *FindObject("Low")->Get<UIButton>();
    EXPECT_EQ(low.CurrentState(), UIButton::State::Normal) << "the release came through";
    EXPECT_EQ(_clicks.Low, 0) << "but it ended on the fader";
    Tap({-0.45f, 0});
    EXPECT_EQ(_clicks.Low, 0);
    EXPECT_EQ(Hit({0.9f, 0.9f}), nullptr);

    // With the fader hidden the same tap counts again, so it was the fader alone that stopped it.
    fader.SetActive(false);
    RunFrames(1);
    Tap({-0.45f, 0});
    EXPECT_EQ(_clicks.Low, 1);
}

// A key acts like a finger: down presses the button and up clicks it. Each injected event needs a
// frame to be taken in.
TEST_F(UiTouchTest, ADesktopKeyPressesAVisibleButton) {
    FindObject("Low")->Get<UIButton>()->Key = "Return";
    Shared<Input>().InjectKeyDown("Return");
    RunFrames(1);
    EXPECT_EQ(FindObject("Low")->Get<UIButton>()->CurrentState(), UIButton::State::Pressed);
    Shared<Input>().InjectKeyUp("Return");
    RunFrames(1);
    EXPECT_EQ(_clicks.Low, 1);

    // The same key strokes on a hidden button leave the count at 1.
    FindObject("Low")->SetActive(false);
    Shared<Input>().InjectKeyDown("Return");
    RunFrames(1);
    Shared<Input>().InjectKeyUp("Return");
    RunFrames(1);
    EXPECT_EQ(_clicks.Low, 1);
}

// W belongs to a button behind the dialog and Return to the one inside it. Both go down in the
// same frame, and only the dialog's may react.
TEST_F(UiTouchTest, ADialogTakesTheKeysAndTouchesOutsideIt) {
    Root().UseRegistry = true;
    UIButton& low = *FindObject("Low")->Get<UIButton>();
    low.Key = "W";
    SceneObject& dialog = Spawn(R"({"name": "Dialog", "components": [{"type": "UIPanel", "Depth": 50}], "children": [
        {"name": "Dim", "components": [{"type": "UISprite", "Sprite": "White", "Modal": true}, {"type": "UIAnchor", "Stretch": "Both"}]},
        {"name": "Ok", "position": [0.5, 0.5, 0], "components": [{"type": "UISprite", "Size": [0.2, 0.2]}, {"type": "UIButton", "Key": "Return"}]}]})");
    dialog.SetParent(FindObject("UI"), false);
    int oks = 0;
    UIButton& ok = *dialog.Find("Ok")->Get<UIButton>();
    ok.OnClick.Connect(ok, [&oks] { ++oks; });
    UIHelper& helper = Shared<UIHelper>();
    helper.Clear();
    // Called after the dialog has joined the tree, so the controls inside and behind it are
    // registered together. That leaves the modal sprite as the reason why Low cannot be reached.
    helper.AddAll(*FindObject("UI"), true);
    RunFrames(1);

    EXPECT_EQ(Hit({-0.45f, 0}), nullptr) << "a registered control outside the dialog";
    EXPECT_EQ(Hit({0.5f, 0.5f}), dialog.Find("Ok"));
    Shared<Input>().InjectKeyDown("W");
    Shared<Input>().InjectKeyDown("Return");
    RunFrames(1);
    Shared<Input>().InjectKeyUp("Return");
    // W is not released here. The next step depends on its still being held when the dialog goes.
    RunFrames(1);
    EXPECT_EQ(low.CurrentState(), UIButton::State::Normal);
    EXPECT_EQ(oks, 1);

    // The dialog goes with the key still held: the control takes it then, as a held pedal goes on after a fade.
    dialog.SetActive(false);
    RunFrames(2);
    EXPECT_EQ(low.CurrentState(), UIButton::State::Pressed);
    Shared<Input>().InjectKeyUp("W");
    RunFrames(1);
    // The press that began after the dialog closed ends as an ordinary click.
    EXPECT_EQ(_clicks.Low, 1);
}

// Without an "up" when it is switched off, a listener would go on believing that the key is down.
// The key stays held throughout, so the second "down" comes from switching the pedal back on.
TEST_F(UiTest, AControlSwitchedOffUnderAHeldKeyHearsTheReleaseAndTakesTheKeyAgain) {
    SceneObject& ui = SpawnUi(R"({"name": "UI", "components": [{"type": "UIRoot"}], "children": [
      {"name": "Pedal", "components": [{"type": "UISprite", "Size": [0.3, 0.3]}, {"type": "UIEventListener", "Key": "W"}]}]})");
    SceneObject& pedal = *ui.Find("Pedal");
    UIEventListener& listener = *pedal.Get<UIEventListener>();
    std::vector<std::string> events;
    listener.OnPress.Connect(listener, [&](bool down) { events.push_back(down ? "down" : "up"); });
    Shared<Input>().InjectKeyDown("W");
    RunFrames(1);
    pedal.SetActive(false);  // the scheme goes with the HUD during a fade
    RunFrames(1);
    pedal.SetActive(true);
    RunFrames(2);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up", "down"}));
    Shared<Input>().InjectKeyUp("W");
    RunFrames(1);
    EXPECT_EQ(events.back(), "up");
}

// With `UseRegistry` set, a touch reaches only what the helper holds, so after `Clear` even a
// visible button is not found.
TEST_F(UiTouchTest, TheDriveTouchesOnlyWhatIsRegistered) {
    Root().UseRegistry = true;
    RunFrames(1);
    UIHelper& helper = Shared<UIHelper>();
    helper.Clear();
    EXPECT_EQ(Hit({-0.45f, 0}), nullptr);

    SceneObject& ui = *FindObject("UI");
    helper.AddAll(ui, true);
    // Added a second time on purpose: the single `RemoveAll` at the end must still leave the
    // registry empty.
    helper.AddAll(ui, true);
    EXPECT_EQ(Hit({-0.45f, 0})->Name, "Low");
    EXPECT_EQ(Hit({-0.2f, 0})->Name, "High") << "several hits: the top one by depth";
    // The cover has no control on it, so `AddAll` passes it by. The same point reaches nothing
    // when the registry is not in use.
    EXPECT_EQ(Hit({0, -0.7f})->Name, "Covered") << "unregistered widgets cover nothing";
    Tap({-0.45f, 0});
    EXPECT_EQ(_clicks.Low, 1);

    // A hidden widget is never hit, even with a cached box.
    FindObject("Low")->SetActive(false);
    RunFrames(1);
    EXPECT_EQ(Hit({-0.45f, 0}), nullptr);

    helper.RemoveAll(ui);
    EXPECT_EQ(helper.Count(), 0u) << "registered twice, removed once, gone";
}

// Records the order of the events as text and adds up the drag steps, so the total can be compared
// with the finger's whole path.
TEST_F(UiTest, AListenerHearsPressesAndDragsWithTheFingersPoint) {
    SceneObject& ui = SpawnUi(R"({"name": "UI", "components": [{"type": "UIRoot"}], "children": [
      {"name": "Wheel", "components": [{"type": "UISprite", "Size": [0.8, 0.8]}, {"type": "UIEventListener"}]}]})");
    UIEventListener& wheel = *ui.Find("Wheel")->Get<UIEventListener>();
    std::vector<std::string> events;
    Vec2 dragged{0}, pressedAt{0};
    wheel.OnPress.Connect(wheel, [&](bool down) {
        events.push_back(down ? "down" : "up");
        // `Current()` describes the event being delivered, so its point is copied while the
        // handler runs.
        if (down) pressedAt = UIEvent::Current().Point;
    });
    wheel.OnDragStart.Connect(wheel, [&] { events.push_back("start"); });
    wheel.OnDrag.Connect(wheel, [&](Vec2 delta) { dragged += delta; });
    wheel.OnDragEnd.Connect(wheel, [&] { events.push_back("end"); });
    wheel.OnClick.Connect(wheel, [&] { events.push_back("click"); });
    Drag({0.1f, 0.2f}, {0.3f, 0.1f}, 5);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "start", "end", "up"})) << "a drag is no click";
    EXPECT_NEAR(pressedAt.x, .1f, 2e-3f);
    EXPECT_NEAR(pressedAt.y, .2f, 2e-3f);
    // The steps add up to end less start: 0.3 - 0.1 = 0.2 across and 0.1 - 0.2 = -0.1 up.
    EXPECT_NEAR(dragged.x, .2f, 3e-3f);
    EXPECT_NEAR(dragged.y, -.1f, 3e-3f);
    events.clear();
    Tap({0, 0});
    // A tap has no drag events, and its click comes after the release.
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up", "click"}));
}

TEST_F(UiTest, TogglesOfAGroupTurnEachOtherOff) {
    SpawnUi(R"({"name": "UI", "components": [{"type": "UIRoot"}], "children": [
      {"include": "ui/toggle", "name": "A", "position": [-1, 0.4, 0], "set": {"Group": 1, "Value": true}},
      {"include": "ui/toggle", "name": "B", "position": [-1, 0, 0], "set": {"Group": 1}},
      {"include": "ui/toggle", "name": "C", "position": [-1, -0.4, 0], "set": {"Group": 1}}]})");
    std::vector<std::string> changes;
    for (const char* name : {"A", "B", "C"}) {
        UIToggle& toggle = *FindObject(name)->Get<UIToggle>();
        toggle.OnChange.Connect(toggle, [&changes] {
            // One handler serves all three toggles, so it asks `Current()` which one changed and
            // notes its new state with a sign.
            changes.push_back(UIToggle::Current()->Object().Name + (UIToggle::Current()->Value ? "+" : "-"));
        });
    }
    Tap({-0.9f, 0});
    EXPECT_TRUE(FindObject("B")->Get<UIToggle>()->Value);
    EXPECT_FALSE(FindObject("A")->Get<UIToggle>()->Value);
    // The old toggle reports before the new one. C was off already and reports nothing.
    EXPECT_EQ(changes, (std::vector<std::string>{"A-", "B+"}));
    // Tapping the toggle that is on must not turn it off, or the group would be left with none
    // chosen.
    Tap({-0.9f, 0});
    EXPECT_TRUE(FindObject("B")->Get<UIToggle>()->Value) << "the one that is on stays on";
    EXPECT_EQ(FindObject("B")->Find("Box/On")->Get<UIWidget>()->Alpha, 1);
    EXPECT_EQ(FindObject("A")->Find("Box/On")->Get<UIWidget>()->Alpha, 0);
}

}  // namespace
}  // namespace bly

namespace bly {
namespace {

// The widget list is made during layout, so an object destroyed later in that frame could still be
// in it. Both the list and the touch must leave it out.
TEST_F(UiTouchTest, AWidgetDestroyedSinceTheLastLayoutIsNeitherHitNorListed) {
    Destroy(FindObject("High"));
    RunFrames(1);  // Destroyed at the end of the frame, after the layout that listed it.
    for (const UIWidget* widget : Shared<UISystem>().Widgets()) EXPECT_NE(widget->Object().Name, "High");
    // Low and High overlap at this point and High used to win, so a click on Low shows that the
    // destroyed button no longer stands in the way.
    Tap({-0.2f, 0});
    EXPECT_EQ(_clicks.Low, 1) << "the button that was under it takes the tap";
}

}  // namespace
}  // namespace bly
