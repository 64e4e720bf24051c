#pragma once
// The settings menu's close button: a MyButton whose type lets SettingButton name it.

#include "platform/content/ComponentRegistry.h"
#include "ui/buttons/MyButton.h"

class HideSettingsButton : public MyButton {
public:
    static void Describe(platform::TypeBuilder<HideSettingsButton>& t) { t.Inherit<MyButton>(); }
};
