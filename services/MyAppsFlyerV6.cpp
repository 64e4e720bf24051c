/*
 * Registers the MyAppsFlyerV6 component type with the platform.
 */
#include "services/MyAppsFlyerV6.h"

#include "platform/ComponentRegistry.h"

CANDY_COMPONENT(Quillmoor::Scripts::Publishers::MyAppsFlyerV6)
