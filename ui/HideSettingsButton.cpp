/*
 * Registers HideSettingsButton as a component and adds no behaviour of its own.
 */
#include "ui/HideSettingsButton.h"

CANDY_COMPONENT(HideSettingsButton)
