#pragma once

#include <memory>
#include <string>

#include "platform/core/Color.h"
#include "platform/scene/Component.h"

namespace bly {

class Material;

/// The name board over the depot's door. Its text is drawn once into the board's own texture by the scene's sign
/// text drawer, as soon as the drawer is free.
class DepotSign : public Component {
public:
    std::string Text;
    int FontSize = 40;               ///< Pixels of the board's 256 x 64 texture.
    Color BackColor = Color::White;  ///< Behind the letters, to match the board's face.
    Color Emission = Color::Black;   ///< Lets the board read in the shade as the face beside it does.

    static void Describe(Schema& s);

protected:
    void OnUpdate() override;

private:
    std::shared_ptr<Material> _mat;
};

}  // namespace bly
