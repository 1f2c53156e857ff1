// The glyph atlas: it starts small and takes more rows as text needs them, and no glyph moves or overlaps another.

#include <gtest/gtest.h>

#include "platform/render/Font.h"

namespace bly {
namespace {

TEST(FontTest, TheAtlasGrowsDownAndEveryGlyphKeepsItsOwnTexels) {
    Font font("WenQuanYi Micro Hei");
    const IVec2 start = font.AtlasSize();
    std::vector<char32_t> drawn;
    std::vector<float> leftBefore;
    // Large Chinese glyphs, until the atlas has grown twice.
    for (char32_t c = 0x4E00; font.AtlasSize().y < start.y * 4 && c < 0x4E00 + 3000; ++c) {
        const Glyph& glyph = font.Get(c, 96);
        if (glyph.Size.x == 0) continue;
        drawn.push_back(c);
        leftBefore.push_back(glyph.Uv.x);
    }
    ASSERT_EQ(font.AtlasSize().y, start.y * 4);
    EXPECT_EQ(font.AtlasSize().x, start.x);

    // Each glyph's rectangle in texels, as its coordinates say now: its own size, inside the atlas, and apart from
    // every other.
    const Vec2 size = font.AtlasSize();
    struct Box {
        float Left, Top, Right, Bottom;
    };
    std::vector<Box> boxes;
    for (size_t i = 0; i < drawn.size(); ++i) {
        const Glyph& glyph = font.Get(drawn[i], 96);
        const Box box{glyph.Uv.x * size.x, glyph.Uv.w * size.y, glyph.Uv.z * size.x, glyph.Uv.y * size.y};
        EXPECT_NEAR(box.Right - box.Left, glyph.Size.x, 1e-2f);
        EXPECT_NEAR(box.Bottom - box.Top, glyph.Size.y, 1e-2f) << "glyph " << i << " stretched by the growth";
        EXPECT_EQ(glyph.Uv.x, leftBefore[i]);
        EXPECT_GE(box.Top, 0);
        EXPECT_LE(box.Bottom, size.y);
        boxes.push_back(box);
    }
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const Box &a = boxes[i], &b = boxes[j];
            const bool apart = a.Right <= b.Left || b.Right <= a.Left || a.Bottom <= b.Top || b.Bottom <= a.Top;
            ASSERT_TRUE(apart) << "glyphs " << i << " and " << j << " overlap";
        }
}

}  // namespace
}  // namespace bly
