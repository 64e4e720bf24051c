/*
 * Registers a component without members or overrides of its own.
 */
#include "services/publishers/MyFacebookAnalytics.h"

#include "platform/content/ComponentRegistry.h"

CANDY_COMPONENT(Quillmoor::Scripts::Publishers::MyFacebookAnalytics)
