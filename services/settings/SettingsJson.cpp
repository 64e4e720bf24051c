/*
 * Supplies the non-template part of the settings reader: the path, worked out afresh at each call,
 * and the warning.
 */
#include "services/settings/SettingsJson.h"

namespace Quillmoor::Scripts::Settings {

std::filesystem::path SettingsJson::_path() { return platform::AssetsDir() / "Resources/Quillmoor.json"; }

void SettingsJson::ReportMalformed(const std::string& error) {
    platform::Log::Warningf("{}; the default settings are used", error);
}

}  // namespace Quillmoor::Scripts::Settings
