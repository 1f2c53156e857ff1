#pragma once

#include <memory>
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Math.h"

namespace bly {

class Material;
class Schema;

/// One keyframe of the climate: how sun, ambient light, fog, sky and view distance look at a time of day, or in a
/// kind of weather. The climate blends the two keyframes around the time and applies the blend to the scene.
struct ZoClimateData {
    std::string name;  ///< For the log.
    float time = 0;    ///< Time of day 0..1 at which the keyframe applies.
    float SunIntensity = 1;
    Color SunColor = Color::White;
    Vec3 SunAngle{50, -30, 0};                  ///< Euler angles of the sun light, degrees.
    Color FogColor = Color::FromRgb(0xBFD4E6);  ///< Also the sky at the horizon, so the fog meets it.
    float FogStart = 60;                        ///< Metres.
    float FogEnd = 250;
    Color AmbientColor = Color::FromRgb(0x8A9BB0);
    Color SkyColor = Color::FromRgb(0x3F7FD1);  ///< The sky overhead.
    float CameraFarClip = 1000;                 ///< Metres.
    // The sky's details, which a plain tint cannot give.
    Color AmbientGround = Color::FromRgb(0x5E5A50);
    float Clouds = .4f;  ///< Cover 0..1.
    Color CloudColor = Color::White;
    float Stars = 0;  ///< 0 by day, 1 at full night.

    static void Describe(Schema& s);

    /// Every field but the name and the time.
    void Set(const ZoClimateData& cd);
    /// "[ZoClimateData: noon]"
    std::string ToString() const;

    /// Colours, intensities, distances by straight lines with `t` clamped to 0..1; the sun's angle along the shorter
    /// arc between the two rotations. Name and time stay as they are in `res`.
    static void Interpolate(const ZoClimateData& from, const ZoClimateData& to, float t, ZoClimateData& res);
    static ZoClimateData Interpolate(const ZoClimateData& from, const ZoClimateData& to, float t);
};

/// A night or snow swap of one shared material: switched on, `Target` looks like `Active`; off, like `Inactive`.
struct MaterialMap {
    std::shared_ptr<Material> Target;
    std::shared_ptr<Material> Active;
    std::shared_ptr<Material> Inactive;

    static void Describe(Schema& s);
    void Switch(bool on) const;
    /// `target` takes the shader, the drawing modes and every property of `source`, keeping its own name.
    static void CopyLook(Material& target, const Material& source);
};

}  // namespace bly
