/*
 * Checks the widgets that sit over the game: the fader, the message dialog, toasts, counters and
 * network dots, and also the plain text helpers for spawn keys and rewards. The scene tests build
 * a small object tree from JSON, call the widget, let game time run and then read labels,
 * callbacks and flags back. The waits follow from the tween durations in that JSON, so a changed
 * duration means changed waits. The text tests at the end need no scene and use plain TEST.
 */
#include <nlohmann/json.hpp>

#include "platform/core/Clock.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Tweens.h"
#include "platform/ui/UILabel.h"
#include "session/SpawnText.h"
#include "session/ui/GameMenuHelper.h"
#include "session/ui/MessageManager.h"
#include "session/ui/OverlayManager.h"
#include "session/ui/ProgressScroller.h"
#include "session/ui/RewardUI.h"
#include "support/GameTest.h"

namespace bly {
namespace {

// Shared by the fader, counter and dot tests, and the base of the message and toast fixtures,
// which add builders of their own.
class SessionUiTest : public GameTest {
protected:
    // Black starts inactive and its tween lasts 0.5 s, so a full cycle is 0.5 s to black, a
    // frame's wait and 0.5 s back. The waits of 0.55, 0.6 and 1.2 s in the tests are measured
    // against this. The returned reference belongs to the spawned object.
    OverlayManager& MakeFader() {
        SceneObject& object = Spawn(R"({"name": "Fader", "components": [{"type": "OverlayManager", "Overlay": "Black"}],
            "children": [{"name": "Black", "active": false, "components": [
                {"type": "UISprite", "CatchAllTouches": true}, {"type": "TweenAlpha", "From": 1, "To": 0, "Duration": 0.5}],
              "children": [{"name": "Progress", "components": [{"type": "UILabel"}]},
                           {"name": "Caption", "components": [{"type": "UILabel"}]}]}]})");
        return *object.Get<OverlayManager>();
    }
    UILabel& Caption(OverlayManager& fader) { return *fader.Object().Find("Black/Caption")->Get<UILabel>(); }
};

// The first callback runs once the screen is black, the second once it is clear again. A DoCycle
// made while another is under way loses both of its callbacks; it is not queued.
TEST_F(SessionUiTest, ACycleRunsItsStepsInTheBlackAndFadesInAFrameLater) {
    OverlayManager& fader = MakeFader();
    int dark = 0, done = 0, dropped = 0;
    fader.DoCycle([&] { ++dark; }, [&] { ++done; });
    EXPECT_TRUE(fader.IsPlaying());
    fader.DoCycle([&] { ++dropped; }, [&] { ++dropped; });  // busy: dropped
    // Just past the 0.5 s fade-out: the dark step has run, but the fade-in is still to come, so
    // the fader must go on reporting busy.
    RunSeconds(.55f);
    EXPECT_EQ(dark, 1);
    EXPECT_TRUE(fader.IsBusy()) << "the fade-in waits for the next frame";
    RunSeconds(.6f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(fader.IsPlaying());
    EXPECT_FALSE(fader.IsBusy());
    EXPECT_EQ(dropped, 0);
}

// Unlike DoCycle, WhenIdle keeps its work until the fader is free. Waiting work may itself start a
// cycle, and what stands behind it must then wait for that cycle too.
TEST_F(SessionUiTest, WorkThatWaitsForTheFaderRunsInOrderOnceItIsIdle) {
    OverlayManager& fader = MakeFader();
    std::vector<std::string> steps;
    fader.DoCycle([&] { steps.push_back("first"); });
    fader.WhenIdle([&] { fader.DoCycle([&] { steps.push_back("second"); }); });
    fader.WhenIdle([&] { steps.push_back("after"); });
    // The first cycle ends at about 1 s and the second starts then, so at 1.2 s the second is
    // still fading out and its step has not run. It reaches black at about 1.5 s and ends at about
    // 2 s, inside the next wait.
    RunSeconds(1.2f);
    EXPECT_EQ(steps, (std::vector<std::string>{"first"}));
    RunSeconds(1.2f);
    EXPECT_EQ(steps, (std::vector<std::string>{"first", "second", "after"}));
    bool now = false;
    fader.WhenIdle([&] { now = true; });
    EXPECT_TRUE(now) << "an idle fader runs it at once";
}

// IsPlaying tells that the screen is covered, IsBusy that a fade is running. SetBlack sets only
// the first, so the DoFadeOut that follows is accepted and still reports back, though the screen
// is black already.
TEST_F(SessionUiTest, FadeOutStaysBlackAndSetBlackTakesNoTurn) {
    OverlayManager& fader = MakeFader();
    fader.SetBlack();
    EXPECT_TRUE(fader.IsPlaying());
    EXPECT_FALSE(fader.IsBusy());
    bool black = false;
    fader.DoFadeOut([&] { black = true; });
    RunSeconds(1.5f);
    EXPECT_TRUE(black);
    EXPECT_TRUE(fader.IsPlaying()) << "black until faded in";
    bool clear = false;
    fader.DoFadeIn([&] { clear = true; });
    RunSeconds(.6f);
    EXPECT_TRUE(clear);
    EXPECT_FALSE(fader.IsPlaying());
}

// A fully black overlay makes drawing the scene pointless, so the main camera is marked covered
// and its view gets an empty culling mask. The mark has to go as soon as the overlay is partly
// clear, or the fade would reveal nothing.
TEST_F(SessionUiTest, TheViewBehindABlackOverlayIsNotDrawnAndComesBackAsItFades) {
    Camera& camera =
        *Spawn(R"({"name": "Main", "tag": "MainCamera", "components": [{"type": "Camera"}]})").Get<Camera>();
    OverlayManager& fader = MakeFader();
    fader.SetBlack();
    RunSeconds(.1f);
    EXPECT_TRUE(camera.Covered);
    EXPECT_EQ(camera.MakeView().CullingMask, 0u);
    fader.DoFadeIn({});
    // Some 0.2 s into a 0.5 s fade the overlay is half transparent, so the scene must be drawn
    // already. The next 0.5 s finish the fade, which leaves the fader free to accept the DoCycle
    // below.
    RunSeconds(.2f);
    EXPECT_FALSE(camera.Covered) << "seen through the fade";
    RunSeconds(.5f);
    fader.DoCycle([] {});
    RunSeconds(.55f);
    EXPECT_TRUE(camera.Covered) << "black in the middle of a cycle";
    RunSeconds(.8f);
    EXPECT_FALSE(camera.Covered);
    EXPECT_EQ(camera.MakeView().CullingMask, ~0u);
}

TEST_F(SessionUiTest, CaptionsFollowThePatientsTrip) {
    OverlayManager& fader = MakeFader();
    struct Case {
        bool b;
        int x;
        int xAfter;
    };
    // The rows run on one fader, in order. Each waits 1.2 s, longer than a whole cycle, because a
    // DoCycle on a busy fader would be dropped and the next row would test nothing.
    for (const Case c : {Case{true, 0, 1}, Case{true, 1, 0}, Case{false, 3, 3}}) {
        fader.DoCycle({});
        fader.b = c.b;
        fader.x = c.x;
        // The caption is read a frame after the cycle starts, while the fade-out is still running.
        RunFrames(1);
        EXPECT_EQ(Caption(fader).Text, c.b ? OverlayManager::LoadingCaption : OverlayManager::ToTheatreCaption);
        RunSeconds(1.2f);
        EXPECT_EQ(fader.x, c.xAfter);
        EXPECT_FALSE(fader.b);
    }
    fader.ClearCaption();
    RunFrames(1);
    EXPECT_EQ(Caption(fader).Text, "");
}

// Progress and Caption are separate labels under Black. Several frames pass before the check, so
// that a per-frame caption update would show up if it wrote over the progress text.
TEST_F(SessionUiTest, TheLoadingProgressHasALabelThatTheCaptionLeavesAlone) {
    OverlayManager& fader = MakeFader();
    fader.SetBlack();
    fader.SetText("准备中...40%");
    RunFrames(3);
    EXPECT_EQ(fader.Object().Find("Black/Progress")->Get<UILabel>()->Text, "准备中...40%");
    EXPECT_EQ(Caption(fader).Text, "");
}

class MessageTest : public SessionUiTest {
protected:
    // The Ok label's own text is the default caption, which a message may replace for its own
    // showing. The dialog's tween takes 0.2 s, so the 0.3 s waits in the test cover the change
    // from one message to the next.
    MessageManager& MakeMessages() {
        SceneObject& object =
            Spawn(R"({"name": "Messages", "components": [{"type": "MessageManager", "Message": "Dialog"}],
            "children": [{"name": "Dialog", "active": false, "components": [
                {"type": "MessageUI", "Title": "Title", "Message": "Text", "OkLabel": "Ok"},
                {"type": "UIWidget"}, {"type": "TweenAlpha", "From": 0, "To": 1, "Duration": 0.2}],
              "children": [{"name": "Title", "components": [{"type": "UILabel"}]},
                           {"name": "Text", "components": [{"type": "UILabel"}]},
                           {"name": "Ok", "components": [{"type": "UILabel", "Text": "确定"}]}]}]})");
        return *object.Get<MessageManager>();
    }
    MessageUI& Dialog(MessageManager& m) { return *m.Message; }
    std::string Shown(MessageManager& m) { return m.Object().Find("Dialog/Text")->Get<UILabel>()->Text; }
};

// One message shows at a time and the rest wait in order. Game time stands still from the first
// message until the last is answered, yet the dialog must go on animating, so its progress cannot
// depend on scaled time.
TEST_F(MessageTest, MessagesQueueStopTimeAndRunEachOkOnce) {
    MessageManager& messages = MakeMessages();
    int oks = 0;
    messages.AddMessage(
        "one", "错误", [&] { ++oks; }, "重试");
    messages.AddMessage("two", "Info");
    messages.AddMessage("two", "Info");  // the first one waiting: dropped
    messages.AddMessage("three", "Info");
    // The message on screen is not counted: "two" and "three" wait, while "one" shows.
    EXPECT_EQ(messages.Waiting(), 2u);
    EXPECT_EQ(Time().Scale, 0);
    EXPECT_EQ(messages.Object().Find("Dialog/Title")->Get<UILabel>()->Text, "信息");
    EXPECT_EQ(messages.Object().Find("Dialog/Ok")->Get<UILabel>()->Text, "重试");
    Dialog(messages).OnOk();
    // A second press before the dialog has moved on must neither run the callback again nor use up
    // the next message, which is why "two" is still expected below.
    Dialog(messages).OnOk();
    EXPECT_EQ(oks, 1);
    RunSeconds(.3f);
    EXPECT_EQ(Shown(messages), "two");
    EXPECT_EQ(messages.Object().Find("Dialog/Ok")->Get<UILabel>()->Text, "确定") << "the default comes back";
    Dialog(messages).OnOk();
    RunSeconds(.3f);
    EXPECT_EQ(Shown(messages), "three");
    EXPECT_EQ(Time().Scale, 0);
    Dialog(messages).OnOk();
    // With nothing left waiting, closing the dialog sets the time scale back to 1.
    RunSeconds(.3f);
    EXPECT_EQ(Time().Scale, 1);
    EXPECT_FALSE(Dialog(messages).IsShowing());
}

class ToastTest : public SessionUiTest {
protected:
    RuNotification& MakeToast() {
        SceneObject& object = Spawn(R"({"name": "Toast", "position": [0, 0.8, 0], "components": [
            {"type": "UILabel"}, {"type": "TweenPosition", "Duration": 0.25}, {"type": "RuNotification"}]})");
        RunFrames(1);
        return *object.Get<RuNotification>();
    }
    std::string Text(RuNotification& t) { return t.Get<UILabel>()->Text; }
};

// A text is refused while it is on screen or waiting, so five calls leave "a" showing and a single
// "b" behind it. Once the queue runs dry the label is emptied and the object switched off; a later
// Add must work from that state.
TEST_F(ToastTest, ToastsQueueWithoutRepeatsAndClearTheirLabel) {
    RuNotification& toast = MakeToast();
    toast.Add("a");
    toast.Add("a");         // on screen: ignored
    toast.Add("a", false);  // on screen: ignored even when it would cut in
    toast.Add("b");
    toast.Add("b");
    EXPECT_EQ(Text(toast), "a");
    EXPECT_EQ(toast.Waiting(), std::vector<std::string>{"b"});
    // Long enough for one toast to come and go, too short for two: "b" is up after the first wait
    // and gone after the second.
    RunSeconds(5.4f);
    EXPECT_EQ(Text(toast), "b");
    RunSeconds(5.4f);
    EXPECT_EQ(Text(toast), "");
    EXPECT_FALSE(toast.Object().IsActive());
    toast.Add("a");
    EXPECT_EQ(Text(toast), "a") << "the same text can come again";
}

TEST_F(ToastTest, AToastThatCutsInReplacesTheQueueAfterTheOneOnScreenSlidesOut) {
    RuNotification& toast = MakeToast();
    toast.Add("a");
    toast.Add("b");
    // Passing false throws away what is waiting, here "b", but lets "a" leave the screen first.
    // That slide takes 0.25 s, so "c" shows by 0.3 s.
    toast.Add("c", false);
    EXPECT_EQ(toast.Waiting(), std::vector<std::string>{"c"});
    RunSeconds(.3f);
    EXPECT_EQ(Text(toast), "c");
}

// The label moves through values between begin and end, 50 of 1000 after 0.26 s, and the callback
// comes once the end is reached.
TEST_F(SessionUiTest, CountersStepToTheirEndAndReportOnce) {
    SceneObject& object =
        Spawn(R"({"name": "Count", "components": [{"type": "UILabel"}, {"type": "ProgressScroller"}]})");
    ProgressScroller& count = *object.Get<ProgressScroller>();
    int done = 0;
    count.ValueEnd = 1000;
    count.PlayProgress([&] { ++done; });
    RunSeconds(.26f);
    EXPECT_EQ(object.Get<UILabel>()->Text, "50");
    RunSeconds(5);
    EXPECT_EQ(object.Get<UILabel>()->Text, "1000");
    EXPECT_EQ(done, 1);

    // Equal ends put the final text up at once, but the callback is not run, so a caller must not
    // rely on it to carry on; done keeps the 1 from the first count.
    count.ValueBegin = count.ValueEnd = 5;
    count.ShowSign = true;
    count.PlayProgress([&] { ++done; });
    EXPECT_EQ(object.Get<UILabel>()->Text, "+5");
    RunSeconds(1);
    EXPECT_EQ(done, 1) << "nothing to count: no report";
}

TEST_F(SessionUiTest, NetworkDotsSweepForthAndBack) {
    SceneObject& object =
        Spawn(R"({"name": "Net", "components": [{"type": "NetworkUI", "Dots": ["0", "1", "2", "3", "4", "5"]}],
        "children": [{"name": "0"}, {"name": "1"}, {"name": "2"}, {"name": "3"}, {"name": "4"}, {"name": "5"}]})");
    NetworkUI& dots = *object.Get<NetworkUI>();
    std::vector<int> firsts;
    // The offset puts each later sample in the middle of a 0.2 s step, so small timing differences
    // cannot move it across an edge.
    RunSeconds(.1f);  // between steps
    for (int i = 0; i < 7; ++i) {
        RunSeconds(.2f);
        const std::vector<bool> lit = dots.Lit();
        // Records the index of the lowest lit dot. If none were lit this would be the size of the
        // list, which matches no expected value.
        firsts.push_back(static_cast<int>(std::find(lit.begin(), lit.end(), true) - lit.begin()));
    }
    EXPECT_EQ(firsts, (std::vector<int>{0, 1, 2, 3, 2, 1, 0}));
}

// A spawn text is a cell, optionally followed by a space and a side. An unknown side word, as in
// "5_5 sideways", still gives the cell with side None; empty text gives no result at all.
TEST(SpawnTextTest, ParsesSidesAndComparesWholeKeys) {
    struct Case {
        const char* text;
        std::optional<std::string> cell;
        ZoDirection side;
    };
    for (const Case& c : {Case{"0_2 ZoNorth", "0_2", ZoDirection::ZoNorth},
                          Case{"3_-4 ZoWest", "3_-4", ZoDirection::ZoWest}, Case{"1_1", "1_1", ZoDirection::None},
                          Case{"5_5 sideways", "5_5", ZoDirection::None}, Case{"", std::nullopt, ZoDirection::None}}) {
        const auto parsed = SpawnText::Parse(c.text);
        ASSERT_EQ(parsed.has_value(), c.cell.has_value()) << c.text;
        if (!parsed) continue;
        EXPECT_EQ(parsed->Cell, *c.cell);
        EXPECT_EQ(parsed->Side, c.side) << c.text;
    }
    EXPECT_TRUE(SpawnText::NamesCell("1_1 ZoEast", "1_1"));
    EXPECT_TRUE(SpawnText::NamesCell("1_1", "1_1"));
    // "1_1" is the beginning of "1_12" and the end of "11_1", so a plain substring or prefix match
    // would pick the wrong cell.
    EXPECT_FALSE(SpawnText::NamesCell("1_12 ZoEast", "1_1"));
    EXPECT_FALSE(SpawnText::NamesCell("11_1", "1_1"));
    EXPECT_EQ(SpawnText::Make("2_3", ZoDirection::ZoSouth), "2_3 ZoSouth");
}

TEST(RewardTextTest, BoosterAndNewItemLines) {
    EXPECT_EQ(RewardUI::BoosterText(10, 0, 100), "[ff0000]奖金![-][FFFF00] 10 收到分钟信用助推器![-]");
    // The last two arguments are times in seconds: 1125 - 1000 = 125 s left, which reads as 2
    // minutes 5 seconds.
    EXPECT_NE(RewardUI::BoosterText(0, 1125, 1000).find("2 minutes 5 seconds"), std::string::npos);
    EXPECT_NE(SimpleGPSUI::NewItemsText(1).find("new item available"), std::string::npos);
    EXPECT_NE(SimpleGPSUI::NewItemsText(2).find("new items available"), std::string::npos);
}

}  // namespace
}  // namespace bly
