#pragma once
// Adapter of the partner's analytics service. No service is connected in this build: the send
// operations drop their events. Tests may install a sink to see what would be sent.

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "services/publishers/SevrelEvent.h"

#include <functional>
#include <string>
#include <vector>

namespace Quillmoor::Scripts::Publishers {

class MySevrel : public platform::Component {
public:
    /// Receives every event sent; `eventProps` is nullptr for an event sent without properties.
    using Sink = std::function<void(const std::string& eventName, const Props* eventProps)>;

    /// Test hook: an empty sink (the default) means events go nowhere.
    static void SetSink(Sink sink);

    static void SendEvent(const std::string& eventName);
    static void SendEvent(const std::string& eventName, const Props& eventProps);

    static bool RefreshibalBox() { return _refreshibalBox; }

    static void Describe(platform::TypeBuilder<MySevrel>& t) {
        t.Field("_androidKey", &MySevrel::_androidKey).Field("_iosKey", &MySevrel::_iosKey);
    }

private:
    std::string _androidKey = "foo";
    std::string _iosKey = "foo";
    platform::WaitForSeconds _waitTime{1.0f};

    static inline bool _refreshibalBox = false;
    static inline std::vector<SevrelEvent> _savedEvents;
    static inline Sink _sink;
};

}  // namespace Quillmoor::Scripts::Publishers
