/*
 * Applies the device set-up in OnStart, the one place `neverSleep` is read.
 */
#include "services/settings/MyProjectQuality.h"

#include "platform/core/Log.h"
#include "platform/device/Device.h"

namespace Quillmoor::Scripts::Settings {

CANDY_COMPONENT(MyProjectQuality)

void MyProjectQuality::OnStart() {
    platform::Device& device = platform::Device::Current();
    device.SetTargetFrameRate(60);
    platform::Log::Info("SystemInfo.deviceModel = " + device.DeviceModel());
    // When the switch is off, the sleep timeout is left as it was, not reset.
    if (neverSleep) device.SetSleepTimeout(platform::SleepTimeout::NeverSleep);
}

}  // namespace Quillmoor::Scripts::Settings
