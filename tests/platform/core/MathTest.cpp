/*
 * Checks the maths helpers on the cases where a plain formula goes wrong: halves, overflow, NaN,
 * empty ranges, wrapped angles and directions with no unique answer. Angles are in degrees, and
 * positive yaw turns forward towards right. Rotations are compared as rotations and not number by
 * number, since different numbers can describe the same turn.
 */
#include "platform/core/Math.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

namespace bly {
namespace {

TEST(Math, HalvesRoundToTheEvenNeighbour) {
    const struct {
        double Value;
        int Rounded;
    } cases[] = {{.5, 0}, {1.5, 2}, {2.5, 2}, {-.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4999, 2}, {2.5001, 3}};
    for (const auto& [value, rounded] : cases) EXPECT_EQ(RoundToInt(value), rounded) << value;
    // Values beyond the range of int stop at its ends and NaN gives 0. A bare cast would be
    // undefined for these.
    EXPECT_EQ(RoundToInt(1e30), INT_MAX);
    EXPECT_EQ(RoundToInt(-1e30), INT_MIN);
    EXPECT_EQ(RoundToInt(std::numeric_limits<double>::quiet_NaN()), 0);
    // 0.125 and 0.375 are exact in binary, so these are true halves: 12.5 goes to 12 and 37.5 to
    // 38. Negative digits round to the left of the point: 1250 is 12.5 hundreds, which gives 1200.
    EXPECT_DOUBLE_EQ(RoundTo(0.125, 2), 0.12);
    EXPECT_DOUBLE_EQ(RoundTo(0.375, 2), 0.38);
    EXPECT_DOUBLE_EQ(RoundTo(1250, -2), 1200);
}

TEST(Math, LerpsClampTheirFactor) {
    EXPECT_FLOAT_EQ(Lerp(2.f, 4.f, -1), 2);
    EXPECT_FLOAT_EQ(Lerp(2.f, 4.f, 2), 4);
    EXPECT_FLOAT_EQ(Lerp(2.f, 4.f, .25f), 2.5f);
    EXPECT_EQ(Lerp(Vec3{0, 0, 0}, Vec3{1, 2, 3}, 5), (Vec3{1, 2, 3}));
    // A range of no length answers 0 instead of dividing by zero.
    EXPECT_FLOAT_EQ(InverseLerp(1, 1, 5), 0);
    EXPECT_FLOAT_EQ(InverseLerp(0, 10, 20), 1);
    // From 350 to 10 is a step of +20, and half of it gives 360. The result is not wrapped back
    // below 360; the next line clamps its factor to 1 and gives 370.
    EXPECT_FLOAT_EQ(LerpAngle(350, 10, .5f), 360);  // Across north, not the long way round.
    EXPECT_FLOAT_EQ(LerpAngle(350, 10, 3), 370);
    EXPECT_NEAR(Angle(Slerp(Quat{}, AngleAxis(90, Axis::Up), 4), AngleAxis(90, Axis::Up)), 0, 1e-3f);
}

// A quaternion and its negative are the same rotation, so the dot product may be near 1 or -1. The
// inner absolute value accepts both.
bool SameRotation(const Quat& a, const Quat& b) {
    return std::abs(std::abs(glm::dot(a, b)) - 1) < 1e-5f;
}

TEST(Math, EulerAnglesTurnZThenXThenY) {
    // Yaw 90 then pitch 90 differs from pitch then yaw: the order shows where the nose ends up.
    const Quat rotation = FromEuler({90, 90, 0});
    const Vec3 nose = rotation * Axis::Forward;  // Pitch 90 points it down, yaw turns that about the world's up.
    EXPECT_NEAR(nose.y, -1, 1e-5f);
    const Vec3 roof = FromEuler({0, 90, 90}) * Axis::Up;  // Roll first tips the roof to -x, yaw swings it to +z.
    EXPECT_NEAR(roof.z, 1, 1e-5f);
    EXPECT_NEAR(roof.x, 0, 1e-5f);

    // The angles that come back may differ from those put in, so only their range and the
    // resulting rotation are checked.
    const Vec3 angles[] = {{10, 20, 30}, {350, 270, 5}, {0, 359.5f, 0}, {80, 0, 180}, {300, 45, 200}};
    for (const Vec3& original : angles) {
        const Vec3 back = ToEuler(FromEuler(original));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0);
            EXPECT_LT(back[i], 360);
        }
        EXPECT_TRUE(SameRotation(FromEuler(back), FromEuler(original))) << original.x << " " << original.y;
    }
    EXPECT_NEAR(ToEuler(FromEuler({-10, -90, 0})).y, 270, 1e-3f);
    EXPECT_NEAR(ToEuler(FromEuler({-10, -90, 0})).x, 350, 1e-3f);
    EXPECT_EQ(ToEuler(Quat{}), Vec3{});  // Noise must not read as 360.
    EXPECT_TRUE(SameRotation(FromEuler(ToEuler(FromEuler({90, 30, 0}))), FromEuler({90, 30, 0})));  // Straight down.
}

TEST(Math, AnglesAndDirections) {
    EXPECT_FLOAT_EQ(Yaw(Axis::Right), 90);  // Positive yaw turns right.
    EXPECT_NEAR((AngleAxis(90, Axis::Up) * Axis::Forward).x, 1, 1e-6f);
    // The plain difference is 340; the short way round is 20 degrees back.
    EXPECT_FLOAT_EQ(DeltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(Repeat(-1, 360), 359);
    EXPECT_EQ(Normalized(Vec3{1e-7f, 0, 0}), Vec3{});
    EXPECT_EQ(LookRotation(Vec3{}), Quat{});
    EXPECT_NEAR(Length(LookRotation(Axis::Up) * Axis::Forward - Axis::Up), 0, 1e-5f);  // Up along up: no NaN.
    // Opposite directions leave the turning axis open. Any axis will do as long as forward ends up
    // backward, which makes the sum zero.
    EXPECT_NEAR(Length(FromToRotation(Axis::Forward, -Axis::Forward) * Axis::Forward + Axis::Forward), 0, 1e-5f);
}

TEST(Math, SmoothDampArrivesWithoutOvershoot) {
    float velocity = 0, value = 0;
    for (int frame = 0; frame < 60; ++frame) {
        // The velocity is carried from call to call, so the caller has to keep it. Sixty frames
        // make 2 seconds, nearly seven times the smoothing time of .3.
        value = SmoothDamp(value, 10, velocity, .3f, 1 / 30.f);
        EXPECT_LE(value, 10.0001f);
    }
    EXPECT_NEAR(value, 10, .05f);
}

TEST(Math, BoundsTransformedHoldTheTurnedBox) {
    const Bounds box = Bounds::Around({}, {2, 2, 4});
    // A quarter turn about up swaps the sizes along x and z, 2 and 4, and the move shifts the
    // centre to x = 10.
    const Bounds turned = box.Transformed(Compose({10, 0, 0}, AngleAxis(90, Axis::Up), Vec3{1}));
    EXPECT_NEAR(turned.Size().x, 4, 1e-5f);
    EXPECT_NEAR(turned.Size().z, 2, 1e-5f);
    EXPECT_NEAR(turned.Centre().x, 10, 1e-5f);
    // The second argument of Around is the full size, so this point is the very corner, and the
    // boundary counts as inside.
    EXPECT_TRUE(box.Contains({1, 1, 2}));
    EXPECT_FALSE(box.Intersects(Bounds::Around({3, 0, 0}, {1, 1, 1})));
}

}  // namespace
}  // namespace bly
