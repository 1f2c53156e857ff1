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
    DeviceInfo& device = Shared<DeviceInfo>();
    if (device.Model.empty()) {
        const DeviceFacts facts = DeviceFacts::Read();
        device.Model = facts.Model;
        device.GraphicsDevice = facts.GraphicsDevice;
        device.SystemMemoryMb = facts.SystemMemoryMb;
    }
}

}  // namespace bly
