#pragma once
// Logs "<message>" each time the Button on its object raises OnClick, so a headless run shows what
// was clicked (scripted input runs check it).

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"

#include <string>

class DemoClickLogger : public platform::Component {
public:
    /// Empty: "<object path> clicked".
    std::string _message;

    static void Describe(platform::TypeBuilder<DemoClickLogger>& t) { t.Field("_message", &DemoClickLogger::_message); }

protected:
    void OnCreate() override;
};
