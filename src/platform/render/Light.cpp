/*
 * Registers a light with the shared renderer while it is enabled, and packs its settings and its
 * object's pose into a plain LightData on request.
 */
#include "platform/render/Light.h"

#include "platform/render/Renderer.h"
#include "platform/scene/Schema.h"

namespace bly {

void Light::Describe(Schema& s) {
    s.Field("Type", &Light::Type)
        .Field("Color", &Light::Tint)
        .Field("Intensity", &Light::Intensity)
        .Field("Range", &Light::Range)
        .Field("SpotAngle", &Light::SpotAngle)
        .Field("CullingMask", &Light::CullingMask)
        .Field("Shadows", &Light::Shadows);
}

LightData Light::MakeData() const {
    LightData data;
    data.Type = Type;
    data.Position = Object().Position();
    data.Direction = Object().Forward();
    data.Tint = Tint;
    data.Intensity = Intensity;
    data.Range = std::max(Range, 0.f);
    // Keeps half the angle between .5 and 89.5 degrees, so its cosine stays above 0.
    data.SpotAngle = Clamp(SpotAngle, 1, 179);
    data.CullingMask = CullingMask;
    // Shadows set on a point or spot light is dropped here.
    data.Shadows = Shadows && Type == LightType::Directional;
    return data;
}

void Light::OnEnable() {
    Shared<Renderer>().Add(*this);
}

void Light::OnDisable() {
    if (Renderer* renderer = SharedStore::Find<Renderer>()) renderer->Remove(*this);
}

}  // namespace bly
