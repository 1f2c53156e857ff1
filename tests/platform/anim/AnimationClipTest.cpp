#include <gtest/gtest.h>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/GltfClips.h"

namespace bly {
namespace {

TEST(AnimationClip, SamplesBetweenKeys) {
    Track<Vec3> linear{{0, 1, 3}, {{0, 0, 0}, {2, 0, 0}, {2, 4, 0}}, Interpolation::Linear};
    struct Case {
        float Time;
        Vec3 Expected;
    };
    for (const Case& c :
         {Case{-1, {0, 0, 0}}, Case{.25f, {.5f, 0, 0}}, Case{1, {2, 0, 0}}, Case{2, {2, 2, 0}}, Case{9, {2, 4, 0}}}) {
        const Vec3 got = linear.Sample(c.Time);
        EXPECT_NEAR(Distance(got, c.Expected), 0, 1e-5f) << "at " << c.Time;
    }

    Track<Vec3> step = linear;
    step.Mode = Interpolation::Step;
    EXPECT_EQ(step.Sample(.99f), Vec3(0, 0, 0));
    EXPECT_EQ(step.Sample(1.5f), Vec3(2, 0, 0));

    Track<Quat> turn{{0, 2}, {Quat{}, AngleAxis(90, Axis::Up)}, Interpolation::Linear};
    EXPECT_NEAR(Angle(turn.Sample(1), AngleAxis(45, Axis::Up)), 0, .01f);
}

TEST(AnimationClip, CubicKeysFollowTheirTangents) {
    // From 0 to 1 in one second with zero tangents: an ease in and out, halfway at the middle.
    Track<Vec3> cubic{{0, 1}, {Vec3{0}, Vec3{0}, Vec3{0}, Vec3{0}, Vec3{1, 0, 0}, Vec3{0}}, Interpolation::CubicSpline};
    EXPECT_NEAR(cubic.Sample(.5f).x, .5f, 1e-5f);
    EXPECT_NEAR(cubic.Sample(.25f).x, .15625f, 1e-5f);
    EXPECT_EQ(cubic.Sample(1).x, 1);
}

TEST(AnimationClip, ModelSpaceIsMirroredInX) {
    EXPECT_EQ(FromGltfPosition({1, 2, 3}), Vec3(-1, 2, 3));
    // A right-handed turn of 90 degrees about y is a left turn here: the same vector lands mirrored.
    const Quat gltf = glm::angleAxis(90 * DegToRad, Vec3(0, 1, 0));
    const Vec3 turned = gltf * Vec3(1, 0, 0);
    EXPECT_NEAR(Distance(FromGltfRotation(gltf) * FromGltfPosition({1, 0, 0}), FromGltfPosition(turned)), 0, 1e-5f);
}

}  // namespace
}  // namespace bly
