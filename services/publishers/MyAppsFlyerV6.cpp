/*
 * Registers the component, which adds nothing to its platform::Component base.
 */
#include "services/publishers/MyAppsFlyerV6.h"

#include "platform/content/ComponentRegistry.h"

CANDY_COMPONENT(Quillmoor::Scripts::Publishers::MyAppsFlyerV6)
