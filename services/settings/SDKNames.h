/*
 * Gathers the service names as compile-time string constants, listed in the same order as the
 * switches of OptionalPlatformSDK.
 */
#pragma once
// Display names of the outside services a build can integrate.

#include <string_view>

namespace Quillmoor::Scripts::Settings {

// Serves as a named scope for constants: with the constructor deleted, the names are reached as
// SDKNames::Homa and no object is made.
class SDKNames {
public:
    SDKNames() = delete;

    // The matching switch in OptionalPlatformSDK is spelled Faceboook, so this text does not equal
    // that field's name.
    static constexpr std::string_view Facebook = "Facebook";
    static constexpr std::string_view GameAnalytics = "GameAnalytics";
    static constexpr std::string_view AppsFlyer = "AppsFlyer";
    static constexpr std::string_view Flurry = "Flurry";
    static constexpr std::string_view Tenjin = "Tenjin";
    static constexpr std::string_view IronSource = "IronSource";
    static constexpr std::string_view YandexMetrica = "YandexMetrica";
    static constexpr std::string_view AppLovin = "AppLovin";
    static constexpr std::string_view SuperSonic = "SuperSonic";
    static constexpr std::string_view Appodeal = "Appodeal";
    static constexpr std::string_view Voodoo = "Voodoo";
    static constexpr std::string_view Homa = "Homa";
    static constexpr std::string_view Firebase = "Firebase";
    static constexpr std::string_view Ysocorp = "Ysocorp";
    static constexpr std::string_view Hoopsly = "Hoopsly";
    static constexpr std::string_view Amplitude = "Amplitude";
    static constexpr std::string_view Palvero = "Palvero";
    // Shorter than its switch, SevrelPlay, so it does not equal the field's name either.
    static constexpr std::string_view Sevrel = "Sevrel";
};

}  // namespace Quillmoor::Scripts::Settings
