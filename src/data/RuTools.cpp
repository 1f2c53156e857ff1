/*
 * Reads loosely typed JSON, encrypts and encodes texts, and works out times, scene lookups and
 * throws as free functions. The dictionary readers share one lookup and answer a default for a
 * missing or unsuitable value, and numbers given as text go through strict parsers. Both cipher
 * directions run through `Cipher`, with Base64 added around it by `Encrypt` and `Decrypt`. Clock,
 * device facts and physics are fetched through `Shared` at the moment of the call.
 */
#include "data/RuTools.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "data/Globals.h"
#include "data/LocalPlayer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Clock.h"
#include "platform/core/Crypto.h"
#include "platform/core/Log.h"
#include "platform/core/Shared.h"
#include "platform/host/GameServices.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PrimitiveColliders.h"
#include "platform/render/Material.h"
#include "platform/scene/SceneObject.h"

namespace bly::RuTools {
namespace {

constexpr int CipherRounds = 1000;
constexpr int KeyBytes = 32;
constexpr int VectorBytes = 16;
constexpr int64_t SecondsPerDay = 86400;
constexpr int64_t SecondsPerHour = 3600;
constexpr int64_t SecondsPerMinute = 60;

// The pointer refers into `dict` and holds only while that is alive and unchanged. Null covers
// both an absent key and a `dict` that is no object.
const Json* Find(std::string_view key, const Json& dict) {
    if (!dict.is_object()) return nullptr;
    const auto found = dict.find(key);
    return found == dict.end() ? nullptr : &*found;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

template <class T>
T ParseInteger(std::string_view text) {
    text = Trim(text);
    // `from_chars` accepts a minus sign but no plus.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    T value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one number that fits: " +12 " gives 12, while "12a", "12.5" and an
    // overflow give 0.
    return error == std::errc{} && end == text.data() + text.size() && !text.empty() ? value : T{0};
}

float ParseFloat(std::string_view text) {
    // `strtof` needs a terminated text, which a view does not promise, hence the copy.
    const std::string trimmed(Trim(text));
    if (trimmed.empty()) return 0;
    char* end = nullptr;
    const float value = std::strtof(trimmed.c_str(), &end);
    // Text left after the number makes the result 0, and so do "inf" and "nan", which `strtof`
    // itself accepts.
    return end == trimmed.c_str() + trimmed.size() && std::isfinite(value) ? value : 0;
}

// Callers test `is_number_integer` first. An unsigned number above the signed range wraps to a
// negative one.
int64_t AsLong(const Json& value) {
    return value.is_number_unsigned() ? static_cast<int64_t>(value.get<uint64_t>()) : value.get<int64_t>();
}

std::string Plural(int64_t count, std::string_view word) {
    return fmt::format("{} {}{}", count, word, count == 1 ? "" : "s");
}

std::optional<std::string> Cipher(std::string_view input, std::string_view password, std::string_view salt,
                                  bool encrypt) {
    // Key and vector come from one stream, so both directions must use the same rounds and the
    // same split; changing either makes existing cipher texts unreadable.
    const std::string stream = Crypto::Pbkdf2(password, salt, CipherRounds, KeyBytes + VectorBytes);
    if (stream.size() != KeyBytes + VectorBytes) return std::nullopt;
    const std::string_view key = std::string_view(stream).substr(0, KeyBytes);
    const std::string_view iv = std::string_view(stream).substr(KeyBytes, VectorBytes);
    return encrypt ? Crypto::AesEncrypt(input, key, iv) : Crypto::AesDecrypt(input, key, iv);
}

}  // namespace

int GetDictInt(std::string_view key, const Json& dict) {
    const Json* value = Find(key, dict);
    if (!value) return 0;
    // The unsigned cast keeps the low bits: 4294967297 reads as 1, where `ToInt` would answer
    // 2147483647.
    if (value->is_number_integer()) return static_cast<int32_t>(static_cast<uint32_t>(AsLong(*value)));
    if (value->is_number_float()) return RoundToInt(static_cast<float>(value->get<double>()));
    if (value->is_string()) return ParseInteger<int32_t>(value->get_ref<const std::string&>());
    return 0;
}

int64_t GetDictLong(std::string_view key, const Json& dict) {
    const Json* value = Find(key, dict);
    if (!value) return 0;
    if (value->is_number_integer()) return AsLong(*value);
    if (value->is_string()) return ParseInteger<int64_t>(value->get_ref<const std::string&>());
    return 0;
}

float GetFloat(const Json& value) {
    if (value.is_number_float()) return static_cast<float>(value.get<double>());
    if (value.is_number_integer()) return static_cast<float>(AsLong(value));
    if (value.is_string()) return ParseFloat(value.get_ref<const std::string&>());
    return 0;
}

float GetDictFloat(std::string_view key, const Json& dict) {
    const Json* value = Find(key, dict);
    return value ? GetFloat(*value) : 0;
}

bool GetDictBool(std::string_view key, const Json& dict) {
    const Json* value = Find(key, dict);
    if (!value) return false;
    if (value->is_boolean()) return value->get<bool>();
    if (value->is_number_integer()) return AsLong(*value) != 0;
    if (value->is_string()) {
        std::string word(Trim(value->get_ref<const std::string&>()));
        std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::tolower(c); });
        return word == "true";
    }
    return false;
}

std::optional<std::string> GetDictString(std::string_view key, const Json& dict) {
    const Json* value = Find(key, dict);
    if (!value) return std::string{};
    if (value->is_string()) return value->get<std::string>();
    return std::nullopt;
}

float ToFloat(const Json& value) {
    if (value.is_number_float()) return static_cast<float>(value.get<double>());
    if (value.is_number_integer()) return static_cast<float>(static_cast<double>(AsLong(value)));
    return 0;
}

int ToInt(const Json& value) {
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    if (value.is_number_integer()) {
        const int64_t whole = AsLong(value);
        return static_cast<int>(std::clamp<int64_t>(whole, INT32_MIN, INT32_MAX));
    }
    if (value.is_number_float()) return RoundToInt(value.get<double>());
    if (value.is_string()) return ParseInteger<int32_t>(value.get_ref<const std::string&>());
    return 0;
}

int64_t ToLong(const Json& value) {
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    if (value.is_number_integer()) return AsLong(value);
    if (value.is_number_float()) {
        const double rounded = RoundTo(value.get<double>());
        // Just under 2^63, about 9.22e18: casting a double outside the 64-bit range is undefined,
        // so huge values are capped first.
        constexpr double limit = 9.2e18;
        return static_cast<int64_t>(std::clamp(rounded, -limit, limit));
    }
    if (value.is_string()) return ParseInteger<int64_t>(value.get_ref<const std::string&>());
    return 0;
}

int Seconds() {
    using namespace std::chrono;
    const Clock::Instant epoch{sys_days{year{2018} / 1 / 1}};
    const double since = (Shared<Clock>().Utc() - epoch).count();
    // A clock set before 2018 gives 0. The range of a 32-bit count lasts into 2086.
    return std::max(0, RoundToInt(since));
}

std::string FormatTime(int64_t secs) {
    secs = std::max<int64_t>(secs, 0);
    std::vector<std::string> parts;
    // Each remainder strips the larger units before dividing: 93784 seconds leave 7384 after the
    // day, which gives 2 hours, then 3 minutes and 4 seconds.
    const int64_t days = secs / SecondsPerDay, hours = secs % SecondsPerDay / SecondsPerHour,
                  minutes = secs % SecondsPerHour / SecondsPerMinute, seconds = secs % SecondsPerMinute;
    if (secs >= SecondsPerDay) parts.push_back(Plural(days, "day"));
    if (hours > 0) parts.push_back(Plural(hours, "hour"));
    if (minutes > 0) parts.push_back(Plural(minutes, "minute"));
    if (seconds > 0) parts.push_back(Plural(seconds, "second"));
    return fmt::format("{}", fmt::join(parts, " "));
}

std::string FormatMinutes(int64_t secs) {
    // Negative times land here too. From one minute up, started minutes are dropped, so 119
    // seconds read "1 minute".
    if (secs < SecondsPerMinute) return "< 1 minute";
    return Plural(secs / SecondsPerMinute, "minute");
}

std::string GetHexString(std::string_view bytes) {
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        // As a signed char, a byte from 128 up would shift to a negative index. 0xAF gives 10 and
        // 15, so "AF".
        const auto b = static_cast<unsigned char>(byte);
        hex += gHexMap[b >> 4];
        hex += gHexMap[b & 15];
    }
    return hex;
}

std::string GetDeviceDescription() {
    const DeviceFacts& device = Shared<DeviceFacts>();
    return device.Model + ", " + device.GraphicsDevice;
}

std::optional<std::string> EncryptBytes(std::string_view input, std::string_view password, std::string_view salt) {
    return Cipher(input, password, salt, true);
}

std::optional<std::string> DecryptBytes(std::string_view input, std::string_view password, std::string_view salt) {
    return Cipher(input, password, salt, false);
}

std::optional<std::string> Encrypt(std::string_view text, std::string_view password, std::string_view salt) {
    std::optional<std::string> bytes = EncryptBytes(text, password, salt);
    if (!bytes) {
        Log::Debug("RuTools: encryption failed");
        return std::nullopt;
    }
    return Crypto::ToBase64(*bytes);
}

// Reverses the steps of `Encrypt`, so it needs the same password and salt; the log tells a damaged
// encoding from a failed decryption.
std::optional<std::string> Decrypt(std::string_view base64, std::string_view password, std::string_view salt) {
    const std::optional<std::string> bytes = Crypto::FromBase64(base64);
    if (!bytes) {
        Log::Debug("RuTools: the cipher text is not Base64");
        return std::nullopt;
    }
    std::optional<std::string> text = DecryptBytes(*bytes, password, salt);
    if (!text) Log::Debug("RuTools: decryption failed (wrong key or broken padding)");
    return text;
}

std::string GetMD5(std::string_view text) {
    return Crypto::Md5(text);
}

std::string GetBase64(std::string_view bytes) {
    return Crypto::ToBase64(bytes);
}

std::string GetBase64pel(std::string_view bytes) {
    std::string text = Crypto::ToBase64(bytes);
    // "~" is not a Base64 character, so the swap is unambiguous and can be undone before decoding.
    std::replace(text.begin(), text.end(), '/', '~');
    return text;
}

std::optional<std::string> GetBytes(std::string_view base64) {
    return Crypto::FromBase64(base64);
}

SceneObject* FindChildTransform(std::string_view name, const SceneObject& parent, bool recursion) {
    for (SceneObject* child : parent.Children()) {
        // A child is tested before its own branch, and `parent` itself is never tested.
        if (child->Name == name) return child;
        if (recursion)
            if (SceneObject* found = FindChildTransform(name, *child, true)) return found;
    }
    return nullptr;
}

SceneObject& GetRootTransform(SceneObject& tf) {
    return tf.Root();
}

bool IsParentTransform(const SceneObject& tf, const SceneObject& parent) {
    return tf.IsWithin(&parent);
}

void CopyMaterial(Material& destination, const Material& source) {
    destination.Shader = source.Shader;
    destination.Blend = source.Blend;
    destination.Cull = source.Cull;
    destination.DepthWrite = source.DepthWrite;
    destination.Queue = source.Queue;
    for (const auto& [name, value] : source.Properties) destination.Properties[name] = value;
}

void IgnoreCollision(const SceneObject& go, const Collider& col, bool ignore, bool recursive) {
    // When this object has no usable collider the walk still goes on, since objects below may have
    // one.
    if (const Collider* own = go.Get<Collider>(); own && own->IsEnabled() && own != &col)
        Shared<Physics>().IgnoreCollision(*own, col, ignore);
    if (!recursive) return;
    for (const SceneObject* child : go.Children()) IgnoreCollision(*child, col, ignore, true);
}

Bounds CalculateBounds(const SceneObject& go) {
    // Starting at the position keeps it inside the result: an object at x 0 with a box from 4 to 6
    // gets 0 to 6, not 4 to 6.
    Bounds bounds = Bounds::Around(go.Position());
    for (const BoxCollider* box : go.GetAllInChildren<BoxCollider>())
        if (box->IsInWorld()) bounds.Enclose(box->WorldBounds());
    return bounds;
}

void PlayOneShot(AudioSource& audio, std::shared_ptr<AudioClip> clip) {
    audio.Volume = LocalPlayer::Instance().SoundFxVolume;
    if (clip) audio.PlayOneShot(std::move(clip));
}

void LookAtTarget(SceneObject& transf, const Vec3& target) {
    const Vec3 position = transf.Position();
    transf.LookAt({target.x, position.y, target.z});
}

float SidedAngle(const Vec3& vec1, const Vec3& vec2) {
    const float angle = Angle(Flat(vec1), Flat(vec2));
    // `Angle` has no sign, so the side comes from the cross product of Up and `vec1`, which points
    // right. With `vec1` along +z that is +x: a `vec2` along +x gives 90, along -x gives -90.
    // Exactly opposite directions give -180.
    return Dot(vec2, Cross(Axis::Up, vec1)) > 0 ? angle : -angle;
}

Vec3 GetQuadradicBezierArc(const Vec3& p0, const Vec3& p1, const Vec3& c, float t) {
    const float u = 1 - t;
    // The weights add up to 1; at t 0.5 they are 0.25, 0.5 and 0.25, so with both ends at height 0
    // and `c` at 4 the arc peaks at 2.
    return u * u * p0 + 2 * t * u * c + t * t * p1;
}

Vec3 GetProjectileSpeed(const Vec3& target, const Vec3& origin, float angle, float gravity) {
    const Vec3 toTarget = target - origin;
    const Vec3 ground = Flat(toTarget);
    const float d = Length(ground);
    const float dy = toTarget.y;
    const float t = std::tan(angle * DegToRad);
    // The ground vector has length `d`, so a rise of `d * t` pitches it by exactly `angle`.
    const Vec3 direction{ground.x, d * t, ground.z};
    float speed = 2;
    // Solves the height equation dy = d*t - g*d*d*(1 + t*t) / (2*v*v) for the speed v. At 45
    // degrees, 10 m away, level and with gravity 9.81, that is sqrt(98.1), about 9.9 m/s. A target
    // above the line of the throw would need the root of a negative number, so the starting value
    // stays. Gravity may have either sign.
    if (dy <= d * t) speed = std::sqrt((t * t + 1) * d * d * std::abs(gravity) / (2 * (d * t - dy)));
    if (!std::isfinite(speed)) speed = 2;  // a target straight ahead at the throw's own height
    return Normalized(direction) * speed;
}

float ElevationAngle(const Vec3& target, const Vec3& origin) {
    const Vec3 toTarget = target - origin;
    float angle = Angle(toTarget, Flat(toTarget));
    if (angle > 90) angle -= 90;
    // `Angle` only measures size, so the sign is taken from the heights: 5 across and 5 down gives
    // -45.
    return target.y < origin.y ? -angle : angle;
}

}  // namespace bly::RuTools
