#include "app/DemoClickLogger.h"

#include "platform/Button.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"

CANDY_COMPONENT(DemoClickLogger)

void DemoClickLogger::OnCreate() {
    auto* button = GetComponent<platform::Button>();
    if (!button) {
        platform::Log::Errorf("DemoClickLogger on {} has no Button beside it", GetObject().Path());
        return;
    }
    Listen(button->OnClick,
           [this] { platform::Log::Info(_message.empty() ? GetObject().Path() + " clicked" : _message); });
}
