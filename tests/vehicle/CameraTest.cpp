/*
 * Checks the camera helpers and three vehicle cameras: the chase camera, the top view and the
 * first-person view. The angle and touch-zone functions are tested as plain calls, while the
 * cameras are spawned in a scene, given a target or a source of speed or steering, and Reset
 * before frames run. Reset places a camera at once, so later differences come from the frames that
 * follow. The chase tests move the car by writing its position each frame, which makes its speed
 * the step length times 30.
 */
#include "platform/core/Clock.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "support/GameTest.h"
#include "vehicle/CameraFreeView.h"
#include "vehicle/CameraMath.h"
#include "vehicle/CameraSmoothFollow.h"

namespace bly {
namespace {

// An angle is first brought round the circle, 200 becoming -160 and 350 becoming -10, and only
// then held to the range.
TEST(CameraMathTest, ClampAngleGoesRoundTheCircleThenToTheNearerLimit) {
    EXPECT_FLOAT_EQ(ClampAngle(200, -180, 180), -160);
    EXPECT_FLOAT_EQ(ClampAngle(60, -30, 50), 50);
    // The condition is constant: 290 is above 50, so the expected value is -30. On the circle -100
    // lies 70 degrees from -30 but 150 from 50, which makes the minimum the nearer limit.
    EXPECT_FLOAT_EQ(ClampAngle(-100, -30, 50), 290 - 360 + 360 > 50 ? -30 : 0) << "far below goes to the minimum";
    EXPECT_FLOAT_EQ(ClampAngle(10, -30, 50), 10);
    EXPECT_FLOAT_EQ(ClampAngle(350, -180, 180), -10);
}

TEST(CameraMathTest, TouchZoneLeavesTheControlsAlone) {
    // On this screen the zone runs from x 256 to 1024 and from y 288 to 576, with y counted from
    // the bottom.
    const IVec2 screen{1280, 720};
    EXPECT_TRUE(InCameraTouchZone({640, 400}, screen));
    EXPECT_FALSE(InCameraTouchZone({640, 200}, screen)) << "lowest 40 percent";
    EXPECT_FALSE(InCameraTouchZone({200, 400}, screen)) << "left fifth";
    EXPECT_FALSE(InCameraTouchZone({1100, 400}, screen)) << "right fifth";
    EXPECT_FALSE(InCameraTouchZone({640, 700}, screen)) << "top fifth";
    // 768 is 60 percent of the width of 1280, as wide as the zone between the two side fifths.
    EXPECT_FLOAT_EQ(CameraTouchSensitivity(screen), 768);
}

class ChaseCameraTest : public GameTest {
protected:
    ChaseCameraTest()
        : _car(Spawn(R"({"name": "Car"})")),
          _camera(Spawn(R"({"name": "Cam", "components": [{"type": "Camera"}, {"type": "CameraSmoothFollow",
                "Distance": 6, "Height": 2}]})")),
          _follow(*_camera.Get<CameraSmoothFollow>()) {
        // The target comes before Reset, which needs it to place the camera behind the car.
        _follow.Target = &_car;
        _follow.Reset();
    }

    // Members are initialised in this order, and _follow is fetched from _camera, so _camera must
    // stay declared before it.
    SceneObject& _car;
    SceneObject& _camera;
    CameraSmoothFollow& _follow;
};

TEST_F(ChaseCameraTest, SnapsBehindAndFollowsTheDirectionOfMotion) {
    EXPECT_NEAR(_camera.Position().z, -6, 1e-3);
    EXPECT_NEAR(_camera.Position().y, 2, 1e-3);
    // Drive to the right (+x) at 10 m/s: the camera swings round behind, to -x.
    for (int i = 0; i < 90; ++i) {
        // The car is moved without being turned, so a camera that only followed its heading would
        // stay at -z. The loop covers 3 seconds and 30 metres.
        _car.SetPosition(_car.Position() + Vec3{10.f / 30, 0, 0});
        RunFrames(1);
    }
    const Vec3 behind = _camera.Position() - _car.Position();
    EXPECT_NEAR(behind.x, -6, .5);
    EXPECT_NEAR(behind.z, 0, .5);
}

TEST_F(ChaseCameraTest, CreepingDoesNotTurnIt) {
    for (int i = 0; i < 60; ++i) {
        _car.SetPosition(_car.Position() + Vec3{.8f / 30, 0, 0});
        RunFrames(1);
    }
    const Vec3 behind = _camera.Position() - _car.Position();
    EXPECT_NEAR(behind.z, -6, .1) << "0.8 m/s is below the follow threshold";
}

TEST_F(ChaseCameraTest, TheRoadUnderTheCarLeavesItBackAndAWallBehindPullsItIn) {
    // The car's origin sits on the road's surface, a little into it as a vehicle's may on a cell's mesh.
    WriteAsset("collision/road.json", R"({"Vertices": [[-100, 0, -100], [-100, 0, 100], [100, 0, 100], [100, 0, -100]],
        "Indices": [0, 1, 2, 0, 2, 3]})");
    Spawn(R"({"name": "Road", "layer": 12, "components": [{"type": "MeshCollider", "Mesh": "collision/road.json"}]})");
    // A bit mask of layers: bit 12 matches the "layer": 12 of the road and the wall.
    _follow.CollisionLayers = 1u << 12;
    _car.SetPosition({0, -.02f, 0});
    RunFrames(60);
    EXPECT_NEAR(_camera.Position().z, -6, .1);
    // One metre thick around z -3.5, so its near face is at -3. It stands from y 0 to 4 and thus
    // crosses the line to the camera at height 2.
    Spawn(R"({"name": "Wall", "layer": 12, "position": [0, 2, -3.5],
        "components": [{"type": "BoxCollider", "Size": [10, 4, 1]}]})");
    RunFrames(60);
    EXPECT_GT(_camera.Position().z, -3.2) << "in front of the wall";
    EXPECT_LT(_camera.Position().z, -1) << "yet behind the car";
}

TEST_F(ChaseCameraTest, OrbitStaysInReverseAndReturnsOtherwise) {
    Input& input = Shared<Input>();
    // One finger goes down in the middle of the view, moves 20 pixels a frame to 400 pixels on the
    // right, and lifts. The frame after each event lets the camera read it.
    auto orbit = [&] {
        input.InjectTouchDown(1, {640, 400});
        RunFrames(1);
        for (int i = 0; i < 20; ++i) {
            input.InjectTouchMove(1, {640.f + 20 * (i + 1), 400});
            RunFrames(1);
        }
        input.InjectTouchUp(1);
        RunFrames(1);
    };
    _follow.SetLockWhenOrbited(true);
    orbit();
    RunSeconds(3);
    const Vec3 locked = _camera.Position() - _car.Position();
    EXPECT_GT(std::fabs(locked.x), 2) << "still off to the side";
    // The second drag is made with the lock off, so the only thing that differs from the first is
    // whether the camera may return.
    _follow.SetLockWhenOrbited(false);
    orbit();
    RunSeconds(4);
    const Vec3 back = _camera.Position() - _car.Position();
    EXPECT_NEAR(back.x, 0, .5) << "returned behind the vehicle";
}

TEST_F(GameTest, TopCameraRisesWithSpeedOverTenFrames) {
    SceneObject& cam = Spawn(R"({"name": "Top", "position": [0, 10, -2],
        "components": [{"type": "CameraTopFollow", "MoveAmount": -4, "ZoomAmount": 6}]})");
    CameraTopFollow& top = *cam.Get<CameraTopFollow>();
    float speed = 0;
    // Captures the local by reference, so the assignment further down is what the camera reads
    // from then on.
    top.Speed = [&] { return speed; };
    top.Reset();
    RunFrames(10);
    EXPECT_FLOAT_EQ(cam.LocalPosition().y, 10);
    speed = 12;
    // At speed 12 both amounts are applied in full within ten frames: height 10 + 6 is 16, and z
    // -2 - 4 is -6.
    RunFrames(10);
    EXPECT_FLOAT_EQ(cam.LocalPosition().y, 16);
    EXPECT_FLOAT_EQ(cam.LocalPosition().z, -6);
}

TEST_F(GameTest, FirstPersonViewLeansIntoTheSteering) {
    SceneObject& car = Spawn(R"({"name": "Car", "children": [{"name": "Anchor", "position": [0, 1.5, 1]}]})");
    SceneObject& cam = Spawn(R"({"name": "Eye", "components": [{"type": "CameraFreeView", "AutoRotateBack": true}]})");
    cam.SetParent(&car, false);
    CameraFreeView& view = *cam.Get<CameraFreeView>();
    float steer = 1;
    view.SetController([&] { return steer; });
    view.SetTarget(car.Find("Anchor"));
    view.Reset();
    // Read before any frame has run: Reset alone puts the view at the anchor's height.
    EXPECT_NEAR(cam.LocalPosition().y, 1.5, 1e-4);
    RunSeconds(3);
    // DeltaAngle gives the signed turn from 0, so the check does not depend on how the Euler angle
    // is wrapped.
    EXPECT_NEAR(DeltaAngle(0, cam.LocalEulerAngles().y), 10, .5) << "a full right lock turns the head 10 degrees";
}

}  // namespace
}  // namespace bly
