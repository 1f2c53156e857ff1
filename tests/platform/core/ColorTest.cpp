/*
 * Checks colour parsing, hex output, conversion to linear light and interpolation against fixed
 * values, including input outside the valid range.
 */
#include "platform/core/Color.h"

#include <gtest/gtest.h>

namespace bly {
namespace {

TEST(Color, ParsesAndWritesHex) {
    EXPECT_EQ(Color::Parse("#FF8000"), Color::FromRgb(0xFF8000));
    EXPECT_EQ(Color::Parse("ff800080")->A, 128 / 255.f);
    EXPECT_EQ(Color::Parse("FF8000")->ToHex(), "FF8000");
    EXPECT_EQ(Color::Parse("12345678")->ToHex(true), "12345678");
    // The last three have six characters, which a general number parser might accept with their
    // prefix, sign or space.
    for (const char* bad : {"", "#", "FF80", "FF80000", "GG8000", "0xFF80", "-F8000", " F8000"})
        EXPECT_FALSE(Color::Parse(bad)) << bad;
    EXPECT_EQ((Color{2, -1, .5f, 1}).ToHex(), "FF0080");  // Channels clamp; 127.5 rounds to the even 128.
}

TEST(Color, LinearAndLerp) {
    EXPECT_NEAR(Color::Grey.ToLinear().r, .214f, 1e-3f);
    // Alpha is coverage, not light, so the conversion leaves it alone.
    EXPECT_FLOAT_EQ(Color::White.WithAlpha(.3f).ToLinear().a, .3f);
    // The factor is clamped to 0..1 instead of extrapolating.
    EXPECT_EQ(Lerp(Color::Black, Color::White, 2), Color::White);
    EXPECT_EQ(Lerp(Color::Black, Color::White, -1), Color::Black);
}

}  // namespace
}  // namespace bly
