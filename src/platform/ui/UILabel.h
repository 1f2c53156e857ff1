#pragma once

#include <string>

#include "platform/core/Color.h"
#include "platform/render/Canvas.h"
#include "platform/scene/EnumNames.h"
#include "platform/ui/UIWidget.h"

namespace bly {

enum class TextOverflow {
    Shrink,        ///< The text gets smaller until it fits the box.
    Clamp,         ///< The text keeps its size; what does not fit is cut off.
    ResizeHeight,  ///< The box grows or shrinks in height to the wrapped text.
    ResizeFreely,  ///< The box takes the text's size; no wrapping.
};

inline EnumNames<TextOverflow> NamesOf(TextOverflow) {
    return {{"Shrink", TextOverflow::Shrink},
            {"Clamp", TextOverflow::Clamp},
            {"ResizeHeight", TextOverflow::ResizeHeight},
            {"ResizeFreely", TextOverflow::ResizeFreely}};
}
inline EnumNames<TextAlign> NamesOf(TextAlign) {
    return {{"Left", TextAlign::Left}, {"Center", TextAlign::Center}, {"Right", TextAlign::Right}};
}

/// Text in its box, centred in height: Latin and Chinese, wrapped at the box's width, with an outline and colour codes
/// ("[FF0000]red[-]"). It is rasterised at the pixel size it is shown at, so it is sharp at every resolution.
class UILabel final : public UIWidget {
public:
    std::string Text;
    float FontSize = .08f;  ///< UI units from one line to the next.
    TextAlign Align = TextAlign::Center;
    TextOverflow Overflow = TextOverflow::Shrink;
    bool Wrap = true;
    float Outline = 0;  ///< UI units; above 0 draws at least one pixel.
    Color OutlineColor = Color::Black;
    bool ColorCodes = true;
    float LineSpacing = 1;

    static void Describe(Schema& schema);

    bool BlocksTouches() const override { return false; }
    void PrepareLayout(Canvas& measure, float pixelsPerUnit) override;
    void Draw(UIDraw& draw) const override;

private:
    TextStyle Style(float pixelsPerUnit, float pixels) const;
    /// The largest pixel size up to the authored one at which the text fits, for `Shrink`.
    float FittingSize(Canvas& canvas, float pixelsPerUnit, float width, float height) const;

    mutable struct {
        std::string Text;
        Vec4 Key{0};
        float Pixels = 0;
    } _fit;  ///< Shrinking measures; the answer holds while nothing changes.
};

}  // namespace bly
