/*
 * Records the poses of an object and its child and plays them back by a fraction from 0 to 1.
 * Samples are kept in one list per object, the root's first. Record starts a recording with a time
 * offset, Stop ends it and ShowTime moves the objects to recorded poses; the playback tests call
 * them in that order.
 */
#include "platform/core/Clock.h"
#include "platform/scene/Scene.h"
#include "support/GameTest.h"
#include "vehicle/SceneRecorder.h"

namespace bly {
namespace {

// Counts physics steps, because samples are taken by the step and a frame need not hold exactly
// one.
struct StepCounter : Component {
    int Steps = 0;
    void OnStep() override { ++Steps; }
};

class RecorderTest : public GameTest {
protected:
    RecorderTest()
        : _root(Spawn(R"({"name": "Rec", "components": [{"type": "SceneRecorder", "Objects": ["."]}],
                          "children": [{"name": "Ball"}]})")),
          _recorder(*_root.Get<SceneRecorder>()) {}

    // Declared before `_recorder`, which is looked up on it during construction.
    SceneObject& _root;
    SceneRecorder& _recorder;
};

TEST_F(RecorderTest, RecordsEveryStepAndPlaysBack) {
    EXPECT_EQ(_recorder.Samples().size(), 2u) << "the root and its child";
    const double start = Time().Now;
    _recorder.Record(0);
    EXPECT_FLOAT_EQ(_recorder.StartTime(), static_cast<float>(start - .02));
    SceneObject& ball = *_root.Find("Ball");
    StepCounter& counter = _root.Add<StepCounter>();
    while (counter.Steps < 49) {
        RunFrames(1);
        // The ball's x is the step count, so a played-back position tells which step it came from.
        ball.SetPosition({static_cast<float>(counter.Steps), 0, 0});
    }
    _recorder.Stop();
    EXPECT_FALSE(_recorder.IsEnabled());
    for (const auto& [object, list] : _recorder.Samples()) {
        // Record takes the first sample itself, so 49 steps make 50.
        EXPECT_EQ(list.size(), static_cast<size_t>(counter.Steps) + 1) << "one a step after the first";
        EXPECT_FLOAT_EQ(list.front().time, _recorder.StartTime());
        for (size_t i = 1; i < list.size(); ++i) EXPECT_GE(list[i].time, list[i - 1].time);
    }
    const float last = _recorder.Samples()[1].second.back().pos.x;
    // Moved far off first, so that a ShowTime that did nothing would be caught.
    ball.SetPosition({-100, 0, 0});
    _recorder.ShowTime(1);
    EXPECT_FLOAT_EQ(ball.Position().x, last);
    _recorder.ShowTime(0);
    EXPECT_LT(ball.Position().x, 2) << "near the first samples";
}

TEST_F(RecorderTest, BackdatedRecordingRepeatsThePresentPoseStampedAtTheStart) {
    _root.SetPosition({3, 0, 0});
    // A negative offset reaches back: the stamps rise from the start to now.
    _recorder.Record(-1);
    // One second back, plus the 0.02 s step by which a recording starts early.
    EXPECT_NEAR(_recorder.StartTime(), Time().Now - 1.02, 1e-4);
    for (const auto& [object, list] : _recorder.Samples()) {
        // One second at 0.02 s a step makes 50 copies.
        ASSERT_EQ(list.size(), 51u) << "50 backdated copies and the present sample";
        for (size_t i = 0; i < 50; ++i) EXPECT_FLOAT_EQ(list[i].time, _recorder.StartTime());
        EXPECT_GE(list[50].time, list[49].time);
    }
    EXPECT_FLOAT_EQ(_recorder.Samples()[0].second.front().pos.x, 3);
}

TEST_F(RecorderTest, OneSamplePerListShowsItAtEveryTime) {
    _root.SetPosition({5, 1, 2});
    _recorder.Record(0);
    // No frame runs between Record and Stop, so the lists hold just their first sample and there
    // is no span of time to interpolate over.
    _recorder.Stop();
    _root.SetPosition({0, 0, 0});
    for (float t : {0.f, .5f, 1.f}) {
        _recorder.ShowTime(t);
        EXPECT_FLOAT_EQ(_root.Position().x, 5);
    }
}

}  // namespace
}  // namespace bly
