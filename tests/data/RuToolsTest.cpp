/*
 * Checks the RuTools helpers that work on plain values: lenient dictionary readers, durations as
 * text, hexadecimal and bit rotation, angles, curves and throws. The tests share no state and need
 * no scene, and most expected values can be worked out by hand.
 */
#include "data/RuTools.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace bly {
namespace {

TEST(RuTools, DictReadersTolerateEveryKind) {
    const Json d = *ParseJson(R"({"half": 2.5, "odd": 3.5, "text": "12", "word": "abc", "flag": true,
                                 "big": 4294967297, "small": 7, "t": "True", "zero": 0, "none": null})");
    // Halves go to the even neighbour: 2.5 becomes 2, while 3.5 becomes 4.
    EXPECT_EQ(RuTools::GetDictInt("half", d), 2);
    EXPECT_EQ(RuTools::GetDictInt("odd", d), 4);
    EXPECT_EQ(RuTools::GetDictInt("text", d), 12);
    EXPECT_EQ(RuTools::GetDictInt("word", d), 0);
    EXPECT_EQ(RuTools::GetDictInt("flag", d), 0);
    EXPECT_EQ(RuTools::GetDictInt("big", d), 1);  // the low 32 bits
    EXPECT_EQ(RuTools::GetDictInt("missing", d), 0);
    EXPECT_EQ(RuTools::GetDictLong("small", d), 7);
    EXPECT_EQ(RuTools::GetDictLong("big", d), 4294967297);
    // A missing key gives an empty string, but a key that holds something other than text gives no
    // value at all.
    EXPECT_EQ(RuTools::GetDictString("missing", d), std::string());
    EXPECT_EQ(RuTools::GetDictString("small", d), std::nullopt);
    EXPECT_EQ(RuTools::GetDictString("none", d), std::nullopt);
    EXPECT_TRUE(RuTools::GetDictBool("t", d));
    EXPECT_FALSE(RuTools::GetDictBool("zero", d));
    EXPECT_FLOAT_EQ(RuTools::GetDictFloat("text", d), 12);
    EXPECT_EQ(RuTools::GetDictInt("half", Json()), 0);  // no dictionary at all
}

TEST(RuTools, FormatsDurations) {
    EXPECT_EQ(RuTools::FormatTime(0), "");
    EXPECT_EQ(RuTools::FormatTime(60), "1 minute");
    EXPECT_EQ(RuTools::FormatTime(86400), "1 day");
    EXPECT_EQ(RuTools::FormatTime(7200), "2 hours");
    // Units that come to zero are left out, and one is singular: 3661 is 3600 + 60 + 1.
    EXPECT_EQ(RuTools::FormatTime(3661), "1 hour 1 minute 1 second");
    EXPECT_EQ(RuTools::FormatTime(2 * 86400 + 5), "2 days 5 seconds");
    EXPECT_EQ(RuTools::FormatMinutes(59), "< 1 minute");
    EXPECT_EQ(RuTools::FormatMinutes(60), "1 minute");
    EXPECT_EQ(RuTools::FormatMinutes(120), "2 minutes");
}

TEST(RuTools, HexAndRotation) {
    EXPECT_EQ(RuTools::GetHexString(std::string{'\x0f', '\xa0'}), "0FA0");
    // The top bit comes round to the lowest place.
    EXPECT_EQ(RuTools::RotateLeft(0x80000001u, 1), 3u);
    // The count is taken modulo 32, so 33 turns by one.
    EXPECT_EQ(RuTools::RotateRight(3u, 33), 0x80000001u);
    const std::vector<const int*> list{&*std::make_unique<int>(1), nullptr, nullptr};
    EXPECT_EQ(RuTools::GetArrayLength(list), 1);
}

TEST(RuTools, Geometry) {
    EXPECT_FLOAT_EQ(RuTools::SidedAngle(Axis::Forward, Axis::Right), 90);
    EXPECT_FLOAT_EQ(RuTools::SidedAngle(Axis::Forward, -Axis::Right), -90);
    EXPECT_FLOAT_EQ(RuTools::SidedAngle(Axis::Forward, Axis::Forward), -0.f);
    EXPECT_FLOAT_EQ(RuTools::ElevationAngle({0, 1, 1}, {}), 45);
    EXPECT_FLOAT_EQ(RuTools::ElevationAngle({0, -1, 1}, {}), -45);
    // The third point is the control point. Halfway, it weighs one half: 2 * .5 = 1.
    const Vec3 mid = RuTools::GetQuadradicBezierArc({0, 0, 0}, {2, 0, 0}, {1, 2, 0}, .5f);
    EXPECT_FLOAT_EQ(mid.y, 1);
    // Thrown at 45 degrees over 10 m of flat ground: v^2 = g d.
    const Vec3 v = RuTools::GetProjectileSpeed({10, 0, 0}, {}, 45, RuTools::StandardGravity);
    EXPECT_NEAR(Length(v), std::sqrt(RuTools::StandardGravity * 10), 1e-3);
    // At 45 degrees the line of aim is only 10 m up after 10 m, so no speed reaches a height of
    // 20. The helper then answers with a vector of length 2.
    EXPECT_FLOAT_EQ(Length(RuTools::GetProjectileSpeed({10, 20, 0}, {}, 45, RuTools::StandardGravity)), 2);
}

}  // namespace
}  // namespace bly
