#include "menus/MenuState.h"

#include "data/Globals.h"
#include "data/StaticInterop.h"
#include "platform/core/Shared.h"
#include "platform/host/GameServices.h"
#include "platform/host/UrlLauncher.h"

namespace bly {

void ConnectDesktopServices() {
    UrlOpener& opener = Shared<UrlOpener>();
    if (!opener.Open) opener.Open = [](const std::string& url) { Shared<UrlLauncher>().Open(url); };
    // What the host tells of the device: `Shared<DeviceFacts>()`, read once.
    if (DeviceFacts& device = Shared<DeviceFacts>(); device.Model.empty()) device = DeviceFacts::Read();
}

}  // namespace bly
