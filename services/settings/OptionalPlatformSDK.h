#pragma once
// Which outside ad and analytics services a platform's build integrates: one switch per service,
// off by default. The field order is the order of the settings file and of flag generation.

#include "platform/device/DeviceJson.h"

namespace Quillmoor::Scripts::Settings {

struct OptionalPlatformSDK {
    bool Faceboook = false;
    bool GameAnalytics = false;
    bool AppsFlyer = false;
    bool Flurry = false;
    bool Tenjin = false;
    bool IronSource = false;
    bool YandexMetrica = false;
    bool AppLovin = false;
    bool SuperSonic = false;
    bool Appodeal = false;
    bool Voodoo = false;
    bool Homa = false;
    bool Firebase = false;
    bool Ysocorp = false;
    bool Hoopsly = false;
    bool Amplitude = false;
    bool Palvero = false;
    bool SevrelPlay = false;

    friend bool operator==(const OptionalPlatformSDK&, const OptionalPlatformSDK&) = default;
};

CANDY_JSON_FIELDS(OptionalPlatformSDK, Faceboook, GameAnalytics, AppsFlyer, Flurry, Tenjin, IronSource, YandexMetrica,
                  AppLovin, SuperSonic, Appodeal, Voodoo, Homa, Firebase, Ysocorp, Hoopsly, Amplitude, Palvero,
                  SevrelPlay)

}  // namespace Quillmoor::Scripts::Settings
