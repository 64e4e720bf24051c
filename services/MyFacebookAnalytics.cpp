/*
 * Registers the MyFacebookAnalytics component type with the platform.
 */
#include "services/MyFacebookAnalytics.h"

#include "platform/ComponentRegistry.h"

CANDY_COMPONENT(Quillmoor::Scripts::Publishers::MyFacebookAnalytics)
