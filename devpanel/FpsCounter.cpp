/*
 * Stored preference and cached flag are updated even when there is no overlay to switch.
 */
#include "devpanel/FpsCounter.h"

#include "platform/device/Prefs.h"

CANDY_COMPONENT(FpsCounter)

void FpsCounter::SetActiveFpsCounter(bool value) {
    platform::Prefs::Current().SetInt(ShowFpsCounterKey, value ? 1 : 0);
    _isShow = value;
    if (platform::SceneObject* overlay = _fpsOverlay.Get()) overlay->SetActive(value);
}
