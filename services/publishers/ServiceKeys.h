#pragma once
// The ad and analytics services' keys for this game, read from the text resource "services"
// (<assets>/Resources/services.json): {"AppLovinSdkKey": "...", "TenjinPublisherKey": "..."}.
// A missing file or an empty value gives an empty key quietly; a value of the wrong form or a
// file that is not such an object gives one warning naming the file and the setting, and an
// empty key. A key's text is never logged.

#include <string>
#include <string_view>

namespace Quillmoor::Scripts::Publishers {

class ServiceKeys {
public:
    ServiceKeys() = delete;

    /// The text resource the keys are read from.
    static constexpr std::string_view _assetName = "services";
    static constexpr std::string_view AppLovinSdkKeySetting = "AppLovinSdkKey";
    static constexpr std::string_view TenjinPublisherKeySetting = "TenjinPublisherKey";

    /// 86 characters of A-Z, a-z, 0-9, '-' and '_'; empty when absent or invalid.
    static std::string AppLovinSdkKey();
    /// 32 characters of A-Z and 0-9; empty when absent or invalid.
    static std::string TenjinPublisherKey();

    static bool IsAppLovinSdkKey(std::string_view key);
    static bool IsTenjinPublisherKey(std::string_view key);

private:
    static std::string Read(std::string_view setting, bool (*isValid)(std::string_view), std::string_view form);
};

}  // namespace Quillmoor::Scripts::Publishers
