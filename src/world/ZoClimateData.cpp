/*
 * Blends one set of light, fog and sky values into another, and switches shared materials between
 * two looks by overwriting the target in place.
 */
#include "world/ZoClimateData.h"

#include "platform/render/Material.h"
#include "platform/scene/Schema.h"

namespace bly {

void ZoClimateData::Describe(Schema& s) {
    s.Field("name", &ZoClimateData::name)
        .Field("time", &ZoClimateData::time)
        .Field("SunIntensity", &ZoClimateData::SunIntensity)
        .Field("SunColor", &ZoClimateData::SunColor)
        .Field("SunAngle", &ZoClimateData::SunAngle)
        .Field("FogColor", &ZoClimateData::FogColor)
        .Field("FogStart", &ZoClimateData::FogStart)
        .Field("FogEnd", &ZoClimateData::FogEnd)
        .Field("AmbientColor", &ZoClimateData::AmbientColor)
        .Field("SkyColor", &ZoClimateData::SkyColor)
        .Field("CameraFarClip", &ZoClimateData::CameraFarClip)
        .Field("AmbientGround", &ZoClimateData::AmbientGround)
        .Field("Clouds", &ZoClimateData::Clouds)
        .Field("CloudColor", &ZoClimateData::CloudColor)
        .Field("Stars", &ZoClimateData::Stars);
}

// The name and time stay, so a keyframe that takes over another's look keeps its place in the day.
void ZoClimateData::Set(const ZoClimateData& cd) {
    const std::string keptName = name;
    const float keptTime = time;
    *this = cd;
    name = keptName;
    time = keptTime;
}

std::string ZoClimateData::ToString() const {
    return "[ZoClimateData: " + name + "]";
}

// `t` is clamped, so a factor outside 0..1 holds the nearer end. `name` and `time` of `res` are
// not written. `res` may be `from` or `to` itself, as each field is read before it is overwritten.
void ZoClimateData::Interpolate(const ZoClimateData& from, const ZoClimateData& to, float t, ZoClimateData& res) {
    t = Clamp01(t);
    res.SunIntensity = Lerp(from.SunIntensity, to.SunIntensity, t);
    res.SunColor = Lerp(from.SunColor, to.SunColor, t);
    // Angles blend as rotations: halfway from 350 to 10 degrees about one axis is 0, where plain
    // numbers would give 180. The weighted sum of two unit quaternions is shorter than 1, hence
    // the normalizing.
    Quat a = FromEuler(from.SunAngle);
    const Quat b = FromEuler(to.SunAngle);
    if (glm::dot(a, b) < 0) a = -a;  // the same rotation; this sign takes the shorter way
    res.SunAngle = ToEuler(glm::normalize(a * (1 - t) + b * t));
    res.FogColor = Lerp(from.FogColor, to.FogColor, t);
    res.FogStart = Lerp(from.FogStart, to.FogStart, t);
    res.FogEnd = Lerp(from.FogEnd, to.FogEnd, t);
    res.AmbientColor = Lerp(from.AmbientColor, to.AmbientColor, t);
    res.SkyColor = Lerp(from.SkyColor, to.SkyColor, t);
    res.CameraFarClip = Lerp(from.CameraFarClip, to.CameraFarClip, t);
    res.AmbientGround = Lerp(from.AmbientGround, to.AmbientGround, t);
    res.Clouds = Lerp(from.Clouds, to.Clouds, t);
    res.CloudColor = Lerp(from.CloudColor, to.CloudColor, t);
    res.Stars = Lerp(from.Stars, to.Stars, t);
}

ZoClimateData ZoClimateData::Interpolate(const ZoClimateData& from, const ZoClimateData& to, float t) {
    ZoClimateData res;
    Interpolate(from, to, t, res);
    return res;
}

void MaterialMap::Describe(Schema& s) {
    s.Field("Target", &MaterialMap::Target)
        .Field("Active", &MaterialMap::Active)
        .Field("Inactive", &MaterialMap::Inactive);
}

// Without a target or the wanted look, the material stays as it is.
void MaterialMap::Switch(bool on) const {
    const std::shared_ptr<Material>& source = on ? Active : Inactive;
    if (Target && source) CopyLook(*Target, *source);
}

// Copies the contents rather than the pointer, so whatever shares the target shows the new look.
// The name is not copied; `ZoClimate::UpdateMaterials` finds targets by it.
void MaterialMap::CopyLook(Material& target, const Material& source) {
    if (&target == &source) return;
    target.Shader = source.Shader;
    target.Blend = source.Blend;
    target.Cull = source.Cull;
    target.DepthWrite = source.DepthWrite;
    target.Queue = source.Queue;
    target.Properties = source.Properties;
}

}  // namespace bly
