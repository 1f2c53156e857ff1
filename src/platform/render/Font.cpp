/*
 * Turns characters into textured glyphs. Get looks a character up by codepoint, size and outline,
 * and on a miss has FreeType rasterise it into an in-memory atlas filled shelf by shelf, left to
 * right and then down. Grow makes room when the shelves reach the last row. Atlas uploads those
 * pixels when they have changed, so it belongs after the Get calls whose glyphs are to be drawn.
 */
#include "platform/render/Font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <cstring>
#include <stdexcept>

namespace bly {
namespace {

// Doubling from 512 rows reaches this in four steps; at 2048 texels across and one byte each, the
// atlas then takes 16 MiB.
constexpr int MaxAtlasHeight = 8192;
constexpr int GlyphPadding = 1;  ///< Texels between glyphs, so filtering never bleeds a neighbour in.

// Both substitutions must come before FcFontMatch, which expects a completed pattern. Fontconfig
// answers with the nearest font it has, so a name that is not installed can still give a path to
// another typeface.
std::string FindFontFile(const std::string& pattern) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    FcConfigSubstitute(config, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, wanted, &result);
    std::string path;
    FcChar8* file = nullptr;
    // The string belongs to the matched pattern, so it is copied into path before the pattern is
    // destroyed.
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        path = reinterpret_cast<const char*>(file);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(wanted);
    FcConfigDestroy(config);
    return path;
}

}  // namespace

struct Font::FaceData {
    FT_Library Library = nullptr;
    FT_Face Face = nullptr;
    FT_Stroker Stroker = nullptr;
};

// Each call loads a separate font with its own atlas; share the returned pointer to share glyphs.
std::shared_ptr<Font> Font::Default() {
    return std::make_shared<Font>("WenQuanYi Micro Hei");
}

Font::Font(const std::string& pattern) : _face(std::make_unique<FaceData>()) {
    const std::string path = FindFontFile(pattern);
    if (FT_Init_FreeType(&_face->Library) != 0) throw std::runtime_error("FreeType does not start");
    // A constructor that throws never reaches the destructor, so the library is released by hand
    // here.
    if (path.empty() || FT_New_Face(_face->Library, path.c_str(), 0, &_face->Face) != 0) {
        FT_Done_FreeType(_face->Library);
        throw std::runtime_error("no font for \"" + pattern + "\" (is fonts-wqy-microhei installed?)");
    }
    FT_Stroker_New(_face->Library, &_face->Stroker);
    _pixels.assign(static_cast<size_t>(AtlasWidth) * static_cast<size_t>(_atlasHeight), 0);
}

// The stroker and the face were made from the library, so they go first.
Font::~Font() {
    if (_face->Stroker) FT_Stroker_Done(_face->Stroker);
    if (_face->Face) FT_Done_Face(_face->Face);
    if (_face->Library) FT_Done_FreeType(_face->Library);
}

// FreeType keeps one current size per face, so whatever reads metrics or loads a glyph calls this
// first. Repeating the same size costs nothing.
void Font::SetSize(int pixelSize) {
    if (_currentSize == pixelSize) return;
    _currentSize = pixelSize;
    FT_Set_Pixel_Sizes(_face->Face, 0, static_cast<FT_UInt>(pixelSize));
}

// FreeType's metrics are in 64ths of a pixel, so 1920 means 30 pixels.
float Font::LineHeight(int pixelSize) {
    SetSize(pixelSize);
    return static_cast<float>(_face->Face->size->metrics.height) / 64.f;
}

float Font::Ascender(int pixelSize) {
    SetSize(pixelSize);
    return static_cast<float>(_face->Face->size->metrics.ascender) / 64.f;
}

// Index 0 is the font's "missing glyph" box.
bool Font::Has(char32_t codepoint) const {
    return FT_Get_Char_Index(_face->Face, codepoint) != 0;
}

void Font::Grow() {
    // Twice the rows below what is there; the glyphs so far keep their texels, and their v is scaled to match.
    if (_atlasHeight >= MaxAtlasHeight) {
        // At full height the atlas starts over instead. Clearing the map ends every Glyph
        // reference handed out before, and their texels get reused.
        _glyphs.clear();
        std::fill(_pixels.begin(), _pixels.end(), 0);
        _shelfX = _shelfY = 1;
        _shelfHeight = 0;
        return;
    }
    _atlasHeight *= 2;
    _pixels.resize(static_cast<size_t>(AtlasWidth) * static_cast<size_t>(_atlasHeight), 0);
    for (auto& [key, glyph] : _glyphs) {
        // A row keeps its place while the height doubles: row 256 of 512 is v .5, and of 1024 it
        // is .25. Uvs copied out before this still hold the old scale.
        glyph.Uv.y *= .5f;
        glyph.Uv.w *= .5f;
    }
    _dirty = true;
}

const Glyph& Font::Get(char32_t codepoint, int pixelSize, int outline) {
    // Clamped before the key is built, so sizes 512 and 600 share one entry.
    pixelSize = std::clamp(pixelSize, 4, 512);
    const auto key = std::make_tuple(codepoint, pixelSize, outline);
    if (const auto found = _glyphs.find(key); found != _glyphs.end()) return found->second;
    SetSize(pixelSize);
    Glyph glyph;
    FT_Face face = _face->Face;
    // A failed load is cached too, with an advance of 0, so it is not tried again on later calls.
    if (FT_Load_Char(face, codepoint, FT_LOAD_DEFAULT) != 0) return _glyphs[key] = glyph;
    // Taken before stroking, so a letter and its outline move the pen equally.
    glyph.Advance = static_cast<float>(face->glyph->advance.x) / 64.f;
    FT_Glyph shape = nullptr;
    if (FT_Get_Glyph(face->glyph, &shape) != 0) return _glyphs[key] = glyph;
    if (outline > 0 && shape->format == FT_GLYPH_FORMAT_OUTLINE) {
        // The radius is in 64ths of a pixel: an outline of 2 passes 128. StrokeBorder then keeps
        // the outer border alone, a solid, fatter letter to lie under the fill.
        FT_Stroker_Set(_face->Stroker, outline * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
        FT_Glyph_StrokeBorder(&shape, _face->Stroker, 0, 1);
    }
    FT_Glyph_To_Bitmap(&shape, FT_RENDER_MODE_NORMAL, nullptr, 1);
    const auto* bitmap = reinterpret_cast<FT_BitmapGlyph>(shape);
    const int width = static_cast<int>(bitmap->bitmap.width), height = static_cast<int>(bitmap->bitmap.rows);
    // A space has no bitmap: it takes no atlas room and is stored for its advance.
    if (width > 0 && height > 0) {
        // With the shelf at x 2000, a glyph 50 wide would need 2051 texels, so it opens a new
        // shelf below the tallest glyph of this one.
        if (_shelfX + width + GlyphPadding > AtlasWidth) {
            _shelfX = 1;
            _shelfY += _shelfHeight + GlyphPadding;
            _shelfHeight = 0;
        }
        while (_shelfY + height + GlyphPadding > _atlasHeight) {
            const int before = _atlasHeight;
            Grow();
            if (_atlasHeight == before) break;  // cleared instead
        }
        // Copied row by row, because the bitmap's pitch and the atlas's width differ.
        for (int row = 0; row < height; ++row)
            std::memcpy(&_pixels[static_cast<size_t>(_shelfY + row) * static_cast<size_t>(AtlasWidth) +
                                 static_cast<size_t>(_shelfX)],
                        bitmap->bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap->bitmap.pitch,
                        static_cast<size_t>(width));
        // Read after the loop above, since growing changes the height that v is divided by.
        const auto across = static_cast<float>(AtlasWidth), down = static_cast<float>(_atlasHeight);
        // Atlas rows run down from the top of the bitmap; the quad's bottom samples the bitmap's last row.
        glyph.Uv = {static_cast<float>(_shelfX) / across, static_cast<float>(_shelfY + height) / down,
                    static_cast<float>(_shelfX + width) / across, static_cast<float>(_shelfY) / down};
        glyph.Size = {static_cast<float>(width), static_cast<float>(height)};
        // FreeType's top is measured up from the baseline: a top of 18 and a height of 24 put the
        // bottom at -6, below the baseline.
        glyph.Offset = {static_cast<float>(bitmap->left), static_cast<float>(bitmap->top - height)};
        _shelfX += width + GlyphPadding;
        _shelfHeight = std::max(_shelfHeight, height);
        _dirty = true;
    }
    FT_Done_Glyph(shape);
    return _glyphs[key] = glyph;
}

// Leaves the atlas bound to the active texture unit. The whole image is specified again on a
// change, as its height may have grown.
GLuint Font::Atlas() {
    if (!_texture) _texture = gl::MakeTexture();
    glBindTexture(GL_TEXTURE_2D, _texture.Get());
    if (_dirty) {
        _dirty = false;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, AtlasWidth, _atlasHeight, 0, GL_RED, GL_UNSIGNED_BYTE, _pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    return _texture.Get();
}

}  // namespace bly
