/*
 * Writes a log line for each click of the button component on the same object, which is chosen
 * once, in OnCreate.
 */
#include "app/DemoClickLogger.h"

#include "platform/canvas/Button.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "ui/buttons/MyButton.h"

CANDY_COMPONENT(DemoClickLogger)

void DemoClickLogger::OnCreate() {
    // _message is read at each click, so a later change to it shows in the log.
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
