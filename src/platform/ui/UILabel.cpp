/*
 * Turns a label's authored sizes into whole-pixel text and paints it. PrepareLayout serves the two
 * resizing modes by writing the measured text size back into Size, while Draw settles the pixel
 * size at paint time and, in Shrink mode, asks FittingSize for it. All of them take their text
 * settings from Style, so measuring and drawing agree on outline, wrapping and spacing.
 * FittingSize keeps its last answer in _fit, which is mutable because Draw is const.
 */
#include "platform/ui/UILabel.h"

#include <cmath>

#include "platform/scene/Schema.h"

namespace bly {
namespace {

constexpr float MinPixels = 6;  ///< Shrinking stops here; smaller would not be read.

}  // namespace

void UILabel::Describe(Schema& s) {
    UIWidget::Describe(s);
    s.Field("Text", &UILabel::Text)
        .Field("FontSize", &UILabel::FontSize)
        .Field("Align", &UILabel::Align)
        .Field("Overflow", &UILabel::Overflow)
        .Field("Wrap", &UILabel::Wrap)
        .Field("Outline", &UILabel::Outline)
        .Field("OutlineColor", &UILabel::OutlineColor)
        .Field("ColorCodes", &UILabel::ColorCodes)
        .Field("LineSpacing", &UILabel::LineSpacing);
}

TextStyle UILabel::Style(float pixelsPerUnit, float pixels) const {
    TextStyle style;
    style.Size = pixels;
    style.Tint = Tint;
    // A thin outline still gets one pixel: .001 units at 360 pixels per unit is .36, which rounds
    // to 0 and is raised to 1.
    if (Outline > 0) style.Outline = std::max(1, static_cast<int>(std::lround(Outline * pixelsPerUnit)));
    style.OutlineColor = OutlineColor;
    style.Align = Align;
    style.Wrap = Wrap && Overflow != TextOverflow::ResizeFreely;
    style.ColorCodes = ColorCodes;
    style.LineSpacing = LineSpacing;
    return style;
}

void UILabel::PrepareLayout(Canvas& measure, float ppu) {
    if (Overflow != TextOverflow::ResizeFreely && Overflow != TextOverflow::ResizeHeight) return;
    const float pixels = std::max(MinPixels, std::round(FontSize * ppu));
    const TextStyle style = Style(ppu, pixels);
    const float outline = 2.f * static_cast<float>(style.Outline);
    // Empty text keeps the height of one line, so a label without text does not collapse; its
    // width counts as 0.
    const Vec2 size = Text.empty() ? Vec2{0, std::round(FontSize * ppu)}
                                   : measure.MeasureText(Text, style.Wrap ? Size.x * ppu : 0, style);
    if (Overflow == TextOverflow::ResizeFreely) Size.x = (size.x + outline + 1) / ppu;
    Size.y = (size.y + outline) / ppu;
}

// Starts at the authored size and steps down by estimates, so the result may be somewhat smaller
// than the largest size that fits. At MinPixels it stops whether or not the text fits.
float UILabel::FittingSize(Canvas& canvas, float ppu, float width, float height) const {
    const float wanted = std::max(MinPixels, std::round(FontSize * ppu));
    const Vec4 key{wanted, width, height, ppu};
    if (_fit.Text == Text && _fit.Key == key) return _fit.Pixels;
    float pixels = wanted;
    // Each try scales by how much the text overflows; a few tries settle it.
    for (int attempt = 0; attempt < 8 && pixels > MinPixels; ++attempt) {
        TextStyle style = Style(ppu, pixels);
        const Vec2 size = canvas.MeasureText(Text, width, style);
        const float outline = 2.f * static_cast<float>(style.Outline);
        const float overflow =
            std::max((size.x + outline) / std::max(width, 1.f), (size.y + outline) / std::max(height, 1.f));
        if (overflow <= 1) break;
        // Dividing by at least 1.05 and flooring makes each try smaller. With 40 pixels and an
        // overflow of 1.6 this gives 25, and the wrapping step below then takes it to 24.
        pixels = std::max(MinPixels, std::floor(pixels / std::max(overflow, 1.05f)));
        if (Wrap) pixels = std::max(MinPixels, std::floor(pixels * .97f));
    }
    _fit = {Text, key, pixels};
    return pixels;
}

void UILabel::Draw(UIDraw& draw) const {
    if (Text.empty()) return;
    // Text follows the scales above it, so a pulse or a zoom grows it, and stays sharp as it does.
    const float ppu = draw.PixelsPerUnit * UiScale();
    const Rect box = draw.PixelRect(*this);
    float pixels = std::max(MinPixels, std::round(FontSize * ppu));
    if (Overflow == TextOverflow::Shrink) pixels = FittingSize(draw.Target, ppu, box.Width, box.Height);
    const TextStyle style = Style(ppu, pixels);
    const Vec2 size = draw.Target.MeasureText(Text, style.Wrap ? box.Width : 0, style);
    // Centred in height; the text box starts at the top of the first line.
    const float top = std::round(box.Y + (box.Height + size.y) * .5f);
    // Y points up, so the box's lower edge is its top minus the text height. A box at 100, 60
    // high, with text 40 high gives a top of 150 and a bottom of 110, 10 pixels free on both
    // sides.
    const Rect textBox{box.X, top - size.y, box.Width, size.y};
    if (Overflow == TextOverflow::Clamp) draw.Target.PushClip(box);
    draw.Target.DrawText(Text, textBox, style);
    if (Overflow == TextOverflow::Clamp) draw.Target.PopClip();
}

}  // namespace bly
