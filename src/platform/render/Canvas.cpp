#include "platform/render/Canvas.h"

#include <array>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/Font.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"

namespace bly {
namespace {

struct CanvasVertex {
    Vec2 Position;
    Vec2 Uv;
    std::array<uint8_t, 4> Tint;
};

struct Letter {
    char32_t Code;
    Color Tint;
};

/// Decodes UTF-8; a broken sequence reads as U+FFFD and moves on by one byte.
std::vector<char32_t> Decode(std::string_view text) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<uint8_t>(text[i]);
        int length = byte < 0x80 ? 1 : (byte >> 5) == 6 ? 2 : (byte >> 4) == 14 ? 3 : (byte >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + static_cast<size_t>(length) > text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t code = length == 1 ? byte : byte & (0x7F >> length);
        for (int k = 1; k < length; ++k)
            code = code << 6 | (static_cast<uint8_t>(text[i + static_cast<size_t>(k)]) & 0x3F);
        out.push_back(code);
        i += static_cast<size_t>(length);
    }
    return out;
}

/// Pulls out "[RRGGBB]", "[RRGGBBAA]" and "[-]" codes and gives each letter its colour.
std::vector<Letter> ApplyColorCodes(const std::vector<char32_t>& codes, const Color& base, bool enabled) {
    std::vector<Letter> letters;
    std::vector<Color> stack{base};
    for (size_t i = 0; i < codes.size(); ++i) {
        if (enabled && codes[i] == '[') {
            size_t end = i + 1;
            while (end < codes.size() && end - i <= 9 && codes[end] != ']') ++end;
            if (end < codes.size() && codes[end] == ']') {
                std::string inside;
                for (size_t k = i + 1; k < end; ++k) inside += codes[k] < 128 ? static_cast<char>(codes[k]) : '?';
                if (inside == "-") {
                    if (stack.size() > 1) stack.pop_back();
                    i = end;
                    continue;
                }
                if (inside.size() == 6 || inside.size() == 8) {
                    if (std::optional<Color> color = Color::Parse(inside)) {
                        if (inside.size() == 6) color->A = base.A;
                        stack.push_back(*color);
                        i = end;
                        continue;
                    }
                }
            }
        }
        letters.push_back({codes[i], stack.back()});
    }
    return letters;
}

bool IsWide(char32_t code) {
    return code >= 0x2E80 && code < 0xFFF0;
}

}  // namespace

Rect Rect::Intersect(const Rect& o) const {
    const float x0 = std::max(X, o.X), y0 = std::max(Y, o.Y);
    const float x1 = std::min(Right(), o.Right()), y1 = std::min(Top(), o.Top());
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

Canvas::Canvas() : _white(Texture::FromImage(Image(1, 1, Color::White), TextureWrap::Clamp, true, false)) {}

Canvas::~Canvas() = default;

void Canvas::PushClip(const Rect& rect) {
    _clips.push_back(_clips.empty() ? rect : _clips.back().Intersect(rect));
}

void Canvas::PopClip() {
    if (!_clips.empty()) _clips.pop_back();
}

void Canvas::Push(const Vec2 (&corners)[4], const Vec2 (&uvs)[4], const Color& color, GLuint texture, bool alphaOnly) {
    Quad quad;
    for (int i = 0; i < 4; ++i) {
        quad.Corners[i] = corners[i];
        quad.Uvs[i] = uvs[i];
    }
    quad.Tint = color.WithAlpha(color.A * _alpha);
    quad.Texture = texture;
    quad.AlphaOnly = alphaOnly;
    quad.Depth = _depth;
    quad.Order = static_cast<uint32_t>(_quads.size());
    quad.Clip = _clips.empty() ? Rect{-1e9f, -1e9f, 2e9f, 2e9f} : _clips.back();
    if (quad.Tint.A <= 0 || quad.Clip.Width <= 0 || quad.Clip.Height <= 0) return;
    _quads.push_back(quad);
}

void Canvas::DrawQuad(const Rect& r, const Color& color, Texture* texture, Vec4 uv) {
    const Vec2 corners[4] = {{r.X, r.Y}, {r.Right(), r.Y}, {r.Right(), r.Top()}, {r.X, r.Top()}};
    const Vec2 uvs[4] = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}};
    Push(corners, uvs, color, texture ? texture->Handle() : _white->Handle(), false);
}

void Canvas::DrawQuad(const Vec2 (&corners)[4], const Color& color, Texture* texture, Vec4 uv) {
    const Vec2 uvs[4] = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}};
    Push(corners, uvs, color, texture ? texture->Handle() : _white->Handle(), false);
}

void Canvas::DrawSliced(const Rect& r, Texture& texture, Vec4 border, const Color& color, float borderScale) {
    const float tw = static_cast<float>(std::max(texture.Width(), 1)),
                th = static_cast<float>(std::max(texture.Height(), 1));
    // Borders shrink together when the rectangle is smaller than both of them.
    float left = border.x * borderScale, bottom = border.y * borderScale, right = border.z * borderScale,
          top = border.w * borderScale;
    const float fitX = left + right > r.Width ? r.Width / (left + right) : 1;
    const float fitY = bottom + top > r.Height ? r.Height / (bottom + top) : 1;
    left *= fitX, right *= fitX, bottom *= fitY, top *= fitY;
    const float xs[4] = {r.X, r.X + left, r.Right() - right, r.Right()};
    const float ys[4] = {r.Y, r.Y + bottom, r.Top() - top, r.Top()};
    const float us[4] = {0, border.x / tw, 1 - border.z / tw, 1};
    const float vs[4] = {0, border.y / th, 1 - border.w / th, 1};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            const Rect part{xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]};
            if (part.Width <= 0 || part.Height <= 0) continue;
            DrawQuad(part, color, &texture, {us[column], vs[row], us[column + 1], vs[row + 1]});
        }
}

void Canvas::DrawFilled(const Rect& r, Texture* texture, float amount, FillDirection direction, const Color& color) {
    amount = Clamp01(amount);
    if (amount <= 0) return;
    if (direction == FillDirection::Horizontal) {
        DrawQuad({r.X, r.Y, r.Width * amount, r.Height}, color, texture, {0, 0, amount, 1});
        return;
    }
    if (direction == FillDirection::Vertical) {
        DrawQuad({r.X, r.Y, r.Width, r.Height * amount}, color, texture, {0, 0, 1, amount});
        return;
    }
    // Radial: a fan of thin wedges clockwise from the top, each a degenerate quad.
    const GLuint handle = texture ? texture->Handle() : _white->Handle();
    constexpr int Steps = 48;
    const int steps = std::max(1, static_cast<int>(std::ceil(Steps * amount)));
    const Vec2 centre{r.X + r.Width * .5f, r.Y + r.Height * .5f};
    const auto at = [&](float t) {
        const float angle = t * 2 * Pi;
        // Out to the rectangle's edge, so a full fill covers the whole sprite.
        Vec2 dir{std::sin(angle), std::cos(angle)};
        const float scale = 1 / std::max(std::abs(dir.x), std::abs(dir.y));
        dir *= scale;
        return Vec2{centre.x + dir.x * r.Width * .5f, centre.y + dir.y * r.Height * .5f};
    };
    const auto uvOf = [&](Vec2 p) { return Vec2{(p.x - r.X) / r.Width, (p.y - r.Y) / r.Height}; };
    for (int i = 0; i < steps; ++i) {
        const float t0 = amount * static_cast<float>(i) / static_cast<float>(steps);
        const float t1 = amount * static_cast<float>(i + 1) / static_cast<float>(steps);
        const Vec2 a = at(t0), b = at(t1);
        const Vec2 corners[4] = {centre, b, a, a};
        const Vec2 uvs[4] = {uvOf(centre), uvOf(b), uvOf(a), uvOf(a)};
        Push(corners, uvs, color, handle, false);
    }
}

Vec2 Canvas::DrawText(std::string_view utf8, const Rect& box, const TextStyle& style) {
    return Layout(utf8, box, style, true);
}

Vec2 Canvas::MeasureText(std::string_view utf8, float width, const TextStyle& style) {
    return Layout(utf8, {0, 0, width, 0}, style, false);
}

Vec2 Canvas::Layout(std::string_view utf8, const Rect& box, const TextStyle& style, bool draw) {
    if (!_defaultFont && !style.Face) _defaultFont = Font::Default();
    Font& font = style.Face ? *style.Face : *_defaultFont;
    const int pixels = std::max(4, static_cast<int>(std::lround(style.Size)));
    const std::vector<Letter> letters = ApplyColorCodes(Decode(utf8), style.Tint, style.ColorCodes);
    const float lineHeight = std::round(font.LineHeight(pixels) * style.LineSpacing);
    const float ascender = std::round(font.Ascender(pixels));

    // Greedy lines: break at the last chance before the width runs out.
    struct Line {
        size_t Begin, End;
        float Width;
    };
    std::vector<Line> lines;
    size_t begin = 0;
    while (begin <= letters.size()) {
        float width = 0, widthAtBreak = 0;
        size_t breakAt = std::string::npos, i = begin;
        bool forced = false;
        for (; i < letters.size(); ++i) {
            const char32_t code = letters[i].Code;
            if (code == '\n') {
                forced = true;
                break;
            }
            const float advance = font.Get(code, pixels).Advance;
            if (style.Wrap && box.Width > 0 && width + advance > box.Width && i > begin) {
                if (breakAt == std::string::npos || IsWide(code)) breakAt = i, widthAtBreak = width;
                break;
            }
            if (code == ' ') breakAt = i, widthAtBreak = width;
            if (IsWide(code)) breakAt = i + 1, widthAtBreak = width + advance;
            width += advance;
        }
        if (i >= letters.size() || forced) {
            lines.push_back({begin, i, width});
            if (!forced) break;
            begin = i + 1;
            continue;
        }
        lines.push_back({begin, breakAt, widthAtBreak});
        begin = breakAt;
        while (begin < letters.size() && letters[begin].Code == ' ') ++begin;
    }

    float widest = 0;
    for (const Line& line : lines) widest = std::max(widest, line.Width);
    const Vec2 size{widest, lineHeight * static_cast<float>(lines.size())};
    if (!draw) return size;

    // Rasterise the outlines before any quad is made, so the atlas cannot grow under this text's coordinates.
    if (style.Outline > 0)
        for (const Letter& letter : letters) font.Get(letter.Code, pixels, style.Outline);
    for (int pass = style.Outline > 0 ? 0 : 1; pass < 2; ++pass) {
        const int outline = pass == 0 ? style.Outline : 0;
        for (size_t n = 0; n < lines.size(); ++n) {
            const Line& line = lines[n];
            float x = box.X;
            if (style.Align == TextAlign::Center) x += (box.Width - line.Width) * .5f;
            if (style.Align == TextAlign::Right) x += box.Width - line.Width;
            x = std::round(x);
            const float baseline = std::round(box.Top() - ascender - lineHeight * static_cast<float>(n));
            for (size_t i = line.Begin; i < line.End; ++i) {
                const Glyph& fill = font.Get(letters[i].Code, pixels);
                const Glyph& glyph = outline ? font.Get(letters[i].Code, pixels, outline) : fill;
                if (glyph.Size.x > 0) {
                    const Vec2 p{x + glyph.Offset.x, baseline + glyph.Offset.y};
                    const Vec2 corners[4] = {p, {p.x + glyph.Size.x, p.y}, p + glyph.Size, {p.x, p.y + glyph.Size.y}};
                    const Vec4& uv = glyph.Uv;
                    const Vec2 uvs[4] = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}};
                    const Color tint = outline ? style.OutlineColor.WithAlpha(style.OutlineColor.A * letters[i].Tint.A)
                                               : letters[i].Tint;
                    // The atlas may grow while laying out, so its name is taken at flush time.
                    Push(corners, uvs, tint, 0, true);
                }
                x += fill.Advance;
            }
        }
    }
    _glyphFont = &font;
    return size;
}

void Canvas::Flush(RenderTarget& target, ShaderLibrary& shaders) {
    if (_quads.empty()) return;
    std::stable_sort(_quads.begin(), _quads.end(), [](const Quad& a, const Quad& b) { return a.Depth < b.Depth; });
    std::vector<CanvasVertex> vertices;
    vertices.reserve(_quads.size() * 6);
    for (const Quad& quad : _quads) {
        const auto byte = [](float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255)); };
        const std::array<uint8_t, 4> tint{byte(quad.Tint.R), byte(quad.Tint.G), byte(quad.Tint.B), byte(quad.Tint.A)};
        for (int corner : {0, 1, 2, 0, 2, 3}) vertices.push_back({quad.Corners[corner], quad.Uvs[corner], tint});
    }
    if (!_vao) {
        _vao = gl::MakeVertexArray();
        _buffer = gl::MakeBuffer();
    }
    glBindVertexArray(_vao.Get());
    glBindBuffer(GL_ARRAY_BUFFER, _buffer.Get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(CanvasVertex)), vertices.data(),
                 GL_STREAM_DRAW);
    const auto offset = [](size_t bytes) { return reinterpret_cast<const void*>(bytes); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(CanvasVertex), offset(offsetof(CanvasVertex, Position)));
    glDisableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(CanvasVertex), offset(offsetof(CanvasVertex, Uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(CanvasVertex), offset(offsetof(CanvasVertex, Tint)));
    for (GLuint unused : {1u, 4u, 5u}) glDisableVertexAttribArray(unused);

    target.Bind();
    glViewport(0, 0, target.Width(), target.Height());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    ShaderProgram& program = shaders.Get("canvas");
    glUseProgram(program.Handle());
    glUniform2f(program.Location("u_screen"), static_cast<float>(target.Width()), static_cast<float>(target.Height()));
    const GLint alphaOnly = program.Location("u_alphaOnly");
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(std::max(program.Unit("u_texture"), 0)));
    const GLuint atlas = _glyphFont ? _glyphFont->Atlas() : 0;

    // One draw for each run of quads that share a texture and a clip.
    size_t start = 0;
    while (start < _quads.size()) {
        const Quad& first = _quads[start];
        size_t end = start + 1;
        const auto same = [&](const Quad& q) {
            return q.Texture == first.Texture && q.AlphaOnly == first.AlphaOnly && q.Clip.X == first.Clip.X &&
                   q.Clip.Y == first.Clip.Y && q.Clip.Width == first.Clip.Width && q.Clip.Height == first.Clip.Height;
        };
        while (end < _quads.size() && same(_quads[end])) ++end;
        glBindTexture(GL_TEXTURE_2D, first.AlphaOnly ? atlas : first.Texture);
        glUniform1f(alphaOnly, first.AlphaOnly ? 1.f : 0.f);
        const Rect clip =
            first.Clip.Intersect({0, 0, static_cast<float>(target.Width()), static_cast<float>(target.Height())});
        glScissor(static_cast<GLint>(std::floor(clip.X)), static_cast<GLint>(std::floor(clip.Y)),
                  static_cast<GLsizei>(std::ceil(clip.Width)), static_cast<GLsizei>(std::ceil(clip.Height)));
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(start * 6), static_cast<GLsizei>((end - start) * 6));
        start = end;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    _quads.clear();
}

}  // namespace bly
