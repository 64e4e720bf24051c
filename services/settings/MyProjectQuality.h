#pragma once
// Project set-up at start: 60 frames per second, the device model in the log, and, when asked,
// a screen that never sleeps.

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"

namespace Quillmoor::Scripts::Settings {

class MyProjectQuality : public platform::Component {
public:
    /// Keep the screen from dimming and sleeping.
    bool neverSleep = false;

    /// Does nothing.
    void SetQualitySettings() {}

    static void Describe(platform::TypeBuilder<MyProjectQuality>& t) {
        t.Field("neverSleep", &MyProjectQuality::neverSleep);
    }

protected:
    /// Target frame rate 60; logs "SystemInfo.deviceModel = " and the model; the sleep timeout.
    void OnStart() override;
};

}  // namespace Quillmoor::Scripts::Settings
