// A dialog's pause, written in scene data: it stops the game's time and always gives it back.

#include <gtest/gtest.h>

#include "platform/core/Clock.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UIPause.h"
#include "support/GameTest.h"

namespace bly {
namespace {

class UiPauseTest : public GameTest {
protected:
    UIPause& MakePause() { return *Spawn(R"({"name": "Dialog", "components": [{"type": "UIPause"}]})").Get<UIPause>(); }
};

TEST_F(UiPauseTest, PauseStopsTimeAndResumeGivesBackTheScaleItFound) {
    UIPause& pause = MakePause();
    Time().Scale = .5f;
    pause.Pause();
    EXPECT_FLOAT_EQ(Time().Scale, 0);
    pause.Pause();  // a second call must not take 0 for the scale to give back
    const double before = Time().Now;
    RunSeconds(1);
    EXPECT_DOUBLE_EQ(Time().Now, before) << "game time stands still";
    pause.Resume();
    EXPECT_FLOAT_EQ(Time().Scale, .5f);
    pause.Resume();
    EXPECT_FLOAT_EQ(Time().Scale, .5f);
    Time().Scale = 1;
}

TEST_F(UiPauseTest, ADialogThatGoesAwayNeverLeavesTheGameFrozen) {
    UIPause& disabled = MakePause();
    disabled.Pause();
    disabled.SetEnabled(false);
    EXPECT_FLOAT_EQ(Time().Scale, 1) << "disabling resumes";
    disabled.Pause();
    EXPECT_FLOAT_EQ(Time().Scale, 1) << "a disabled pause does nothing";

    UIPause& hidden = MakePause();
    hidden.Pause();
    hidden.Object().SetActive(false);
    EXPECT_FLOAT_EQ(Time().Scale, 1) << "hiding the dialog resumes";

    UIPause& destroyed = MakePause();
    destroyed.Pause();
    Destroy(&destroyed.Object());
    RunFrames(1);
    EXPECT_FLOAT_EQ(Time().Scale, 1) << "destroying the dialog resumes";
}

}  // namespace
}  // namespace bly
