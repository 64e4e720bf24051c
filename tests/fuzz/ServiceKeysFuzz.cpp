// The service keys resource (Resources/services.json): a key is valid or empty, and its text never
// reaches the log.

#include "platform/device/DeviceFiles.h"
#include "services/publishers/ServiceKeys.h"
#include "tests/fuzz/FuzzProcess.h"
#include "tests/fuzz/FuzzTarget.h"

// Stores the input as the services resource of a scratch assets folder, points the device layer
// there, then reads both keys through ServiceKeys and checks the returned strings against the
// captured log.
CANDY_FUZZ_TARGET(ServiceKeys) {
    using Quillmoor::Scripts::Publishers::ServiceKeys;
    candyfuzz::FreshProcess process;
    candyfuzz::WriteScratchFile("service-keys/Resources/services.json", input);
    platform::SetAssetsDir(candyfuzz::ScratchDir() / "service-keys");
    const std::string appLovin = ServiceKeys::AppLovinSdkKey();
    const std::string tenjin = ServiceKeys::TenjinPublisherKey();
    candyfuzz::Expect(appLovin.empty() || ServiceKeys::IsAppLovinSdkKey(appLovin), "an invalid AppLovin key");
    candyfuzz::Expect(tenjin.empty() || ServiceKeys::IsTenjinPublisherKey(tenjin), "an invalid Tenjin key");
    // Two keys are read, which leaves room for one warning each.
    candyfuzz::Expect(process.log.Lines().size() <= 2, "more than one warning a key");
    // Empty keys are skipped, since an empty string is found in every message.
    for (const auto& line : process.log.Lines())
        for (const std::string* key : {&appLovin, &tenjin})
            candyfuzz::Expect(key->empty() || line.message.find(*key) == std::string::npos, "a key was logged");
}
