/*
 * Fills the shared `Globals` from the settings and derives the version text and the low-memory
 * choice from its fields.
 */
#include "data/Globals.h"

#include "platform/core/Settings.h"
#include "platform/core/Shared.h"
#include "platform/host/GameServices.h"

namespace bly {

Globals::Globals() {
    // Each member is passed as its own fallback, so the header's default stands where a key is
    // absent.
    const Settings& settings = Shared<Settings>();
    API_URL = settings.GetString("apiUrl", API_URL);
    PRIVACY_URL = settings.GetString("privacyUrl", PRIVACY_URL);
    PackageId = settings.GetString("packageId", PackageId);
    WorldId = settings.GetInt("worldId", WorldId);
    BillerReady = settings.GetBool("billerReady", BillerReady);
    ShowFPS = settings.GetBool("showFps", ShowFPS);
    GooglePlay = settings.GetBool("googlePlay", GooglePlay);
    Force512MB = settings.GetBool("force512MB", Force512MB);
    Beta = settings.GetBool("beta", Beta);
}

Globals& Globals::Instance() {
    return Shared<Globals>();
}

std::string Globals::VERSION() const {
    return Beta ? _version + "Beta" : _version;
}

bool Globals::IsLowMemory() const {
    // A size of 0 counts as unknown, not low: 512 gives true, 513 and 0 give false unless
    // `Force512MB` is set.
    const int memory = Shared<DeviceFacts>().SystemMemoryMb;
    return Force512MB || (memory > 0 && memory <= LowMemoryMb);
}

}  // namespace bly
