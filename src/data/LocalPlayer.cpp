/*
 * Makes the player's record with a fresh default profile and works out the answers that rest on
 * several stored values. One helper makes the random ids of both the profile and the device.
 * Shadows and mirrors share one rule over their mode and the quality.
 */
#include "data/LocalPlayer.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "data/Globals.h"
#include "data/RuTools.h"
#include "platform/core/Clock.h"
#include "platform/core/Random.h"
#include "platform/core/Shared.h"

namespace bly {
namespace {

constexpr int IdBytes = 16;

std::string RandomHexId() {
    std::string bytes(IdBytes, '\0');
    for (char& byte : bytes) byte = static_cast<char>(Random().Range(0, 256));
    return RuTools::GetHexString(bytes);
}

/// The modes' rule: 0 follows the quality, 1 is on, anything else off.
bool ModeIsOn(int mode, Quality quality) {
    // In mode 0, automatic quality counts as on, since only `eLow` turns it off.
    return mode == 1 || (mode == 0 && quality != Quality::eLow);
}

}  // namespace

LocalPlayer::LocalPlayer() : _activeProfile(CreateNewProfile()) {}

LocalPlayer& LocalPlayer::Instance() {
    return Shared<LocalPlayer>();
}

Profile LocalPlayer::CreateNewProfile() {
    Profile profile(Json{{"name", DefaultProfileName}, {"id", -1}, {"token", ""}});
    profile.SetUniqueId(RandomHexId());
    return profile;
}

const std::string& LocalPlayer::DeviceID() {
    // An empty id, which a loaded save can bring in, counts as missing.
    if (!_deviceid || _deviceid->empty()) _deviceid = RandomHexId();
    return *_deviceid;
}

int64_t LocalPlayer::TotalPlayTimeSeconds() const {
    // Saved 100 and a clock at 59.6 give 160; a huge saved value saturates instead of overflowing.
    return SaturatingAdd(_totalPlayTime, static_cast<int64_t>(std::llround(Shared<Clock>().RealSeconds())));
}

bool LocalPlayer::IsAds() const {
    const std::string& package = Globals::Instance().PackageId;
    for (const char* suffix : {".30k", ".100k", ".b7", ".b30"})
        if (IsIap(package + suffix)) return false;
    return true;
}

bool LocalPlayer::IsShadows() const {
    return ModeIsOn(ShadowMode, GameQuality);
}

bool LocalPlayer::IsMirrors() const {
    return ModeIsOn(MirrorMode, GameQuality);
}

}  // namespace bly
