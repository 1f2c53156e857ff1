/*
 * Flies a camera along four timed points and checks the pose the path gives its target. One test
 * seeks straight to chosen times, while the other plays the path over frames in both directions
 * and counts the finish signal. The fixture builds the scene anew for each test, so that count
 * starts at zero.
 */
#include "platform/anim/CameraPath.h"

#include <gtest/gtest.h>

#include "support/GameTest.h"

namespace bly {
namespace {

class CameraPathTest : public GameTest {
protected:
    CameraPathTest() {
        SceneObject& holder = CreateObject("Flight");
        holder.SetPosition({10, 0, 0});  // points are in the path's own space
        camera = &CreateObject("Camera");
        path = &holder.Add<CameraPath>();
        path->Target = camera;
        // The legs last one, two and one seconds. With the holder at x = 10, the third point puts
        // the camera at (14, 3, 4) in the world.
        path->Points = {{{0, 2, 0}, FromEuler({0, 0, 0}), 0},
                        {{4, 2, 0}, FromEuler({0, 90, 0}), 1},
                        {{4, 3, 4}, FromEuler({20, 180, 0}), 3},
                        {{0, 2, 4}, FromEuler({0, 270, 0}), 4}};
        path->OnFinished.Connect(holder, [this] { ++finished; });
    }

    SceneObject* camera = nullptr;
    CameraPath* path = nullptr;
    int finished = 0;
};

TEST_F(CameraPathTest, PassesThroughEveryPointAtItsTime) {
    for (const CameraPathPoint& point : path->Points) {
        path->Seek(point.Time);
        EXPECT_NEAR(Distance(camera->Position(), point.Position + Vec3(10, 0, 0)), 0, 1e-4f) << point.Time;
        EXPECT_NEAR(Angle(camera->Rotation(), point.Rotation), 0, .05f) << point.Time;
    }
    // Between points it is smooth: no corner at a point, where the legs meet.
    const auto at = [&](float t) {
        path->Seek(t);
        return camera->Position();
    };
    // Steps of 0.01 s on either side of the second point approximate the velocity there. A dot
    // product above 0.99 allows a bend of about 8 degrees.
    const Vec3 before = at(1) - at(.99f), after = at(1.01f) - at(1);
    EXPECT_GT(Dot(Normalized(before), Normalized(after)), .99f);
    EXPECT_EQ(path->Duration(), 4);
}

TEST_F(CameraPathTest, PlaysToTheEndOnceEitherWay) {
    path->Play();
    EXPECT_TRUE(path->IsPlaying());
    RunSeconds(4.5f);
    EXPECT_FALSE(path->IsPlaying());
    EXPECT_EQ(finished, 1);
    EXPECT_NEAR(Distance(camera->Position(), {10, 2, 4}), 0, 1e-4f);

    path->PlayBackwards();
    RunSeconds(2);
    EXPECT_TRUE(path->IsPlaying());
    path->Stop();
    const Vec3 stopped = camera->Position();
    RunSeconds(1);
    EXPECT_EQ(camera->Position(), stopped);
    // The stop halfway must not count as a finish, so the total rises from one to two here.
    path->PlayBackwards();
    RunSeconds(4.5f);
    EXPECT_EQ(finished, 2);
    EXPECT_NEAR(Distance(camera->Position(), {10, 2, 0}), 0, 1e-4f);
}

}  // namespace
}  // namespace bly
