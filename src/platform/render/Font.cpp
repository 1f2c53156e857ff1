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

constexpr int MaxAtlasSize = 4096;
constexpr int GlyphPadding = 1;  ///< Texels between glyphs, so filtering never bleeds a neighbour in.

std::string FindFontFile(const std::string& pattern) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    FcConfigSubstitute(config, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, wanted, &result);
    std::string path;
    FcChar8* file = nullptr;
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

std::shared_ptr<Font> Font::Default() {
    return std::make_shared<Font>("WenQuanYi Micro Hei");
}

Font::Font(const std::string& pattern) : _face(std::make_unique<FaceData>()) {
    const std::string path = FindFontFile(pattern);
    if (FT_Init_FreeType(&_face->Library) != 0) throw std::runtime_error("FreeType does not start");
    if (path.empty() || FT_New_Face(_face->Library, path.c_str(), 0, &_face->Face) != 0) {
        FT_Done_FreeType(_face->Library);
        throw std::runtime_error("no font for \"" + pattern + "\" (is fonts-wqy-microhei installed?)");
    }
    FT_Stroker_New(_face->Library, &_face->Stroker);
    _pixels.assign(static_cast<size_t>(_atlasSize) * static_cast<size_t>(_atlasSize), 0);
}

Font::~Font() {
    if (_face->Stroker) FT_Stroker_Done(_face->Stroker);
    if (_face->Face) FT_Done_Face(_face->Face);
    if (_face->Library) FT_Done_FreeType(_face->Library);
}

void Font::SetSize(int pixelSize) {
    if (_currentSize == pixelSize) return;
    _currentSize = pixelSize;
    FT_Set_Pixel_Sizes(_face->Face, 0, static_cast<FT_UInt>(pixelSize));
}

float Font::LineHeight(int pixelSize) {
    SetSize(pixelSize);
    return static_cast<float>(_face->Face->size->metrics.height) / 64.f;
}

float Font::Ascender(int pixelSize) {
    SetSize(pixelSize);
    return static_cast<float>(_face->Face->size->metrics.ascender) / 64.f;
}

bool Font::Has(char32_t codepoint) const {
    return FT_Get_Char_Index(_face->Face, codepoint) != 0;
}

void Font::Grow() {
    // Double the atlas and keep what is in it; texture coordinates of the glyphs so far are scaled to match.
    if (_atlasSize >= MaxAtlasSize) {
        _glyphs.clear();
        std::fill(_pixels.begin(), _pixels.end(), 0);
        _shelfX = _shelfY = 1;
        _shelfHeight = 0;
        return;
    }
    const int old = _atlasSize;
    _atlasSize *= 2;
    std::vector<uint8_t> grown(static_cast<size_t>(_atlasSize) * static_cast<size_t>(_atlasSize), 0);
    for (int y = 0; y < old; ++y)
        std::memcpy(&grown[static_cast<size_t>(y) * static_cast<size_t>(_atlasSize)],
                    &_pixels[static_cast<size_t>(y) * static_cast<size_t>(old)], static_cast<size_t>(old));
    _pixels = std::move(grown);
    for (auto& [key, glyph] : _glyphs) glyph.Uv *= .5f;
    _dirty = true;
}

const Glyph& Font::Get(char32_t codepoint, int pixelSize, int outline) {
    pixelSize = std::clamp(pixelSize, 4, 512);
    const auto key = std::make_tuple(codepoint, pixelSize, outline);
    if (const auto found = _glyphs.find(key); found != _glyphs.end()) return found->second;
    SetSize(pixelSize);
    Glyph glyph;
    FT_Face face = _face->Face;
    if (FT_Load_Char(face, codepoint, FT_LOAD_DEFAULT) != 0) return _glyphs[key] = glyph;
    glyph.Advance = static_cast<float>(face->glyph->advance.x) / 64.f;
    FT_Glyph shape = nullptr;
    if (FT_Get_Glyph(face->glyph, &shape) != 0) return _glyphs[key] = glyph;
    if (outline > 0 && shape->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Stroker_Set(_face->Stroker, outline * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
        FT_Glyph_StrokeBorder(&shape, _face->Stroker, 0, 1);
    }
    FT_Glyph_To_Bitmap(&shape, FT_RENDER_MODE_NORMAL, nullptr, 1);
    const auto* bitmap = reinterpret_cast<FT_BitmapGlyph>(shape);
    const int width = static_cast<int>(bitmap->bitmap.width), height = static_cast<int>(bitmap->bitmap.rows);
    if (width > 0 && height > 0) {
        if (_shelfX + width + GlyphPadding > _atlasSize) {
            _shelfX = 1;
            _shelfY += _shelfHeight + GlyphPadding;
            _shelfHeight = 0;
        }
        while (_shelfY + height + GlyphPadding > _atlasSize) {
            const int before = _atlasSize;
            Grow();
            if (_atlasSize == before) break;  // cleared instead
        }
        for (int row = 0; row < height; ++row)
            std::memcpy(&_pixels[static_cast<size_t>(_shelfY + row) * static_cast<size_t>(_atlasSize) +
                                 static_cast<size_t>(_shelfX)],
                        bitmap->bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap->bitmap.pitch,
                        static_cast<size_t>(width));
        const auto size = static_cast<float>(_atlasSize);
        // Atlas rows run down from the top of the bitmap; the quad's bottom samples the bitmap's last row.
        glyph.Uv = {static_cast<float>(_shelfX) / size, static_cast<float>(_shelfY + height) / size,
                    static_cast<float>(_shelfX + width) / size, static_cast<float>(_shelfY) / size};
        glyph.Size = {static_cast<float>(width), static_cast<float>(height)};
        glyph.Offset = {static_cast<float>(bitmap->left), static_cast<float>(bitmap->top - height)};
        _shelfX += width + GlyphPadding;
        _shelfHeight = std::max(_shelfHeight, height);
        _dirty = true;
    }
    FT_Done_Glyph(shape);
    return _glyphs[key] = glyph;
}

GLuint Font::Atlas() {
    if (!_texture) _texture = gl::MakeTexture();
    glBindTexture(GL_TEXTURE_2D, _texture.Get());
    if (_dirty) {
        _dirty = false;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, _atlasSize, _atlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, _pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    return _texture.Get();
}

}  // namespace bly
