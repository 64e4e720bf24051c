#pragma once
// The content of the settings file "Quillmoor.json": the optional features and, per platform,
// the integrated services. Everything is off by default.

#include "platform/device/DeviceJson.h"
#include "services/settings/OptionalPlatformSDK.h"

namespace Quillmoor::Scripts::Settings {

struct SettingsData {
    bool RemoteConfig = false;
    bool DevPanel = false;
    /// The policies consent popup.
    bool Policies = false;
    /// The rate-us popup.
    bool RateUs = false;
    /// Read by the build only, not by the game.
    bool UseSDKForIOS = false;
    bool UseSDKForAndroid = false;
    OptionalPlatformSDK IOS;
    OptionalPlatformSDK Android;

    friend bool operator==(const SettingsData&, const SettingsData&) = default;
};

CANDY_JSON_FIELDS(SettingsData, RemoteConfig, DevPanel, Policies, RateUs, UseSDKForIOS, UseSDKForAndroid, IOS, Android)

}  // namespace Quillmoor::Scripts::Settings
