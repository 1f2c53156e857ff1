#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Math.h"

namespace bly {

class Texture;

/// One picture a sprite can name.
struct SpriteFrame {
    std::shared_ptr<Texture> Picture;  ///< None for "Empty", which draws nothing.
    Vec4 Border{0};                    ///< Texels of a sliced picture's corners: left, bottom, right, top.
    float Corner = 0;                  ///< UI units that the corners take on the screen by default.
};

/// The one look of the UI: `Shared<UISkin>()`. Its palette and sizes come from "ui/skin.json"; its shapes are drawn
/// here, smooth at any size, and icons are "icons/<name>.png" of the built assets. A name it does not know draws as
/// a rounded shape in the sprite's colour, with one debug line.
class UISkin {
public:
    UISkin();
    ~UISkin();

    /// A colour of the palette by name; none for a name it does not have.
    std::optional<Color> PaletteColor(const std::string& name) const;
    const SpriteFrame& Frame(const std::string& name);
    /// Whether a name is a shape of the skin or an icon that exists.
    bool Has(const std::string& name) const;

private:
    std::map<std::string, Color> _palette;
    float _corner = .05f;
    std::map<std::string, SpriteFrame> _frames;
};

}  // namespace bly
