/*
 * Registers the close button's type; its click handling is inherited from MyButton.
 */
#include "ui/buttons/HideSettingsButton.h"

CANDY_COMPONENT(HideSettingsButton)
