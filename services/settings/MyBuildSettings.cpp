/*
 * Holds one SettingsData and turns it into define lists. Creation loads the file and copies four
 * switches into statics, so a later SetData or Load changes the generated lists but not what the
 * static getters return. Each GenerateDefine_ method strips the known flags from the given list,
 * then appends those switched on. The service table drives both halves, so a service flag added
 * there is generated and cleaned alike.
 */
#include "services/settings/MyBuildSettings.h"

#include "platform/core/Log.h"
#include "services/settings/SettingsJson.h"

#include <array>
#include <utility>

namespace Quillmoor::Scripts::Settings {

CANDY_COMPONENT(MyBuildSettings)

namespace {

using ServiceFlag = std::pair<bool OptionalPlatformSDK::*, std::string_view>;

// Generation order: the order of OptionalPlatformSDK's fields.
constexpr std::array<ServiceFlag, 18> kServiceFlags{{
    {&OptionalPlatformSDK::Faceboook, MyBuildSettings::FLAG_FACEBOOK},
    {&OptionalPlatformSDK::GameAnalytics, MyBuildSettings::FLAG_GAME_ANALYTICS},
    {&OptionalPlatformSDK::AppsFlyer, MyBuildSettings::FLAG_APPS_FLYER},
    {&OptionalPlatformSDK::Flurry, MyBuildSettings::FLAG_FLURRY},
    {&OptionalPlatformSDK::Tenjin, MyBuildSettings::FLAG_TENJIN},
    {&OptionalPlatformSDK::IronSource, MyBuildSettings::FLAG_IRONSOURCE},
    {&OptionalPlatformSDK::YandexMetrica, MyBuildSettings::FLAG_YANDEX_METRICA},
    {&OptionalPlatformSDK::AppLovin, MyBuildSettings::FLAG_APPLOVIN},
    {&OptionalPlatformSDK::SuperSonic, MyBuildSettings::FLAG_SUPERSONIC},
    {&OptionalPlatformSDK::Appodeal, MyBuildSettings::FLAG_APPODEAL},
    {&OptionalPlatformSDK::Voodoo, MyBuildSettings::FLAG_VOODOO},
    {&OptionalPlatformSDK::Homa, MyBuildSettings::FLAG_HOMA},
    {&OptionalPlatformSDK::Firebase, MyBuildSettings::FLAG_FIREBASE},
    {&OptionalPlatformSDK::Ysocorp, MyBuildSettings::FLAG_YSOCORP},
    {&OptionalPlatformSDK::Hoopsly, MyBuildSettings::FLAG_HOOPSLY},
    {&OptionalPlatformSDK::Amplitude, MyBuildSettings::FLAG_AMPLITUDE},
    {&OptionalPlatformSDK::Palvero, MyBuildSettings::FLAG_PALVERO},
    {&OptionalPlatformSDK::SevrelPlay, MyBuildSettings::FLAG_SEVREL},
}};

// GenerateDefines_Standalone pairs these by index with its `on` array, so the two must keep the
// same order and length.
constexpr std::array<std::string_view, 4> kFeatureFlags{MyBuildSettings::FLAG_REMOTECONFIG,
                                                        MyBuildSettings::FLAG_DEVPANEL, MyBuildSettings::FLAG_POLICIES,
                                                        MyBuildSettings::FLAG_RATE_US};

}  // namespace

void MyBuildSettings::OnCreate() {
    // Must come before the copies below, which would otherwise publish the defaults.
    Load();
    _remoteConfig = _data.RemoteConfig;
    _devPanel = _data.DevPanel;
    _policies = _data.Policies;
    _rateUs = _data.RateUs;
    platform::Log::Info("Редактор запущен");
}

// Touches only the statics; the data held by existing components stays as it is.
void MyBuildSettings::ResetState() { _remoteConfig = _devPanel = _policies = _rateUs = false; }

void MyBuildSettings::Load() { _data = SettingsJson::Load<SettingsData>(); }

void MyBuildSettings::Save() const { SettingsJson::Save(_data); }

// Adds a separator only where one is needed: "A" and "B;" give "A;B;", and so do "A;" and "B;". An
// empty value gets no leading ";". With nothing generated, "A" still becomes "A;".
std::string MyBuildSettings::Joined(std::string value, const std::string& generated) {
    if (!value.empty() && value.back() != ';') value += ';';
    return value + generated;
}

// Cleaning first keeps repeated generation from piling up flags: with only GameAnalytics on,
// "X;FLAG_GA;" is cleaned to "X;" and comes back as "X;FLAG_GA;".
std::string MyBuildSettings::GenerateDefine_iOS(const std::string& value) const {
    return Joined(ClearOldDefines(value), GenerateDefines_iOS());
}

std::string MyBuildSettings::GenerateDefine_Android(const std::string& value) const {
    return Joined(ClearOldDefines(value), GenerateDefines_Android());
}

std::string MyBuildSettings::GenerateDefine_Standalone(const std::string& value) const {
    return Joined(ClearOldDefines(value), GenerateDefines_Standalone());
}

// Reads each switch through its member pointer, so the output follows the table's order:
// GameAnalytics and Homa on give "FLAG_GA;FLAG_HOMA;". With no service on, the result is empty.
std::string MyBuildSettings::GenerateServices(const OptionalPlatformSDK& sdk) {
    std::string defines;
    for (const auto& [field, flag] : kServiceFlags)
        if (sdk.*field) (defines += flag) += ';';
    return defines;
}

std::string MyBuildSettings::GenerateDefines_iOS() const { return GenerateServices(_data.IOS); }

std::string MyBuildSettings::GenerateDefines_Android() const { return GenerateServices(_data.Android); }

std::string MyBuildSettings::GenerateDefines_Standalone() const {
    const bool on[] = {_data.RemoteConfig, _data.DevPanel, _data.Policies, _data.RateUs};
    std::string defines;
    for (std::size_t i = 0; i < kFeatureFlags.size(); ++i)
        if (on[i]) (defines += kFeatureFlags[i]) += ';';
    return defines;
}

// Removing a flag leaves its separators behind, so the collapse has to come last: "A;FLAG_GA;B"
// becomes "A;;B", then "A;B".
std::string MyBuildSettings::ClearOldDefines(const std::string& value) {
    std::string s = value;
    for (std::string_view flag : kFeatureFlags) s = RemoveKey(s, flag);
    for (const auto& entry : kServiceFlags) s = RemoveKey(s, entry.second);
    return RemoveGarbage(s);
}

std::string MyBuildSettings::RemoveKey(const std::string& value, std::string_view key) {
    // An empty key occurs everywhere and removing it changes nothing: it would never stop.
    if (key.empty()) return value;
    std::string s = value;
    // Searches from the start again after each erase, so a key formed by the joined ends goes too:
    // removing "AB" from "AABB" leaves "AB", then nothing.
    for (auto at = s.find(key); at != std::string::npos; at = s.find(key)) s.erase(at, key.size());
    return s;
}

// Skips a ";" only when the last character kept is also ";", so ";;A;;;B;" becomes ";A;B;".
std::string MyBuildSettings::RemoveGarbage(const std::string& value) {
    std::string s;
    s.reserve(value.size());
    for (char c : value)
        if (c != ';' || s.empty() || s.back() != ';') s += c;
    return s;
}

}  // namespace Quillmoor::Scripts::Settings
