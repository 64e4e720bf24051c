/*
 * Looks up one service key in a JSON text resource and returns it only after a check of its form.
 * The two public getters differ just in the setting name, the validator and the wording of the
 * expected form, which they pass to Read. Nothing is cached here, so each call loads and parses
 * the resource again.
 */
#include "services/publishers/ServiceKeys.h"

#include "platform/core/Log.h"
#include "platform/device/DeviceFiles.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>

namespace Quillmoor::Scripts::Publishers {

namespace {

bool IsUpperOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }

// Serves only the warnings; the text itself is loaded by resource name.
std::string FilePath() { return (platform::AssetsDir() / "Resources/services.json").string(); }

}  // namespace

// The length must match exactly: 85 or 87 characters fail before any character is looked at.
bool ServiceKeys::IsAppLovinSdkKey(std::string_view key) {
    return key.size() == 86 && std::all_of(key.begin(), key.end(), [](char c) {
               return IsUpperOrDigit(c) || IsLower(c) || c == '-' || c == '_';
           });
}

bool ServiceKeys::IsTenjinPublisherKey(std::string_view key) {
    return key.size() == 32 && std::all_of(key.begin(), key.end(), IsUpperOrDigit);
}

std::string ServiceKeys::AppLovinSdkKey() {
    return Read(AppLovinSdkKeySetting, &IsAppLovinSdkKey, "86 characters of letters, digits, '-' and '_'");
}

std::string ServiceKeys::TenjinPublisherKey() {
    return Read(TenjinPublisherKeySetting, &IsTenjinPublisherKey, "32 characters of capital letters and digits");
}

std::string ServiceKeys::Read(std::string_view setting, bool (*isValid)(std::string_view), std::string_view form) {
    const std::optional<std::string> text = platform::LoadTextResource(_assetName);
    if (!text) return {};
    // No parser message goes to the log: it may quote the text around the fault, a key included.
    const nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    // With parser exceptions turned off, a syntax error yields a discarded value; an array or a
    // bare number parses, but has no settings to find.
    if (j.is_discarded() || !j.is_object()) {
        platform::Log::Warningf("{}: not a JSON object of settings; {} stays empty", FilePath(), setting);
        return {};
    }
    const auto it = j.find(setting);
    if (it == j.end()) return {};
    if (!it->is_string()) {
        platform::Log::Warningf("{}: {} is not a text; the key stays empty", FilePath(), setting);
        return {};
    }
    const std::string& key = it->get_ref<const std::string&>();
    // An empty value counts as not supplied, so it leaves before the form check would log a
    // warning.
    if (key.empty()) return {};
    if (!isValid(key)) {
        platform::Log::Warningf("{}: {} is not {}; the key stays empty", FilePath(), setting, form);
        return {};
    }
    // The caller gets a copy, since key refers into j, which is destroyed on return.
    return key;
}

}  // namespace Quillmoor::Scripts::Publishers
