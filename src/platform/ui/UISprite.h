#pragma once

#include <string>

#include "platform/render/Canvas.h"
#include "platform/scene/EnumNames.h"
#include "platform/ui/UIWidget.h"

namespace bly {

enum class SpriteType { Simple, Sliced, Filled };

inline EnumNames<SpriteType> NamesOf(SpriteType) {
    return {{"Simple", SpriteType::Simple}, {"Sliced", SpriteType::Sliced}, {"Filled", SpriteType::Filled}};
}
inline EnumNames<FillDirection> NamesOf(FillDirection) {
    return {{"Horizontal", FillDirection::Horizontal},
            {"Vertical", FillDirection::Vertical},
            {"Radial", FillDirection::Radial}};
}

/// A picture from the skin ("Rounded", "Circle", "Ring", "Check", "White") or an icon ("icons/<name>.png"), drawn
/// whole, nine-sliced with rounded corners that keep their size, or filled part way.
class UISprite final : public UIWidget {
public:
    std::string Sprite = "White";
    SpriteType Type = SpriteType::Simple;
    FillDirection Fill = FillDirection::Horizontal;
    float FillAmount = 1;  ///< 0..1, for `Filled`.
    /// UI units of a sliced sprite's corners; below 0, the skin's choice for the sprite.
    float Corner = -1;
    /// A sprite may let touches through to what lies below.
    bool Blocks = true;

    static void Describe(Schema& schema);

    bool BlocksTouches() const override;
    void Draw(UIDraw& draw) const override;
};

}  // namespace bly
