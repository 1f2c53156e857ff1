#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Color.h"
#include "platform/core/Json.h"
#include "platform/core/Math.h"

namespace bly {

class AudioClip;
class AudioSource;
class Collider;
class Material;
class SceneObject;

/// Small stateless helpers that every part of the game reaches: callback types, tolerant readers of decoded JSON, the
/// game's time base, duration texts, the cipher and digest of the save, and a little geometry.
namespace RuTools {

using Callback = std::function<void()>;
/// One typed argument, never a boxed array of values.
template <class T>
using CallbackArg = std::function<void(const T&)>;
/// A pluggable check, such as a route-search filter.
template <class T>
using IsCallbackArg = std::function<bool(const T&)>;

inline constexpr Color orange{1, .55f, 0, 1};     ///< Warning tint of the fuel gauges.
inline constexpr Color darkgreen{0, .67f, 0, 1};  ///< Good state: gauges, dialog texts, active HUD buttons.
inline constexpr Color reflectiongrey{.58f, .58f, .6f, 1};
inline constexpr std::string_view gHexMap = "0123456789ABCDEF";

// Readers of a decoded dictionary. A `dict` that is not an object counts as none; an absent key gives the default
// (0, false, the empty text). Integers arrive as 64-bit numbers and fractions as doubles.

/// Integers keep their low 32 bits; fractions round to the nearest, halves to even; texts are parsed; else 0.
int GetDictInt(std::string_view key, const Json& dict);
int64_t GetDictLong(std::string_view key, const Json& dict);
float GetDictFloat(std::string_view key, const Json& dict);
/// Numbers are true when not 0; the texts "true" and "false" in any case are read; else false.
bool GetDictBool(std::string_view key, const Json& dict);
/// None for a value that is there but is not text (null included).
std::optional<std::string> GetDictString(std::string_view key, const Json& dict);
/// Any JSON number, flag or numeric text as a float; 0 for anything else.
float GetFloat(const Json& value);
/// A number as a double narrowed to a float.
float ToFloat(const Json& value);
/// The general number conversion of reported values: flags count 1 or 0, fractions round half to even, texts are
/// parsed; 0 for anything else.
int ToInt(const Json& value);
/// The same in 64 bits.
int64_t ToLong(const Json& value);

/// Whole seconds since 2018-01-01 00:00 UTC by `Shared<Clock>()`, never negative: the game's absolute time base.
int Seconds();
/// "1 day 2 hours 3 minutes 4 seconds"; the empty text for 0.
std::string FormatTime(int64_t secs);
/// "< 1 minute", "1 minute", "5 minutes".
std::string FormatMinutes(int64_t secs);
/// Two upper-case digits a byte.
std::string GetHexString(std::string_view bytes);
/// Model name, ", ", graphics device name.
std::string GetDeviceDescription();

// The save's cipher: AES-256-CBC with PKCS#7 padding, key and initialisation vector from one PBKDF2-HMAC-SHA1 stream
// of 1000 rounds (32 key bytes, then 16 vector bytes). Every failure is logged and answers none.

std::optional<std::string> EncryptBytes(std::string_view input, std::string_view password, std::string_view salt);
std::optional<std::string> DecryptBytes(std::string_view input, std::string_view password, std::string_view salt);
/// Base64 of the encrypted text.
std::optional<std::string> Encrypt(std::string_view text, std::string_view password, std::string_view salt);
/// Base64 in, text out.
std::optional<std::string> Decrypt(std::string_view base64, std::string_view password, std::string_view salt);
/// The 16-byte digest.
std::string GetMD5(std::string_view text);
std::string GetBase64(std::string_view bytes);
/// Base64 with every '/' as '~', so that it can stand in a path.
std::string GetBase64pel(std::string_view bytes);
std::optional<std::string> GetBytes(std::string_view base64);

// Scene and geometry.

/// The first child of that name; with `recursion` each child's branch is searched before its next sibling.
SceneObject* FindChildTransform(std::string_view name, const SceneObject& parent, bool recursion);
SceneObject& GetRootTransform(SceneObject& tf);
/// True for `tf` itself too.
bool IsParentTransform(const SceneObject& tf, const SceneObject& parent);
/// Gives `destination` the shader of `source`, with its blending, culling and depth state, then copies every property
/// of `source` onto it. Properties that only `destination` has stay.
void CopyMaterial(Material& destination, const Material& source);
/// Lets the object's own collider pass through `col` (or meet it again), when that collider is there and enabled; with
/// `recursive`, the same for every object below, depth first, switched-off branches included. A collider is never
/// paired with itself.
void IgnoreCollision(const SceneObject& go, const Collider& col, bool ignore, bool recursive);
/// The box along the world's axes that starts as a point at the object's position and grows to hold every box
/// collider taking part in the physics on the object and below it.
Bounds CalculateBounds(const SceneObject& go);
/// Sets the source's volume to the player's effects volume, then plays the clip once over whatever plays there.
/// Without a clip only the volume is set.
void PlayOneShot(AudioSource& audio, std::shared_ptr<AudioClip> clip);
/// Turns about the vertical axis only, to face the target taken at the object's own height.
void LookAtTarget(SceneObject& transf, const Vec3& target);
/// Degrees between the two on the ground plane, positive when `vec2` lies to the right of `vec1`.
float SidedAngle(const Vec3& vec1, const Vec3& vec2);
constexpr float cDistanceSq(float x0, float y0, float x1, float y1) {
    return (x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0);
}
/// The point at `t` of the arc from `p0` to `p1` with control point `c`.
Vec3 GetQuadradicBezierArc(const Vec3& p0, const Vec3& p1, const Vec3& c, float t);
inline constexpr float StandardGravity = 9.81f;  ///< m/s², the physics' default pull.
/// The launch velocity that reaches `target` from `origin` when thrown `angle` degrees up; `gravity` in m/s².
Vec3 GetProjectileSpeed(const Vec3& target, const Vec3& origin, float angle, float gravity);
/// The same under the physics' own pull.
Vec3 GetProjectileSpeed(const Vec3& target, const Vec3& origin, float angle);
/// Degrees above the ground plane, negative when the target lies below.
float ElevationAngle(const Vec3& target, const Vec3& origin);

constexpr uint32_t RotateLeft(uint32_t value, int count) {
    const unsigned n = static_cast<unsigned>(count) & 31;
    return n == 0 ? value : value << n | value >> (32 - n);
}
constexpr uint32_t RotateRight(uint32_t value, int count) {
    const unsigned n = static_cast<unsigned>(count) & 31;
    return n == 0 ? value : value >> n | value << (32 - n);
}
/// How many entries lead the list before the first empty one.
template <class List>
int GetArrayLength(const List& list) {
    int count = 0;
    for (const auto& entry : list) {
        if (!entry) break;
        ++count;
    }
    return count;
}

}  // namespace RuTools
}  // namespace bly
