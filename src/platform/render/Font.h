#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Gl.h"

namespace bly {

/// One rasterised glyph in the atlas.
struct Glyph {
    Vec2 Offset;        ///< Pixels from the pen to the bitmap's bottom left, y up.
    Vec2 Size;          ///< Pixels.
    Vec4 Uv;            ///< u0, v0, u1, v1 in the atlas.
    float Advance = 0;  ///< Pixels to the next pen position.
};

/// A typeface found through fontconfig and drawn by FreeType at exactly the pixel size asked for, so text is sharp at
/// every size. Glyphs are rasterised on first use into one coverage atlas.
class Font {
public:
    /// The game's font: one that covers Latin and Simplified Chinese. Throws `std::runtime_error` when none is found.
    static std::shared_ptr<Font> Default();
    /// `pattern` is a fontconfig name, "WenQuanYi Micro Hei".
    explicit Font(const std::string& pattern);
    ~Font();
    Font(const Font&) = delete;

    /// `outline` in whole pixels; 0 is the fill.
    const Glyph& Get(char32_t codepoint, int pixelSize, int outline = 0);
    /// Pixels from one baseline to the next, and from the baseline up to the top of capitals.
    float LineHeight(int pixelSize);
    float Ascender(int pixelSize);
    bool Has(char32_t codepoint) const;
    /// The atlas; needs a current context.
    GLuint Atlas();
    /// Texels across and down: a fixed width, and as many rows as the glyphs so far need.
    IVec2 AtlasSize() const { return {AtlasWidth, _atlasHeight}; }

    static constexpr int AtlasWidth = 2048;

private:
    void SetSize(int pixelSize);
    void Grow();

    struct FaceData;
    std::unique_ptr<FaceData> _face;
    std::map<std::tuple<char32_t, int, int>, Glyph> _glyphs;
    std::vector<uint8_t> _pixels;  ///< The atlas in memory, one byte a texel.
    int _atlasHeight = 512;        ///< A drive's text takes about 450 rows.
    int _shelfX = 1, _shelfY = 1, _shelfHeight = 0;
    int _currentSize = 0;
    gl::Texture _texture;
    bool _dirty = true;
};

}  // namespace bly
