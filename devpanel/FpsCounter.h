#pragma once
// Shows or hides the frame-rate overlay and stores the choice. Nothing reads the stored choice
// back: the counter starts out shown.

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"

class FpsCounter : public platform::Component {
public:
    static constexpr const char* ShowFpsCounterKey = "showFpsCounterKey";

    bool IsShow() const { return _isShow; }
    /// Stores 1 or 0 under ShowFpsCounterKey, then shows (`value` true) or hides the overlay.
    void SetActiveFpsCounter(bool value);

    static void Describe(platform::TypeBuilder<FpsCounter>& t) { t.Field("_fpsOverlay", &FpsCounter::_fpsOverlay); }

    /// The overlay object, set in the scene.
    platform::Ref<platform::SceneObject> _fpsOverlay;

private:
    bool _isShow = true;
};
