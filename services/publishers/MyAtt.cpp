/*
 * Registers a component that inherits all its behaviour from platform::Component.
 */
#include "services/publishers/MyAtt.h"

#include "platform/content/ComponentRegistry.h"

CANDY_COMPONENT(Quillmoor::Scripts::Publishers::MyAtt)
