// The settings resource (Resources/Quillmoor.json): any text reads as settings (a fault warns once
// and gives the defaults), and the settings read back from their own text are the same, without
// a warning.

#include "platform/device/DeviceJson.h"
#include "services/settings/SettingsData.h"
#include "services/settings/SettingsJson.h"
#include "tests/fuzz/FuzzProcess.h"
#include "tests/fuzz/FuzzTarget.h"

CANDY_FUZZ_TARGET(SettingsResource) {
    using Quillmoor::Scripts::Settings::SettingsData;
    using Quillmoor::Scripts::Settings::SettingsJson;
    candyfuzz::FreshProcess process;
    const SettingsData first = SettingsJson::FromText<SettingsData>(input);
    candyfuzz::Expect(process.log.Lines().size() <= 1, "more than one warning");
    const std::size_t lines = process.log.Lines().size();
    const std::string text = platform::ToJsonText(first);
    const SettingsData second = SettingsJson::FromText<SettingsData>(text);
    candyfuzz::Expect(process.log.Lines().size() == lines, "the settings' own text warns");
    candyfuzz::Expect(second == first, "the settings read back from their own text differ");
    candyfuzz::Expect(platform::ToJsonText(second) == text, "the text of the settings read back differs");
}
