#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Math.h"
#include "platform/render/Gl.h"

namespace bly {

class Font;
class RenderTarget;
class ShaderProgram;
class ShaderLibrary;
class Texture;

/// A rectangle in pixels from the bottom left of the screen.
struct Rect {
    float X = 0, Y = 0, Width = 0, Height = 0;

    float Right() const { return X + Width; }
    float Top() const { return Y + Height; }
    bool Contains(Vec2 p) const { return p.x >= X && p.y >= Y && p.x <= Right() && p.y <= Top(); }
    Rect Intersect(const Rect& o) const;
};

enum class TextAlign { Left, Center, Right };
enum class FillDirection { Horizontal, Vertical, Radial };

struct TextStyle {
    std::shared_ptr<Font> Face;  ///< None is the game's font.
    float Size = 24;             ///< Pixels from one line to the next, roughly the height of a capital and a half.
    Color Tint = Color::White;
    int Outline = 0;  ///< Pixels; 0 draws none.
    Color OutlineColor = Color::Black;
    TextAlign Align = TextAlign::Left;
    bool Wrap = true;        ///< Breaks lines at the box's width: at spaces, and between Chinese characters.
    bool ColorCodes = true;  ///< "[FF0000]red[-]" changes the colour; "[FF000080]" sets alpha too.
    float LineSpacing = 1;
};

/// The 2D layer drawn over the 3D scene. Calls collect quads during the frame; `Flush` sorts them by depth (lower
/// first, ties in call order) and draws them with blending. Colours are sRGB and straight alpha, as authored.
/// Quads drawn under one alpha below 1 fade as a group: they are drawn opaque into a layer that is then laid on the
/// screen at that alpha, so what they cover of each other (a panel over its shadow, a letter over its outline) stays
/// covered. A widget toolkit builds on this; it knows nothing of widgets.
class Canvas {
public:
    Canvas();
    ~Canvas();

    /// Later quads at the same depth cover earlier ones.
    void SetDepth(int depth) { _depth = depth; }
    /// Fades everything drawn until it is set again, as one group when it is below 1.
    void SetAlpha(float alpha) { _alpha = alpha; }
    /// Nothing is drawn outside the rectangle, until popped. Nested clips intersect.
    void PushClip(const Rect& rect);
    void PopClip();

    /// A coloured quad, textured if given; `uv` is u0, v0, u1, v1.
    void DrawQuad(const Rect& rect, const Color& color, Texture* texture = nullptr, Vec4 uv = {0, 0, 1, 1});
    /// A quad of any shape, such as a turned sprite: corners bottom left, bottom right, top right, top left.
    void DrawQuad(const Vec2 (&corners)[4], const Color& color, Texture* texture = nullptr, Vec4 uv = {0, 0, 1, 1});
    /// A nine-sliced sprite: `border` is left, bottom, right, top in texels of the texture, drawn at that many pixels
    /// times `borderScale`; the middle stretches.
    void DrawSliced(const Rect& rect, Texture& texture, Vec4 border, const Color& color = Color::White,
                    float borderScale = 1);
    /// Part of a sprite: `amount` 0..1 from the left, the bottom, or clockwise from the top for radial.
    void DrawFilled(const Rect& rect, Texture* texture, float amount, FillDirection direction,
                    const Color& color = Color::White);
    /// Text in a box: lines start at the top and go down; returns the size the text takes, in pixels.
    Vec2 DrawText(std::string_view utf8, const Rect& box, const TextStyle& style);
    /// The size the text would take, without drawing.
    Vec2 MeasureText(std::string_view utf8, float width, const TextStyle& style);

    /// The game's font as this canvas draws it, loaded on first use. Another canvas that draws with it in its style
    /// shares its glyphs, and the megabytes of their atlas.
    const std::shared_ptr<Font>& DefaultFont();

    /// Draws what was collected into the target and forgets it.
    void Flush(RenderTarget& target, ShaderLibrary& shaders);
    /// Forgets what was collected without drawing it, for a frame that is not drawn.
    void Discard() { _quads.clear(); }
    size_t QuadCount() const { return _quads.size(); }

private:
    struct Quad {
        Vec2 Corners[4];  ///< Bottom left, bottom right, top right, top left.
        Vec2 Uvs[4];
        Color Tint;
        float Fade;  ///< The group alpha it was drawn under.
        GLuint Texture;
        bool AlphaOnly;
        int Depth;
        uint32_t Order;
        Rect Clip;
    };

    void Push(const Vec2 (&corners)[4], const Vec2 (&uvs)[4], const Color& color, GLuint texture, bool alphaOnly);
    Vec2 Layout(std::string_view utf8, const Rect& box, const TextStyle& style, bool draw);
    /// Draws quads [begin, end) of the sorted list, whose vertices start at `begin * 6`, each in its clip.
    void DrawRun(size_t begin, size_t end, RenderTarget& target, GLint mode, GLuint atlas);

    std::vector<Quad> _quads;
    std::vector<Rect> _clips;
    int _depth = 0;
    float _alpha = 1;
    std::shared_ptr<Font> _defaultFont;
    Font* _glyphFont = nullptr;  ///< One font's atlas a frame; a second font would need its own texture id here.
    std::shared_ptr<Texture> _white;
    std::unique_ptr<RenderTarget> _layer;  ///< Where a fading group is drawn before it is laid on the target.
    gl::VertexArray _vao;
    gl::Buffer _buffer;
};

}  // namespace bly
