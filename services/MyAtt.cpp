/*
 * Registers the MyAtt component type with the platform.
 */
#include "services/MyAtt.h"

#include "platform/ComponentRegistry.h"

CANDY_COMPONENT(Quillmoor::Scripts::Publishers::MyAtt)
