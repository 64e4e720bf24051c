#include "app/DemoClickLogger.h"

#include "platform/Button.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "ui/MyButton.h"

CANDY_COMPONENT(DemoClickLogger)

void DemoClickLogger::OnCreate() {
    auto log = [this] { platform::Log::Info(_message.empty() ? GetObject().Path() + " clicked" : _message); };
    // The game's buttons announce accepted clicks themselves; a bare widget is heard directly.
    if (auto* myButton = GetComponent<MyButton>()) {
        Listen(myButton->OnClick, log);
        return;
    }
    auto* button = GetComponent<platform::Button>();
    if (!button) {
        platform::Log::Errorf("DemoClickLogger on {} has no Button beside it", GetObject().Path());
        return;
    }
    Listen(button->OnClick, log);
}
