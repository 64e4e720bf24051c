#pragma once
// Adapter of the Amplitude analytics service; not connected in this build, so its send
// operations do nothing.

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "services/publishers/SevrelEvent.h"

#include <string>

namespace Quillmoor::Scripts::Publishers {

class MyAmplitude : public platform::Component {
public:
    static void SendEvent(const std::string& eventName);
    static void SendEvent(const std::string& eventName, const Props& eventProps);

    static void Describe(platform::TypeBuilder<MyAmplitude>& t) { t.Field("key", &MyAmplitude::key); }

    std::string key = "foo";
};

}  // namespace Quillmoor::Scripts::Publishers
