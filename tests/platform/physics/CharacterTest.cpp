/*
 * Drives a character over a ground box, a low step and a wall, then lets another fall, checking
 * height, position, grounding and side contact. `Walker` hands its `Speed` to `SimpleMove` on
 * every update, so a test steers by setting `Speed` and then running time.
 */
#include "PhysicsTest.h"
#include "platform/physics/CharacterController.h"

namespace bly {
namespace {

using Characters = PhysicsTest;

struct Walker : Component {
    Vec3 Speed{0};
    void OnUpdate() override { Get<CharacterController>()->SimpleMove(Speed); }
};

SceneObject& Person(PhysicsTest& test, const Vec3& position) {
    SceneObject& person = test.Spawn(R"({"name": "Person", "position": )" + Json3(position) + R"(, "components": [
        {"type": "CharacterController", "Radius": 0.3, "Height": 1.8, "Center": [0, 0.9, 0]}]})");
    // `Walker` comes after the spawn because its update fetches the controller from the same
    // object.
    person.Add<Walker>();
    return person;
}

TEST_F(Characters, WalkOnTheGroundUpStepsAndStopAtWalls) {
    Box("Ground", {0, -.5f, 0}, {40, 1, 40});
    Box("Step", {0, .1f, 5}, {4, .2f, 4});
    Box("Wall", {0, 2, 12}, {10, 4, 1});
    SceneObject& person = Person(*this, {0, 1, 0});
    auto& controller = *person.Get<CharacterController>();
    RunSeconds(1);
    EXPECT_TRUE(controller.IsGrounded());
    EXPECT_NEAR(person.Position().y, .08f, .03f);  // The skin's width above the ground.

    person.Get<Walker>()->Speed = {0, 0, 2};
    RunSeconds(2.5f);  // Onto the step.
    // From z = 0 at 2 m/s, 2.5 s ends at z = 5, mid-step; the step's top at 0.2 plus the skin
    // gives 0.28.
    EXPECT_NEAR(person.Position().z, 5, .2f);
    EXPECT_NEAR(person.Position().y, .28f, .05f);
    EXPECT_TRUE(controller.IsGrounded());
    RunSeconds(4);  // Off it and into the wall.
    // Unblocked, 4 s more would reach z = 13. The wall's near face is at 12 - 0.5 = 11.5, less
    // radius and skin.
    EXPECT_NEAR(person.Position().z, 11.5f - .3f - controller.SkinWidth, .05f);
    EXPECT_NEAR(person.Position().y, .08f, .03f);
    EXPECT_TRUE((static_cast<int>(controller.Flags()) & static_cast<int>(CollisionFlags::Sides)) != 0);

    // A body meets it like a kinematic one; a ray meets it too.
    RaycastHit hit;
    ASSERT_TRUE(World().Raycast({person.Position() + Vec3{0, 1, -3}, Axis::Forward}, hit));
    EXPECT_EQ(hit.Object().Name, "Person");
}

TEST_F(Characters, FallWhenNothingIsBelow) {
    SceneObject& person = Person(*this, {0, 10, 0});
    RunSeconds(1);
    EXPECT_FALSE(person.Get<CharacterController>()->IsGrounded());
    EXPECT_LT(person.Position().y, 10 - 4);
}

}  // namespace
}  // namespace bly
