#include "PhysicsTest.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/HingeJoint.h"

namespace bly {
namespace {

using Joints = PhysicsTest;

/// A door 1 m wide hinged on its left edge about +y, to the world or to a frame.
SceneObject& Door(PhysicsTest& test) {
    return test.Spawn(R"({"name": "Door", "position": [0.5, 1, 0], "components": [
        {"type": "Rigidbody", "Mass": 20, "UseGravity": false},
        {"type": "BoxCollider", "Size": [1, 2, 0.1]},
        {"type": "HingeJoint", "Anchor": [-0.5, 0, 0], "Axis": [0, 1, 0], "UseSpring": true, "Spring": {"Spring": 60, "Damper": 30, "TargetPosition": 0}}]})");
}

TEST_F(Joints, ASprungHingeTurnsToItsTargetAndBackToRest) {
    SceneObject& door = Door(*this);
    HingeJoint& hinge = *door.Get<HingeJoint>();
    RunFrames(1);
    ASSERT_TRUE(hinge.IsHolding());
    EXPECT_NEAR(hinge.Angle(), 0, .1f);

    hinge.SetSpring({60, 30, 45});
    RunSeconds(4);
    EXPECT_NEAR(hinge.Angle(), 45, 1);
    // The angle turns the way `AngleAxis` does, about the hinge line.
    EXPECT_LT(Angle(door.Rotation(), AngleAxis(45, Axis::Up)), 1.5f);
    const Vec3 hingeLine{0, 1, 0};
    EXPECT_NEAR(Distance(door.TransformPoint({-.5f, 0, 0}), hingeLine), 0, .01f);

    hinge.SetSpring({60, 30, 0});
    RunSeconds(4);
    EXPECT_NEAR(hinge.Angle(), 0, 1);
    EXPECT_NEAR(hinge.Velocity(), 0, 1);

    // Limits hold it short of the target.
    hinge.SetUseLimits(true);
    hinge.SetLimits({-20, 20});
    hinge.SetSpring({60, 30, 90});
    RunSeconds(3);
    EXPECT_NEAR(hinge.Angle(), 20, 2);
}

TEST_F(Joints, AHingeOnAMovingBodySwingsWithIt) {
    SceneObject& frame = Spawn(R"({"name": "Frame", "components": [{"type": "Rigidbody", "IsKinematic": true},
        {"type": "SphereCollider", "Radius": 0.1}]})");
    SceneObject& door = Door(*this);
    HingeJoint& hinge = *door.Get<HingeJoint>();
    hinge.ConnectedBody = frame.Get<Rigidbody>();
    RunFrames(1);
    ASSERT_TRUE(hinge.IsHolding());
    // Teleporting the door open, as the ambulance does, reads as an angle of the hinge.
    door.SetRotation(AngleAxis(60, Axis::Up));
    door.SetPosition(Vec3{0, 1, 0} + AngleAxis(60, Axis::Up) * Vec3{.5f, 0, 0});
    RunFrames(1);
    EXPECT_NEAR(hinge.Angle(), 60, 2);
    RunSeconds(4);
    EXPECT_NEAR(hinge.Angle(), 0, 1.5f);
}

TEST_F(Joints, JointsLetGoWhenABodyLeaves) {
    SceneObject& arm = Spawn(R"({"name": "Arm", "position": [0, 5, 0], "components": [
        {"type": "Rigidbody"}, {"type": "CapsuleCollider", "Radius": 0.1, "Height": 1},
        {"type": "ConfigurableJoint", "Anchor": [0, 0.5, 0], "Axis": [0, 1, 0], "SwingLimit1": 10,
         "SwingLimit2": 10}]})");
    RunSeconds(1);
    EXPECT_NEAR(arm.Position().y, 5, .05f);  // Hanging from its anchor.
    arm.Get<ConfigurableJoint>()->SetEnabled(false);
    RunSeconds(1);
    EXPECT_LT(arm.Position().y, 1);
}

}  // namespace
}  // namespace bly
