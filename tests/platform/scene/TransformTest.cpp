/*
 * Checks how positions, turns and scales combine between a parent and its child, and how an object
 * turns about itself, about a point and towards a target. Each expectation goes through one
 * helper, which measures the distance between two vectors, so one tolerance covers all three axes.
 */
#include "SceneTest.h"

namespace bly {
namespace {

using Transforms = SceneTest;

void ExpectNear(const Vec3& actual, const Vec3& expected, const char* what) {
    EXPECT_NEAR(Distance(actual, expected), 0, 1e-4f)
        << what << ": " << actual.x << ", " << actual.y << ", " << actual.z;
}

TEST_F(Transforms, ChildPosesComposeLeftHandedWithYawToTheRight) {
    SceneObject& parent = CreateObject("P");
    parent.SetLocalPosition({1, 0, 0});
    parent.SetLocalEulerAngles({0, 90, 0});  // Facing +x.
    parent.SetLocalScale({2, 2, 2});
    SceneObject& child = CreateObject("C", &parent);
    child.SetLocalPosition({0, 0, 1});
    ExpectNear(parent.Forward(), Axis::Right, "positive yaw turns right");
    ExpectNear(child.Position(), {3, 0, 0}, "one forward, doubled, along +x");
    ExpectNear(child.WorldScale(), Vec3{2}, "scales multiply");
    ExpectNear(child.TransformPoint({0, 1, 0}), {3, 2, 0}, "a point of the child");
    ExpectNear(child.InverseTransformPoint({3, 2, 0}), {0, 1, 0}, "and back");
    ExpectNear(child.TransformDirection(Axis::Forward), Axis::Right, "directions ignore scale");

    // From the parent at (1, 0, 0) this is 4 along world -z. That is the parent's local +x, and
    // its scale of 2 halves the length to 2.
    child.SetPosition({1, 0, -4});
    ExpectNear(child.LocalPosition(), {2, 0, 0}, "local +x lies along world -z, at twice the length");
    child.SetRotation(Quat{});
    ExpectNear(child.EulerAngles(), {}, "world rotation");
    // To stand unturned in the world under a parent turned by 90, the child needs -90, which reads
    // back as 270.
    ExpectNear(child.LocalEulerAngles(), {0, 270, 0}, "angles read back in 0..360");
}

TEST_F(Transforms, TurningAboutOwnAxesAPointAndTowardsATarget) {
    SceneObject& object = CreateObject("O");
    object.SetLocalEulerAngles({0, 90, 0});
    object.Rotate({-90, 0, 0});  // Pitch up about its own right axis, which now points along -z.
    ExpectNear(object.Forward(), Axis::Up, "own axes");

    SceneObject& orbiter = CreateObject("R");
    orbiter.SetPosition({1, 0, 0});
    orbiter.RotateAround({0, 0, 0}, Axis::Up, 90);
    ExpectNear(orbiter.Position(), {0, 0, -1}, "positive turns about up go right, so +x goes to -z");
    ExpectNear(orbiter.EulerAngles(), {0, 90, 0}, "and it turns with the orbit");

    orbiter.LookAt({0, 0, 5});
    ExpectNear(orbiter.Forward(), Axis::Forward, "looking at a point ahead");
}

}  // namespace
}  // namespace bly
