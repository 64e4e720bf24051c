#pragma once
// The build settings: reads the settings file when created, publishes its four feature switches
// for the game, and turns the file's content into build flag lists (define symbols separated by
// ";") for each platform, replacing the flags of an earlier generation.

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "services/settings/SettingsData.h"

#include <string>
#include <string_view>
#include <utility>

namespace Quillmoor::Scripts::Settings {

class MyBuildSettings : public platform::Component {
public:
    // Feature flags (standalone builds).
    static constexpr std::string_view FLAG_REMOTECONFIG = "FLAG_REMOTE_CONFIG";
    static constexpr std::string_view FLAG_DEVPANEL = "FLAG_DEV_PANEL";
    static constexpr std::string_view FLAG_POLICIES = "FLAG_POLICIES";
    static constexpr std::string_view FLAG_RATE_US = "FLAG_RATE_US";
    // Service flags (iOS and Android builds), in the order of OptionalPlatformSDK's fields.
    static constexpr std::string_view FLAG_FACEBOOK = "FLAG_FA";
    static constexpr std::string_view FLAG_GAME_ANALYTICS = "FLAG_GA";
    static constexpr std::string_view FLAG_APPS_FLYER = "FLAG_AF";
    static constexpr std::string_view FLAG_FLURRY = "FLAG_FlURRY";
    static constexpr std::string_view FLAG_TENJIN = "FLAG_TENJIN";
    static constexpr std::string_view FLAG_IRONSOURCE = "FLAG_IRONSOURCE";
    static constexpr std::string_view FLAG_YANDEX_METRICA = "FLAG_YANDEX_METRICA";
    static constexpr std::string_view FLAG_APPLOVIN = "FLAG_APPLOVIN";
    static constexpr std::string_view FLAG_SUPERSONIC = "FLAG_SUPERSONIC";
    static constexpr std::string_view FLAG_APPODEAL = "FLAG_APPODEAL";
    static constexpr std::string_view FLAG_VOODOO = "FLAG_VOODOO";
    static constexpr std::string_view FLAG_HOMA = "FLAG_HOMA";
    static constexpr std::string_view FLAG_FIREBASE = "FLAG_FIREBASE";
    static constexpr std::string_view FLAG_YSOCORP = "FLAG_YSOCORP";
    static constexpr std::string_view FLAG_HOOPSLY = "FLAG_HOOPSLY";
    static constexpr std::string_view FLAG_AMPLITUDE = "FLAG_AMPLITUDE";
    static constexpr std::string_view FLAG_PALVERO = "FLAG_PALVERO";
    static constexpr std::string_view FLAG_SEVREL = "FLAG_SEVREL";

    /// The feature switches of the last settings component created; false until one is.
    static bool RemoteConfig() { return _remoteConfig; }
    static bool DevPanel() { return _devPanel; }
    static bool Policies() { return _policies; }
    static bool RateUs() { return _rateUs; }
    /// Puts the four switches back to false, as before any settings component was created (tests).
    static void ResetState();

    /// The settings this component holds.
    const SettingsData& Data() const { return _data; }
    void SetData(SettingsData data) { _data = std::move(data); }

    /// Data = the settings file's content (defaults without the file).
    void Load();
    /// Writes Data to the settings file.
    void Save() const;

    /// `value` (an existing flag list) cleaned of every flag this class generates, followed by the
    /// platform's generated flags; a ";" is put between them when `value` does not end with one.
    std::string GenerateDefine_iOS(const std::string& value) const;
    std::string GenerateDefine_Android(const std::string& value) const;
    std::string GenerateDefine_Standalone(const std::string& value) const;
    /// The generated flags alone, each followed by ";": the services switched on in Data.IOS /
    /// Data.Android, or the features switched on in Data (standalone).
    std::string GenerateDefines_iOS() const;
    std::string GenerateDefines_Android() const;
    std::string GenerateDefines_Standalone() const;

    /// RemoveKey with each of the 22 flags (features, then services in order), then RemoveGarbage.
    static std::string ClearOldDefines(const std::string& value);
    /// Removes every occurrence of `key`, also inside a longer name (case-sensitive). An empty key
    /// changes nothing.
    static std::string RemoveKey(const std::string& value, std::string_view key);
    /// Every run of two or more ";" becomes one ";"; a single leading or trailing ";" stays.
    static std::string RemoveGarbage(const std::string& value);

protected:
    /// Load, copy the four feature switches into the statics, log "Редактор запущен".
    void OnCreate() override;

private:
    static std::string GenerateServices(const OptionalPlatformSDK& sdk);
    static std::string Joined(std::string value, const std::string& generated);

    SettingsData _data;

    static inline bool _remoteConfig = false;
    static inline bool _devPanel = false;
    static inline bool _policies = false;
    static inline bool _rateUs = false;
};

}  // namespace Quillmoor::Scripts::Settings
