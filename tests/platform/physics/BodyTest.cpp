/*
 * Tests rigid bodies in a running world with 30 frames and 50 physics steps a second, so frames
 * and steps seldom end together. Each body therefore has a true pose, which the physics uses, and
 * a shown one on its scene object, which may lie between two steps. Many checks compare the two,
 * or move objects and query the world before another frame has run. Expected numbers come from
 * sizes, speeds and times, with tolerances for the solver.
 */
#include <fmt/format.h>

#include "PhysicsTest.h"
#include "platform/physics/Collision.h"

namespace bly {
namespace {

using Bodies = PhysicsTest;

TEST_F(Bodies, BoxFallsAndRestsOnTheGroundWithoutJitter) {
    // One unit thick and centred at -.5, so its top lies at y = 0 and a unit crate comes to rest
    // with its centre at .5.
    Box("Ground", {0, -.5f, 0}, {20, 1, 20});
    SceneObject& box = DynamicBox("Crate", {0, 3, 0});
    Rigidbody& body = *box.Get<Rigidbody>();
    RunSeconds(3);
    EXPECT_NEAR(box.Position().y, .5f, .02f);
    EXPECT_NEAR(box.Position().x, 0, 1e-3f);
    EXPECT_LT(Angle(box.Rotation(), Quat{}), .5f);

    const Vec3 rest = box.Position();
    float widest = 0;
    for (int frame = 0; frame < 60; ++frame) {
        RunFrames(1);
        // Keeps the largest distance from the resting place over 60 frames, so a tremble that
        // returns to its start is still noticed.
        widest = std::max(widest, Distance(box.Position(), rest));
    }
    EXPECT_LT(widest, 1e-3f);
    EXPECT_TRUE(body.IsSleeping());
    // It struck the ground once, and both sides heard of it.
    EXPECT_EQ(ContactLog::Lines(), (std::vector<std::string>{"Ground hit:Crate", "Crate hit:Ground"}));
}

TEST_F(Bodies, FramesBetweenStepsShowAnInterpolatedPoseAndStepHooksTheTrueOne) {
    SceneObject& smooth = DynamicBox("Smooth", {0, 50, 0});
    SceneObject& plain = DynamicBox("Plain", {5, 50, 0}, Vec3{1}, R"("Interpolate": false)");
    RunSeconds(1);
    // At 30 frames against 50 steps a second, most frames end between two steps.
    int between = 0;
    // A frame spans 1 2/3 steps, so only one frame in three ends right on a step. Of these 15
    // about 10 lie in between, well above the 5 asked for.
    for (int frame = 0; frame < 15; ++frame) {
        RunFrames(1);
        const Rigidbody& body = *smooth.Get<Rigidbody>();
        const float shown = smooth.Position().y;
        const float truth = body.Position().y;
        // The way fallen in the last step of .02 s. The shown pose trails the true one by at most
        // that much, and as the body falls it can only be above.
        const float lastStep = -body.Velocity().y * .02f;
        EXPECT_GE(shown, truth - 1e-4f);
        EXPECT_LE(shown, truth + lastStep + 1e-4f);
        if (shown > truth + 1e-3f) ++between;
        // Without interpolation the object shows the physics pose exactly, so no tolerance is
        // needed.
        EXPECT_EQ(plain.Position(), plain.Get<Rigidbody>()->Position());
    }
    EXPECT_GT(between, 5);

    // A step hook reads the pose that the physics has.
    struct Reader : Component {
        float Seen = 0, Truth = 0;
        void OnStep() override {
            Seen = Object().Position().y;
            Truth = Get<Rigidbody>()->Position().y;
        }
    };
    Reader& reader = smooth.Add<Reader>();
    // A frame is longer than a step, so at least one step runs and the hook is sure to be called.
    RunFrames(1);
    EXPECT_EQ(reader.Seen, reader.Truth);
}

TEST_F(Bodies, KinematicBodyPushesADynamicOne) {
    Box("Ground", {0, -.5f, 0}, {40, 1, 40});
    SceneObject& pusher = DynamicBox("Pusher", {0, .5f, 0}, {1, 1, 2}, R"("IsKinematic": true)");
    SceneObject& crate = DynamicBox("Crate", {2, .5f, 0});
    RunSeconds(.5f);
    struct Drive : Component {
        void OnStep() override {
            Rigidbody& body = *Get<Rigidbody>();
            // Moves by speed times step length in each step, which makes 3 units a second whatever
            // the frame rate, or about 6 in the 2 seconds below.
            body.MovePosition(body.Position() + Vec3{3, 0, 0} * Time().Delta);
        }
    };
    pusher.Add<Drive>();
    RunSeconds(2);
    EXPECT_NEAR(pusher.Position().x, 6, .1f);
    // Both boxes are one unit wide along x, so touching centres are 1 apart. The .9 leaves room
    // for slight overlap.
    EXPECT_GT(crate.Position().x, pusher.Position().x + .9f);
    EXPECT_NEAR(crate.Position().z, 0, .3f);
    // The kinematic body has the velocity of its motion and is not moved by the crate.
    EXPECT_NEAR(pusher.Get<Rigidbody>()->Velocity().x, 3, .1f);
    EXPECT_NEAR(pusher.Position().y, .5f, 1e-4f);
}

TEST_F(Bodies, MovingATransformOrItsParentMovesColliderAndBody) {
    // The wall has no body of its own. As a unit box centred at z = 5 it shows its near face at
    // 4.5.
    SceneObject& holder = Spawn(R"({"name": "Holder", "children": [
        {"name": "Wall", "position": [0, 0, 5], "components": [{"type": "BoxCollider"}]}]})");
    const Ray ahead{{0, 0, 0}, Axis::Forward};
    RaycastHit hit;
    ASSERT_TRUE(World().Raycast(ahead, hit));
    EXPECT_NEAR(hit.Distance, 4.5f, 1e-3f);
    holder.SetPosition({0, 0, 3});
    // No frame has run since the move, so the query itself has to bring the collider up to date: 3
    // + 5 - .5 = 7.5.
    ASSERT_TRUE(World().Raycast(ahead, hit));
    EXPECT_NEAR(hit.Distance, 7.5f, 1e-3f);
    holder.SetEulerAngles({0, 90, 0});  // The wall swings round to +x.
    EXPECT_FALSE(World().Raycast(ahead));
    // Turned by 90 degrees about the holder at z = 3, the wall now stands at (5, 0, 3), with its
    // near face again 4.5 from the ray's start.
    ASSERT_TRUE(World().Raycast({{0, 0, 3}, Axis::Right}, hit));
    EXPECT_NEAR(hit.Distance, 4.5f, 1e-3f);

    // A body below a moved parent is carried along and keeps its velocity.
    SceneObject& cart = Spawn(R"({"name": "Cart", "children": [{"name": "Load", "position": [0, 10, 0],
        "components": [{"type": "Rigidbody", "UseGravity": false}, {"type": "SphereCollider"}]}]})");
    Rigidbody& load = *cart.Find("Load")->Get<Rigidbody>();
    load.SetVelocity({1, 0, 0});
    RunFrames(3);
    const Vec3 before = load.Position();
    cart.SetPosition({100, 0, 0});
    // Checked straight after the parent's move, so the body's true pose has to follow at once and
    // not with the next step.
    EXPECT_NEAR(load.Position().x, before.x + 100, 1e-3f);
    RunSeconds(1);
    EXPECT_NEAR(load.Velocity().x, 1, 1e-3f);
    // 100 from the parent's jump and 1 from a second at speed 1. A body that lost its velocity in
    // the jump would stay near 100.
    EXPECT_NEAR(load.Position().x, before.x + 101, .05f);
}

TEST_F(Bodies, CollidersBelowABodyAreOneShapeWithACentreOfMassBetweenThem) {
    SceneObject& pair = Spawn(R"({"name": "Dumbbell", "position": [0, 5, 0], "components": [
        {"type": "Rigidbody", "Mass": 2, "UseGravity": false}], "children": [
        {"name": "Left", "position": [-1, 0, 0], "components": [{"type": "SphereCollider", "Radius": 0.5}]},
        {"name": "Right", "position": [2, 0, 0], "components": [{"type": "SphereCollider", "Radius": 0.5}]}]})");
    Rigidbody& body = *pair.Get<Rigidbody>();
    RunFrames(1);
    // Two equal spheres at -1 and 2 balance half-way between, at (-1 + 2) / 2 = .5, and not at the
    // body's origin.
    EXPECT_NEAR(body.CenterOfMass().x, .5f, 1e-4f);
    RaycastHit hit;
    ASSERT_TRUE(World().Raycast({{2, 0, 0}, Axis::Up}, hit));
    // A hit names the child that carries the collider, while its rigid body is the one further up
    // on the parent.
    EXPECT_EQ(hit.Object().Name, "Right");
    EXPECT_EQ(hit.Rigidbody(), &body);
    // Spinning about its centre of mass leaves that point where it was.
    body.SetAngularVelocity({0, 3, 0});
    RunSeconds(1);
    EXPECT_NEAR(Distance(body.WorldCenterOfMass(), {.5f, 5, 0}), 0, 1e-3f);
    // Right starts 1.5 from the centre of mass, 2 - .5, and has to keep that distance as it
    // circles.
    EXPECT_NEAR(Distance(pair.Find("Right")->Position(), {.5f, 5, 0}), 1.5f, 1e-3f);
}

TEST_F(Bodies, ForcesFollowTheirModes) {
    struct Case {
        ForceMode Mode;
        float Speed;  // m/s after one push of 10 on 2 kg, applied for one step when continuous
    };
    // Force gives 10 / 2 * .02 = .1, Acceleration ignores mass for .2, Impulse gives 10 / 2 = 5,
    // and VelocityChange gives 10 directly.
    for (const Case& c : {Case{ForceMode::Force, 10.f / 2 * .02f}, Case{ForceMode::Acceleration, 10 * .02f},
                          Case{ForceMode::Impulse, 10.f / 2}, Case{ForceMode::VelocityChange, 10}}) {
        SceneObject& ball = Spawn(R"({"name": "Ball", "components": [
            {"type": "Rigidbody", "Mass": 2, "UseGravity": false, "AngularDrag": 0}, {"type": "SphereCollider"}]})");
        Rigidbody& body = *ball.Get<Rigidbody>();
        RunFrames(1);
        body.AddForce({10, 0, 0}, c.Mode);
        // Two frames hold more than one step, so a continuous push that was not cleared after its
        // first step would give too high a speed.
        RunFrames(2);
        EXPECT_NEAR(body.Velocity().x, c.Speed, 1e-4f) << static_cast<int>(c.Mode);
        // The next ball spawns at the same place, so this one has to be gone first or the two
        // would push each other apart.
        Destroy(&ball);
        RunFrames(1);
    }
}

}  // namespace
}  // namespace bly

namespace bly {
namespace {

TEST_F(Bodies, SwitchingToKinematicHoldsABodyAndBackLetsItFall) {
    SceneObject& crate = DynamicBox("Crate", {0, 10, 0});
    Rigidbody& body = *crate.Get<Rigidbody>();
    RunSeconds(.5f);
    body.SetKinematic(true);
    RunFrames(1);
    // Read one frame after the switch and later compared exactly: a held body may not drift at
    // all, nor finish a leftover bit of its fall.
    const float held = crate.Position().y;
    RunSeconds(1);
    EXPECT_EQ(crate.Position().y, held);
    EXPECT_EQ(body.Velocity(), Vec3{0});
    body.SetKinematic(false);
    // Set after the body is dynamic again. Half a second at 2 along z gives the 1 expected below,
    // while gravity pulls it down.
    body.SetVelocity({0, 0, 2});
    RunSeconds(.5f);
    EXPECT_LT(crate.Position().y, held - .5f);
    EXPECT_NEAR(crate.Position().z, 1, .05f);
}

TEST_F(Bodies, ASleepingBodyWakesWhenItsSupportGoes) {
    SceneObject& shelf = Box("Shelf", {0, 1, 0}, {2, .2f, 2});
    // The shelf's top is at 1 + .1 = 1.1, so a unit crate centred at 1.6 starts out just touching
    // it.
    SceneObject& crate = DynamicBox("Crate", {0, 1.6f, 0});
    RunSeconds(3);
    // An assertion, because a crate still awake would fall anyway and the rest would prove
    // nothing.
    ASSERT_TRUE(crate.Get<Rigidbody>()->IsSleeping());
    // Nothing touches or pushes the crate here. Taking away the collider below it has to wake it,
    // or it would hang in the air.
    shelf.SetActive(false);
    RunSeconds(1);
    EXPECT_LT(crate.Position().y, -2);
}

TEST_F(Bodies, AKinematicChildRidesWithItsParentsTruePose) {
    SceneObject& cart = DynamicBox("Cart", {0, 50, 0}, {2, .2f, 2});
    SceneObject& rider = Spawn(R"({"name": "Rider", "position": [10, 0, 0], "components": [
        {"type": "Rigidbody", "IsKinematic": true}, {"type": "SphereCollider"}]})");
    // Taking a parent keeps the rider's place in the world, which is why its offset from the cart
    // at y = 50 comes out as -50.
    rider.SetParent(&cart);
    RunSeconds(.5f);
    // Taken between the two true poses while the cart is falling, so the rider must already be
    // moving along with it.
    const Vec3 offset = rider.Get<Rigidbody>()->Position() - cart.Get<Rigidbody>()->Position();
    EXPECT_NEAR(offset.y, -50, .01f);
    for (int frame = 0; frame < 10; ++frame) {
        RunFrames(1);
        // A query between frames brings the world up to date while the cart shows a pose between steps.
        World().Raycast({{0, 100, 0}, -Axis::Up});
        // If the query took the rider's place from the cart's shown pose, the rider would be off
        // by part of a step, and the error would change from frame to frame.
        const Vec3 seen = rider.Get<Rigidbody>()->Position() - cart.Get<Rigidbody>()->Position();
        EXPECT_LT(Distance(seen, offset), 1e-3f) << frame;
        // The shown poses have to keep the same offset, or the rider would seem to slide on the
        // cart.
        EXPECT_LT(Distance(rider.Position() - cart.Position(), offset), 1e-3f) << frame;
    }
}

}  // namespace
}  // namespace bly
