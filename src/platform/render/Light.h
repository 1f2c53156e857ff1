#pragma once

#include "platform/core/Color.h"
#include "platform/render/RenderTypes.h"
#include "platform/scene/Component.h"
#include "platform/scene/EnumNames.h"

namespace bly {

inline EnumNames<LightType> NamesOf(LightType) {
    return {{"Directional", LightType::Directional}, {"Point", LightType::Point}, {"Spot", LightType::Spot}};
}

/// Light from its object: a sun shines along the object's forward axis, a point light from where it stands, a spot
/// light along forward in a cone. Each lit object takes the lights nearest it (see `QualitySettings`); only the sun
/// casts shadows.
///     {"type": "Light", "Type": "Point", "Color": "#FFC880", "Intensity": 7, "Range": 13}
class Light final : public Component {
public:
    static void Describe(Schema& s);

    LightType Type = LightType::Point;
    Color Tint = Color::White;
    float Intensity = 1;
    float Range = 10;            ///< Metres.
    float SpotAngle = 45;        ///< Degrees, the whole cone.
    uint32_t CullingMask = ~0u;  ///< The layers it lights.
    bool Shadows = false;        ///< For the sun.

    LightData MakeData() const;

private:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace bly
