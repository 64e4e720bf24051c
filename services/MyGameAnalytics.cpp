/*
 * Registers the MyGameAnalytics component type with the platform.
 */
#include "services/MyGameAnalytics.h"

#include "platform/ComponentRegistry.h"

CANDY_COMPONENT(Quillmoor::Scripts::Publishers::MyGameAnalytics)
