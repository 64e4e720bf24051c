/*
 * Registers a component that adds neither data nor behaviour to its base.
 */
#include "services/publishers/MyGameAnalytics.h"

#include "platform/content/ComponentRegistry.h"

CANDY_COMPONENT(Quillmoor::Scripts::Publishers::MyGameAnalytics)
