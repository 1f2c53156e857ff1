/*
 * Collects rectangles, sliced images, fills and text as quads and draws them together in Flush.
 * The drawing calls all end in Push, which stamps each quad with the clip, alpha and depth in
 * force at that moment, so later changes do not touch it. Text passes through Layout, which breaks
 * lines and makes one quad for each visible glyph. Flush sorts by depth, uploads one vertex buffer
 * and draws runs of equal fade; a faded run of several quads is first composed in an off-screen
 * layer. Coordinates are pixels with Y pointing up.
 */
#include "platform/render/Canvas.h"

#include <array>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>
#include <span>

#include "platform/render/Font.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"

namespace bly {
namespace {

// The layout must match the attribute pointers set in Flush: position at 0, uv at 2 and tint at 3,
// its bytes read by the shader as 0 to 1.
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
        // The high bits of the lead byte give the sequence length. Zero marks a byte that cannot
        // start one, such as a stray continuation byte.
        int length = byte < 0x80 ? 1 : (byte >> 5) == 6 ? 2 : (byte >> 4) == 14 ? 3 : (byte >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + static_cast<size_t>(length) > text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Strips the length bits from the lead byte, then each following byte adds six bits. For
        // C3 A9 the mask is 1F, leaving 3, and 3 << 6 | 29 gives E9, the letter é.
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
    // The base colour stays at the bottom and is not popped, so back() is valid even after too
    // many "[-]" codes. "a[FF0000]b[-]c" yields three letters, with only b in the parsed colour.
    std::vector<Color> stack{base};
    for (size_t i = 0; i < codes.size(); ++i) {
        if (enabled && codes[i] == '[') {
            // The search stops soon after the longest code, eight digits, could have closed, so an
            // unclosed bracket does not scan the whole text.
            size_t end = i + 1;
            while (end < codes.size() && end - i <= 9 && codes[end] != ']') ++end;
            if (end < codes.size() && codes[end] == ']') {
                std::string inside;
                // Each code point becomes one char, so the length tests below count letters and
                // not UTF-8 bytes.
                for (size_t k = i + 1; k < end; ++k) inside += codes[k] < 128 ? static_cast<char>(codes[k]) : '?';
                if (inside == "-") {
                    if (stack.size() > 1) stack.pop_back();
                    i = end;
                    continue;
                }
                if (inside.size() == 6 || inside.size() == 8) {
                    if (std::optional<Color> color = Color::Parse(inside)) {
                        // Six digits carry no alpha, so the base alpha is used and faded text
                        // stays faded.
                        if (inside.size() == 6) color->A = base.A;
                        stack.push_back(*color);
                        i = end;
                        continue;
                    }
                }
            }
        }
        // Also reached by a bracket that forms no valid code; it is then drawn as ordinary text.
        letters.push_back({codes[i], stack.back()});
    }
    return letters;
}

// Letters, mostly of East Asian scripts, beside which Layout may break a line without a space.
bool IsWide(char32_t code) {
    return code >= 0x2E80 && code < 0xFFF0;
}

}  // namespace

// Rectangles that do not meet give a size of zero, never a negative one: spans 0 to 10 and 20 to
// 30 give X 20 and width 0. Push and Scissor rely on this.
Rect Rect::Intersect(const Rect& o) const {
    const float x0 = std::max(X, o.X), y0 = std::max(Y, o.Y);
    const float x1 = std::min(Right(), o.Right()), y1 = std::min(Top(), o.Top());
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// One white pixel stands in when a quad has no texture, so plain and textured quads share a shader
// mode.
Canvas::Canvas() : _white(Texture::FromImage(Image(1, 1, Color::White), TextureWrap::Clamp, true, false)) {}

// Defined where RenderTarget is a complete type, which the unique_ptr holding the layer needs in
// order to delete it.
Canvas::~Canvas() = default;

// A nested clip can only shrink the one around it. Each push needs its own pop, because Flush
// leaves the stack as it is.
void Canvas::PushClip(const Rect& rect) {
    _clips.push_back(_clips.empty() ? rect : _clips.back().Intersect(rect));
}

void Canvas::PopClip() {
    if (!_clips.empty()) _clips.pop_back();
}

// Corners must run around the edge, since Flush cuts the quad into triangles 0-1-2 and 0-2-3.
void Canvas::Push(const Vec2 (&corners)[4], const Vec2 (&uvs)[4], const Color& color, GLuint texture, bool alphaOnly) {
    Quad quad;
    for (int i = 0; i < 4; ++i) {
        quad.Corners[i] = corners[i];
        quad.Uvs[i] = uvs[i];
    }
    quad.Tint = color;
    // Fade stays apart from the tint so that Flush can fade a whole group at once instead of quad
    // by quad.
    quad.Fade = Clamp01(_alpha);
    quad.Texture = texture;
    quad.AlphaOnly = alphaOnly;
    quad.Depth = _depth;
    quad.Order = static_cast<uint32_t>(_quads.size());
    // Without a clip, a huge rectangle stands for no limit, so later code needs no special case.
    // Quads that could not show are dropped just below.
    quad.Clip = _clips.empty() ? Rect{-1e9f, -1e9f, 2e9f, 2e9f} : _clips.back();
    if (quad.Tint.A * quad.Fade <= 0 || quad.Clip.Width <= 0 || quad.Clip.Height <= 0) return;
    _quads.push_back(quad);
}

// uv holds the texture coordinates of the bottom left corner in x and y, and of the top right
// corner in z and w.
void Canvas::DrawQuad(const Rect& r, const Color& color, Texture* texture, Vec4 uv) {
    const Vec2 corners[4] = {{r.X, r.Y}, {r.Right(), r.Y}, {r.Right(), r.Top()}, {r.X, r.Top()}};
    const Vec2 uvs[4] = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}};
    Push(corners, uvs, color, texture ? texture->Handle() : _white->Handle(), false);
}

void Canvas::DrawQuad(const Vec2 (&corners)[4], const Color& color, Texture* texture, Vec4 uv) {
    const Vec2 uvs[4] = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}};
    Push(corners, uvs, color, texture ? texture->Handle() : _white->Handle(), false);
}

// The border is left, bottom, right, top in texture pixels. borderScale changes its size on screen
// only; the texture coordinates use the unscaled border.
void Canvas::DrawSliced(const Rect& r, Texture& texture, Vec4 border, const Color& color, float borderScale) {
    const float tw = static_cast<float>(std::max(texture.Width(), 1)),
                th = static_cast<float>(std::max(texture.Height(), 1));
    // Borders shrink together when the rectangle is smaller than both of them.
    float left = border.x * borderScale, bottom = border.y * borderScale, right = border.z * borderScale,
          top = border.w * borderScale;
    // With borders of 20 and 20 in a width of 30 the factor is 0.75: each becomes 15, the middle
    // column has no width, and the loop skips it.
    const float fitX = left + right > r.Width ? r.Width / (left + right) : 1;
    const float fitY = bottom + top > r.Height ? r.Height / (bottom + top) : 1;
    left *= fitX, right *= fitX, bottom *= fitY, top *= fitY;
    const float xs[4] = {r.X, r.X + left, r.Right() - right, r.Right()};
    const float ys[4] = {r.Y, r.Y + bottom, r.Top() - top, r.Top()};
    // The cuts as fractions of the texture: borders of 16 in a width of 64 give 0, 0.25, 0.75 and
    // 1.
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
    // Straight fills cut the rectangle and its texture coordinates by the same share, so the image
    // is uncovered rather than squeezed.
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
    // A full turn takes 48 wedges of 7.5 degrees and a part takes its share, rounded up: 0.25
    // gives 12.
    const int steps = std::max(1, static_cast<int>(std::ceil(Steps * amount)));
    const Vec2 centre{r.X + r.Width * .5f, r.Y + r.Height * .5f};
    const auto at = [&](float t) {
        const float angle = t * 2 * Pi;
        // Out to the rectangle's edge, so a full fill covers the whole sprite.
        Vec2 dir{std::sin(angle), std::cos(angle)};
        // Pushes the point from the unit circle out to a square: at 45 degrees (0.707, 0.707)
        // becomes (1, 1), the corner. In a full fill, steps 6, 18, 30 and 42 land on the corners,
        // so none is cut off.
        const float scale = 1 / std::max(std::abs(dir.x), std::abs(dir.y));
        dir *= scale;
        return Vec2{centre.x + dir.x * r.Width * .5f, centre.y + dir.y * r.Height * .5f};
    };
    const auto uvOf = [&](Vec2 p) { return Vec2{(p.x - r.X) / r.Width, (p.y - r.Y) / r.Height}; };
    for (int i = 0; i < steps; ++i) {
        const float t0 = amount * static_cast<float>(i) / static_cast<float>(steps);
        const float t1 = amount * static_cast<float>(i + 1) / static_cast<float>(steps);
        const Vec2 a = at(t0), b = at(t1);
        // Repeating a leaves the quad's second triangle without area, so only the wedge shows.
        const Vec2 corners[4] = {centre, b, a, a};
        const Vec2 uvs[4] = {uvOf(centre), uvOf(b), uvOf(a), uvOf(a)};
        Push(corners, uvs, color, handle, false);
    }
}

Vec2 Canvas::DrawText(std::string_view utf8, const Rect& box, const TextStyle& style) {
    return Layout(utf8, box, style, true);
}

// Runs the same line breaking as DrawText, so the size matches a draw with the same width and
// style. A width of zero or less turns wrapping off.
Vec2 Canvas::MeasureText(std::string_view utf8, float width, const TextStyle& style) {
    return Layout(utf8, {0, 0, width, 0}, style, false);
}

const std::shared_ptr<Font>& Canvas::DefaultFont() {
    if (!_defaultFont) _defaultFont = Font::Default();
    return _defaultFont;
}

// Works in two phases: it finds the line ranges and their widths, then pushes glyph quads if asked
// to draw. The size returned is that of the text, which may be taller than the box.
Vec2 Canvas::Layout(std::string_view utf8, const Rect& box, const TextStyle& style, bool draw) {
    Font& font = style.Face ? *style.Face : *DefaultFont();
    const int pixels = std::max(4, static_cast<int>(std::lround(style.Size)));
    const std::vector<Letter> letters = ApplyColorCodes(Decode(utf8), style.Tint, style.ColorCodes);
    // Whole-pixel line heights and ascenders keep the spacing between baselines even.
    const float lineHeight = std::round(font.LineHeight(pixels) * style.LineSpacing);
    const float ascender = std::round(font.Ascender(pixels));

    // Greedy lines: break at the last chance before the width runs out.
    struct Line {
        size_t Begin, End;
        float Width;
    };
    std::vector<Line> lines;
    size_t begin = 0;
    // The test includes the end, so empty text still makes one line, and "a\n" makes two, the
    // second empty.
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
            // The i > begin test lets at least one letter onto each line, so a box narrower than a
            // letter cannot stall the loop.
            if (style.Wrap && box.Width > 0 && width + advance > box.Width && i > begin) {
                // With no earlier chance the word is cut before this letter. A wide letter may
                // also start the next line itself.
                if (breakAt == std::string::npos || IsWide(code)) breakAt = i, widthAtBreak = width;
                break;
            }
            // The break falls before the space, so that space does not count in the width used for
            // alignment.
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
        // With letters 10 wide and a box of 50, "abc defg" overflows at e. The break noted at the
        // space gives a first line of 3 letters and width 30, and the next starts at d.
        lines.push_back({begin, breakAt, widthAtBreak});
        // Skipping spaces keeps the new line flush. It also moves past a break noted at the line's
        // very first space, where begin would otherwise not advance. Spaces after a newline are
        // kept.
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
    // Outlines for the whole text go first, then the fills, so no outline covers a neighbour's
    // fill. Without an outline only the second pass runs.
    for (int pass = style.Outline > 0 ? 0 : 1; pass < 2; ++pass) {
        const int outline = pass == 0 ? style.Outline : 0;
        for (size_t n = 0; n < lines.size(); ++n) {
            const Line& line = lines[n];
            float x = box.X;
            if (style.Align == TextAlign::Center) x += (box.Width - line.Width) * .5f;
            if (style.Align == TextAlign::Right) x += box.Width - line.Width;
            x = std::round(x);
            // Y points up, so lines step downwards: a top of 100, ascender 12 and line height 16
            // put baselines at 88 and 72.
            const float baseline = std::round(box.Top() - ascender - lineHeight * static_cast<float>(n));
            for (size_t i = line.Begin; i < line.End; ++i) {
                // The fill glyph is fetched in both passes because its advance moves the pen,
                // which keeps outline and fill aligned.
                const Glyph& fill = font.Get(letters[i].Code, pixels);
                const Glyph& glyph = outline ? font.Get(letters[i].Code, pixels, outline) : fill;
                if (glyph.Size.x > 0) {
                    const Vec2 p{x + glyph.Offset.x, baseline + glyph.Offset.y};
                    const Vec2 corners[4] = {p, {p.x + glyph.Size.x, p.y}, p + glyph.Size, {p.x, p.y + glyph.Size.y}};
                    const Vec4& uv = glyph.Uv;
                    const Vec2 uvs[4] = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}};
                    // The letter's alpha also scales the outline's, so a half-clear letter does
                    // not keep a solid rim.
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

namespace {

/// How the canvas shader reads its texture, as `u_mode` takes it.
enum CanvasMode : GLint { ColorMode = 0, GlyphMode = 1, LayerMode = 2 };

/// The pixels a run of quads can touch, within their clips and the target.
Rect Reach(std::span<const Vec2> corners, const Rect& clip) {
    // Starts inside out, so the first corner sets both bounds.
    Vec2 low{1e9f, 1e9f}, high{-1e9f, -1e9f};
    for (const Vec2& corner : corners) {
        low = glm::min(low, corner);
        high = glm::max(high, corner);
    }
    return Rect{low.x, low.y, high.x - low.x, high.y - low.y}.Intersect(clip);
}

// Rounds outwards to keep partly covered pixels: 10.4 to 20.2 becomes start 10 and width 11.
void Scissor(const Rect& rect) {
    const auto x0 = static_cast<GLint>(std::floor(rect.X)), y0 = static_cast<GLint>(std::floor(rect.Y));
    glScissor(x0, y0, static_cast<GLint>(std::ceil(rect.Right())) - x0, static_cast<GLint>(std::ceil(rect.Top())) - y0);
}

}  // namespace

// Expects the program and vertex array to be bound and quad i to own the six vertices from i * 6,
// so quad 3 starts at vertex 18. It leaves the scissor at its last clip.
void Canvas::DrawRun(size_t begin, size_t end, RenderTarget& target, GLint mode, GLuint atlas) {
    const Rect screen{0, 0, static_cast<float>(target.Width()), static_cast<float>(target.Height())};
    // One draw for each stretch of quads that share a texture and a clip.
    while (begin < end) {
        const Quad& first = _quads[begin];
        size_t stop = begin + 1;
        const auto same = [&](const Quad& q) {
            return q.Texture == first.Texture && q.AlphaOnly == first.AlphaOnly && q.Clip.X == first.Clip.X &&
                   q.Clip.Y == first.Clip.Y && q.Clip.Width == first.Clip.Width && q.Clip.Height == first.Clip.Height;
        };
        while (stop < end && same(_quads[stop])) ++stop;
        glBindTexture(GL_TEXTURE_2D, first.AlphaOnly ? atlas : first.Texture);
        glUniform1i(mode, first.AlphaOnly ? GlyphMode : ColorMode);
        Scissor(first.Clip.Intersect(screen));
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(begin * 6), static_cast<GLsizei>((stop - begin) * 6));
        begin = stop;
    }
}

void Canvas::Flush(RenderTarget& target, ShaderLibrary& shaders) {
    if (_quads.empty()) return;
    // A stable sort keeps call order within a depth; text relies on this to have its fills over
    // its outlines.
    std::stable_sort(_quads.begin(), _quads.end(), [](const Quad& a, const Quad& b) { return a.Depth < b.Depth; });
    // Runs of quads under the same fade. A run of one quad, or one that is not faded, is drawn straight onto the
    // target with its fade in the vertex alpha; a longer faded run goes through the layer.
    struct Run {
        size_t Begin, End;
        bool Layered;
    };
    std::vector<Run> runs;
    for (size_t i = 0; i < _quads.size();) {
        size_t end = i + 1;
        while (end < _quads.size() && _quads[end].Fade == _quads[i].Fade) ++end;
        // Fading overlapping quads one by one would let the lower ones show through. Two opaque
        // quads at fade 0.5 would cover 75% where they overlap; through the layer they cover 50%
        // everywhere.
        runs.push_back({i, end, _quads[i].Fade < 1 && end - i > 1});
        i = end;
    }
    std::vector<CanvasVertex> vertices;
    vertices.reserve(_quads.size() * 6 + 6);
    for (const Run& run : runs)
        for (size_t i = run.Begin; i < run.End; ++i) {
            const Quad& quad = _quads[i];
            const auto byte = [](float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255)); };
            // A layered run leaves its fade out here, since it is applied when the layer is laid
            // down and would otherwise count twice.
            const float alpha = run.Layered ? quad.Tint.A : quad.Tint.A * quad.Fade;
            const std::array<uint8_t, 4> tint{byte(quad.Tint.R), byte(quad.Tint.G), byte(quad.Tint.B), byte(alpha)};
            for (int corner : {0, 1, 2, 0, 2, 3}) vertices.push_back({quad.Corners[corner], quad.Uvs[corner], tint});
        }
    const size_t layerQuad = _quads.size();  // the six vertices after the quads' lay a layer down; filled per run
    vertices.resize(vertices.size() + 6);
    // Made on the first flush that has quads, so building a canvas does not create them.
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

    // Order comes from the sort alone, so quads neither test nor write depth. Depth testing and
    // culling are still off when Flush returns.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glEnable(GL_SCISSOR_TEST);
    ShaderProgram& program = shaders.Get("canvas");
    glUseProgram(program.Handle());
    const GLint mode = program.Location("u_mode");
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(std::max(program.Unit("u_texture"), 0)));
    // Read only now, after all layout, because the atlas may have grown since the quads were made.
    const GLuint atlas = _glyphFont ? _glyphFont->Atlas() : 0;
    // The viewport and u_screen must change together with the target, or positions would map to
    // the wrong pixels.
    const auto bind = [&](RenderTarget& into) {
        into.Bind();
        glViewport(0, 0, into.Width(), into.Height());
        glUniform2f(program.Location("u_screen"), static_cast<float>(into.Width()), static_cast<float>(into.Height()));
    };
    // Straight alpha over what is there; into an empty layer the same function leaves premultiplied colour.
    const auto straight = [] {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    };
    bind(target);
    straight();
    const Rect screen{0, 0, static_cast<float>(target.Width()), static_cast<float>(target.Height())};
    for (const Run& run : runs) {
        if (!run.Layered) {
            DrawRun(run.Begin, run.End, target, mode, atlas);
            continue;
        }
        if (!_layer) _layer = std::make_unique<RenderTarget>(target.Width(), target.Height());
        // The layer matches the target's size, so a quad lands on the same pixel in both.
        _layer->Resize(target.Width(), target.Height());
        // Grows into the union of what the run can touch; a width of zero means no visible quad
        // has been seen yet.
        Rect reach{0, 0, 0, 0};
        for (size_t i = run.Begin; i < run.End; ++i) {
            const Rect part = Reach(_quads[i].Corners, _quads[i].Clip.Intersect(screen));
            if (part.Width <= 0 || part.Height <= 0) continue;
            const float x0 = reach.Width > 0 ? std::min(reach.X, part.X) : part.X;
            const float y0 = reach.Width > 0 ? std::min(reach.Y, part.Y) : part.Y;
            const float x1 = reach.Width > 0 ? std::max(reach.Right(), part.Right()) : part.Right();
            const float y1 = reach.Width > 0 ? std::max(reach.Top(), part.Top()) : part.Top();
            reach = {x0, y0, x1 - x0, y1 - y0};
        }
        if (reach.Width <= 0 || reach.Height <= 0) continue;
        // Whole-pixel edges make the clear and the final lay-down cover exactly the same pixels.
        reach = {std::floor(reach.X), std::floor(reach.Y), std::ceil(reach.Right()) - std::floor(reach.X),
                 std::ceil(reach.Top()) - std::floor(reach.Y)};
        bind(*_layer);
        // The scissor also limits glClear, so it must come first. Pixels outside the reach may
        // hold older drawing, but the lay-down does not cover them.
        Scissor(reach);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawRun(run.Begin, run.End, *_layer, mode, atlas);
        // The layer holds premultiplied colour: laid down at the run's fade, over what the target has.
        bind(target);
        const Vec2 size{static_cast<float>(target.Width()), static_cast<float>(target.Height())};
        const Vec2 corners[4] = {
            {reach.X, reach.Y}, {reach.Right(), reach.Y}, {reach.Right(), reach.Top()}, {reach.X, reach.Top()}};
        // Fade goes into all four channels because premultiplied colour has to shrink along with
        // its alpha.
        const auto fade = static_cast<uint8_t>(std::lround(_quads[run.Begin].Fade * 255));
        CanvasVertex lay[6];
        int n = 0;
        for (int corner : {0, 1, 2, 0, 2, 3})
            lay[n++] = {corners[corner], corners[corner] / size, {fade, fade, fade, fade}};
        // Overwrites the spare slot behind the quads, which each layered run reuses. This relies
        // on the canvas buffer still being bound.
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(layerQuad * 6 * sizeof(CanvasVertex)), sizeof(lay), lay);
        // The layer's colour already carries its alpha; multiplying by it again would darken soft
        // edges.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindTexture(GL_TEXTURE_2D, _layer->ColorTexture()->Handle());
        glUniform1i(mode, LayerMode);
        // Set again because DrawRun narrowed the scissor to its own clips.
        Scissor(reach);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(layerQuad * 6), 6);
        // Later runs expect the ordinary blend again.
        straight();
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    // Quads last for one flush; the next starts empty.
    _quads.clear();
}

}  // namespace bly
