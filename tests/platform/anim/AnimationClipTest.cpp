#include <gtest/gtest.h>

#include "platform/core/Assets.h"
#include "support/GameTest.h"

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

// Two nodes, "Root" over "Arm"; "Wave" slides the arm from (1, 0, 0) to (3, 0, 2) and turns it a right-handed 90
// degrees about y, over one second.
constexpr const char* WavingModel = R"({
  "asset": {"version": "2.0"},
  "nodes": [{"name": "Root", "children": [1]}, {"name": "Arm"}],
  "buffers": [{"byteLength": 64, "uri":
    "data:application/octet-stream;base64,AAAAAAAAgD8AAIA/AAAAAAAAAAAAAEBAAAAAAAAAAEAAAAAAAAAAAAAAAAAAAIA/AAAAAPMENT8AAAAA8wQ1Pw=="}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 8}, {"buffer": 0, "byteOffset": 8, "byteLength": 24},
                  {"buffer": 0, "byteOffset": 32, "byteLength": 32}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 2, "type": "SCALAR", "min": [0], "max": [1]},
                {"bufferView": 1, "componentType": 5126, "count": 2, "type": "VEC3"},
                {"bufferView": 2, "componentType": 5126, "count": 2, "type": "VEC4"}],
  "animations": [{"name": "Wave",
    "samplers": [{"input": 0, "output": 1}, {"input": 0, "output": 2}],
    "channels": [{"sampler": 0, "target": {"node": 1, "path": "translation"}},
                 {"sampler": 1, "target": {"node": 1, "path": "rotation"}}]}]})";

class ModelClipTest : public GameTest {};

TEST_F(ModelClipTest, ReadsAnimationsOfAModelIntoOurSpace) {
    WriteAsset("models/waving.gltf", WavingModel);
    const auto clip = LoadAsset<AnimationClip>("waving#Wave");
    EXPECT_EQ(clip->Length, 1);
    const ClipChannel* arm = clip->Find("Root/Arm");
    ASSERT_TRUE(arm);
    EXPECT_NEAR(Distance(arm->Position.Sample(.5f), {-2, 0, 1}), 0, 1e-5f);
    // Mirrored, the turn that takes +z to +x there takes +z to -x here.
    EXPECT_NEAR(Distance(arm->Rotation.Sample(1) * Axis::Forward, -Axis::Right), 0, 1e-4f);

    EXPECT_THROW(LoadAsset<AnimationClip>("waving#Run"), AssetError);
    EXPECT_THROW(LoadAsset<AnimationClip>("absent#Wave"), AssetError);
}

}  // namespace
}  // namespace bly
