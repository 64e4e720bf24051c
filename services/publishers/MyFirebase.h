#pragma once
// Adapter of the Firebase analytics service; not connected in this build, so its operations do
// nothing.

#include "platform/core/Component.h"
#include "services/publishers/SevrelEvent.h"

#include <string>

namespace Quillmoor::Scripts::Publishers {

class MyFirebase : public platform::Component {
public:
    static void SendEvent(const std::string& eventName);
    static void SendEvent(const std::string& eventName, const Props& eventProps);
    /// `type` "Interstitial" or "Rewarded", `state` "Shown" or "Finished".
    static void LogEventAds(const std::string& type, const std::string& placement, const std::string& state);
};

}  // namespace Quillmoor::Scripts::Publishers
